; SPDX-License-Identifier: GPL-3.0-or-later
; What the installer adds to CPack's own NSIS template, through the template's hooks (see
; packaging/CMakeLists.txt, which defines NIVRA_REGISTRY_KEY, NIVRA_VENDOR and NIVRA_UNINSTALLER
; before this file is read): files stored without their times, an earlier install removed
; whole wherever it was, an uninstall entry with all that Windows reads, and no empty vendor key
; left behind.
!include "FileFunc.nsh"
!define NIVRA_UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${NIVRA_REGISTRY_KEY}"

; Unpacked, files get the time of the install, and the same files make the same installer
; whenever it is built. Said here, before the template's first File or ReserveFile.
SetDateSave off

; Before anything is installed. The earlier install's own uninstaller, run in place (_?=), cannot
; delete itself: it and its folder, if left empty, go here, or the orphan would later remove the
; new install's entries. A repair removes the same folder, which is then made again.
!macro nivra_remove_earlier_install
  ReadRegStr $R0 SHCTX "${NIVRA_UNINSTALL_KEY}" "InstallLocation"
  StrCmp $R0 "" nivra_no_earlier_install
  IfFileExists "$R0\${NIVRA_UNINSTALLER}.exe" 0 nivra_no_earlier_install
  ClearErrors
  ExecWait '"$R0\${NIVRA_UNINSTALLER}.exe" /S _?=$R0'
  IfErrors 0 +3
    MessageBox MB_OK|MB_ICONSTOP "Uninstall failed." /SD IDOK
    Abort
  Delete "$R0\${NIVRA_UNINSTALLER}.exe"
  RMDir "$R0"
  SetOutPath "$INSTDIR"
nivra_no_earlier_install:
!macroend

; After the template's entries, which are all strings: the numbers Windows reads as numbers
; (a value written again under its name takes the new type), where the program is, how to remove
; it without questions, and its size in KB as installed.
!macro nivra_complete_uninstall_entry
  WriteRegDWORD SHCTX "${NIVRA_UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${NIVRA_UNINSTALL_KEY}" "NoRepair" 1
  WriteRegStr SHCTX "${NIVRA_UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${NIVRA_UNINSTALL_KEY}" "QuietUninstallString" \
    '"$INSTDIR\${NIVRA_UNINSTALLER}.exe" /S'
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${NIVRA_UNINSTALL_KEY}" "EstimatedSize" $0
!macroend

; The template removes the program's key under the vendor's only after these commands, and the
; vendor's own key never: the first goes now, so that the second, then empty, can go too.
!macro nivra_remove_vendor_key
  DeleteRegKey SHCTX "Software\${NIVRA_VENDOR}\${NIVRA_REGISTRY_KEY}"
  DeleteRegKey /ifempty SHCTX "Software\${NIVRA_VENDOR}"
!macroend
