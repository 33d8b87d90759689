#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installer, run silently in a scratch Wine prefix, as a user installs, reinstalls and
# uninstalls: first into a folder of the user's choosing that already holds a file of theirs, then
# again with the defaults, and once more to repair. The reinstall leaves one copy under Program
# Files, one uninstall entry and one Start-menu entry, and nothing of the first install but the
# user's file. The installed program starts from an unrelated folder and finds its logo; the
# uninstall entry holds what Windows reads, with the types it reads; the uninstaller leaves no
# key or folder it made.
. "$(dirname "$0")/package.sh"
probe=$(window_probe "$1")
[[ -n ${DISPLAY:-} ]] || { echo "FAIL: no X server (DISPLAY) to show the window on"; exit 1; }
setup=$(package_file exe)
export WINEPREFIX=$work/prefix
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
wineboot -i >/dev/null 2>&1
drive=$WINEPREFIX/drive_c
name=$nivra_display_name
entry_key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$name"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# The keys the installer makes: under the vendor's name and the program's (Wine adds keys of its
# own as programs run).
keys() { "$WINE" reg query 'HKLM\Software' /s 2>/dev/null | tr -d '\r' | grep '^HKEY' | grep -iF -e "$nivra_vendor" -e nivra | sort; }
shortcuts() { find "$drive" -iname "$name.lnk" | sort; }

[[ -z $(keys) ]] || fail "keys of the program before it was installed: $(keys)"
# NSIS takes the folder unquoted and last: a batch file gives it so, spaces and all.
chosen="$drive/Some Folder/Nivra"
mkdir -p "$chosen" && echo "my notes" >"$chosen/notes.txt"
printf '@"Z:%s" /S /D=C:\\Some Folder\\Nivra\r\n' "${setup//\//\\}" >"$work/install.bat"
"$WINE" cmd /c "Z:${work//\//\\}\\install.bat"
[[ -f $chosen/nivra.exe && -f $chosen/Uninstall.exe ]] || fail "nothing installed in the chosen folder"

"$WINE" "$setup" /S # again, with the defaults
installed="$drive/Program Files/$name"
# The installer shows the program's licence before anything is installed, and installs the
# licences the ZIP carries.
# CPack writes a licence page for any licence file, its own generic one included: the page must
# show the project's LICENSE.
page=$(sed -n 's/^ *!insertmacro MUI_PAGE_LICENSE "\(.*\)"\r\{0,1\}$/\1/p' \
    "$packages"/_CPack_Packages/*/NSIS/project.nsi)
[[ -n $page ]] || fail "the installer has no licence page"
[[ -z $page ]] || cmp -s "$page" "$(dirname "$0")/../../LICENSE" ||
    fail "the installer's licence page shows $page, not the project's LICENSE"
for licence in LICENSE.txt licences/README.txt licences/qt6-base/LICENSES/LGPL-3.0-only.txt; do
    [[ -f $installed/$licence ]] || fail "the installer did not install $licence"
done
[[ -f $installed/nivra.exe && -f $installed/share/nivra/oi.png ]] ||
    { fail "nothing installed in Program Files"; find "$drive" -name 'nivra*'; }
left=$(cd "$chosen" 2>/dev/null && find . -mindepth 1 | sort)
[[ $left == ./notes.txt ]] || fail "the first install left: $left (only the user's notes.txt may stay)"
[[ $(cat "$chosen/notes.txt" 2>/dev/null) == "my notes" ]] || fail "the user's file was changed"
[[ $(shortcuts | wc -l) -eq 1 && $(shortcuts) == */Start\ Menu/Programs/* ]] ||
    fail "not exactly one Start-menu entry: $(shortcuts)"
[[ $(keys | grep -c "\\\\Uninstall\\\\$name\$") -eq 1 ]] || fail "not exactly one uninstall entry"
grep -qF "\\$nivra_vendor\\" <<<"$(keys)" || fail "no key under the vendor's name: $(keys)"

rm "$installed/share/nivra/oi.png" # broken, then repaired by installing the same version again
"$WINE" "$setup" /S
[[ -f $installed/share/nivra/oi.png && $(shortcuts | wc -l) -eq 1 ]] ||
    fail "installing again did not repair the install, or added a Start-menu entry"

"$WINE" reg query "$entry_key" | tr -d '\r' >"$work/entry"
cat "$work/entry"
value() { sed -n "s/^ *$1 *\(REG_[A-Z]*\) *\(.*\)$/\1 \2/p" "$work/entry"; }
windows_dir="C:\\Program Files\\$name"
expect() { # NAME TYPE VALUE
    [[ $(value "$1") == "$2 $3" ]] || fail "$1 is '$(value "$1")', not '$2 $3'"
}
expect InstallLocation REG_SZ "$windows_dir"
expect UninstallString REG_SZ "\"$windows_dir\\Uninstall.exe\""
expect QuietUninstallString REG_SZ "\"$windows_dir\\Uninstall.exe\" /S"
expect DisplayIcon REG_SZ "$windows_dir\\nivra.exe"
expect DisplayName REG_SZ "$name"
expect URLInfoAbout REG_SZ "$nivra_author_page_url"
expect NoModify REG_DWORD 0x1
expect NoRepair REG_DWORD 0x1
size_kib=$(($(value EstimatedSize | cut -d' ' -f2)))
actual_kib=$(du -sk --apparent-size "$installed" | cut -f1)
((size_kib > 0 && size_kib * 10 >= actual_kib * 9 && size_kib * 10 <= actual_kib * 11)) ||
    fail "EstimatedSize is $size_kib KB, the installed folder $actual_kib KB"

mkdir "$work/elsewhere" && cd "$work/elsewhere"
"$probe" "$title" "$WINE" "$installed/nivra.exe" >"$work/out" 2>"$work/err" ||
    { fail "the installed program did not run"; cat "$work/out" "$work/err"; }
if grep -v '^mapped_ms=' "$work/out"; then
    fail "the installed program did not show its logo"
fi

# The uninstaller copies itself elsewhere and goes on from there: wait for the prefix to be idle.
printf '@%s\r\n' "$(value QuietUninstallString | cut -d' ' -f2-)" >"$work/uninstall.bat"
"$WINE" cmd /c "Z:${work//\//\\}\\uninstall.bat"
wineserver -w
[[ ! -e $installed && -z $(shortcuts) ]] || fail "the uninstaller left the program folder or its entry"
[[ -z $(keys) ]] || fail "the uninstall left registry keys behind: $(keys)"
[[ -f $chosen/notes.txt ]] || fail "the uninstaller removed the user's file"
[[ $failures -eq 0 ]] && echo "installed, reinstalled elsewhere, repaired, started and uninstalled"
[[ $failures -eq 0 ]]
