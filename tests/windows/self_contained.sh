#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every DLL that a program or DLL of the unpacked ZIP imports is in the package or is one of
# Windows' own; nivra.exe is a GUI program. Under Wine a missing DLL shows only as exit
# status 53, so the import tables are read instead. Windows' own DLLs are those that Wine
# implements, and the API sets (api-ms-*, ext-ms-*), which Windows' loader maps itself. Every
# program and DLL has the PE header's address-randomisation and no-execute flags.
. "$(dirname "$0")/package.sh"
folder=$(unpack_zip)
system_dlls=$(dirname "$(command -v "$WINE")")/../lib/x86_64-linux-gnu/wine/x86_64-windows
[[ -d $system_dlls ]] || system_dlls=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows

lower() { tr '[:upper:]' '[:lower:]'; }
carried=$(find "$folder" -iname '*.dll' -printf '%f\n' | lower | sort -u)
windows=$(ls "$system_dlls" | lower | sort -u)
failures=0
while IFS= read -r binary; do
    headers=$("$OBJDUMP" -p "$binary")
    while IFS= read -r dll; do
        name=$(lower <<<"$dll")
        [[ $name == api-ms-* || $name == ext-ms-* ]] && continue
        if ! grep -qxF "$name" <<<"$carried" && ! grep -qxF "$name" <<<"$windows"; then
            echo "FAIL: ${binary#"$folder"} imports $dll, which is neither in the package nor Windows'"
            failures=$((failures + 1))
        fi
    done < <(sed -n 's/^\s*DLL Name: //p' <<<"$headers")
    # Loaded at a random address, above 4 GB too, with no code run from data pages.
    flags=$(sed -n 's/^DllCharacteristics\s*//p' <<<"$headers")
    for flag in 20:HIGH_ENTROPY_VA 40:DYNAMIC_BASE 100:NX_COMPAT; do
        if (((16#${flags:-0} & 16#${flag%%:*}) == 0)); then
            echo "FAIL: ${binary#"$folder"} is not ${flag#*:} (DllCharacteristics ${flags:-none})"
            failures=$((failures + 1))
        fi
    done
done < <(find "$folder" -iname '*.exe' -o -iname '*.dll')
echo "$(wc -l <<<"$carried") DLLs carried"
# The program and Qt are built with the stack protector: its check comes from libssp-0.dll, or,
# with a mingw-w64 that carries it itself (Debian 13's), is linked into the program, whose symbols
# only the build tree's unstripped copy still has.
for binary in "$PROGRAM" "$folder/Qt6Core.dll" "$folder/Qt6Gui.dll" "$folder/Qt6Widgets.dll"; do
    grep -q '\s__stack_chk_fail$' <<<"$("$OBJDUMP" -p -t "$binary")" ||
        { echo "FAIL: ${binary##*/} is not built with the stack protector"; failures=$((failures + 1)); }
done
"$OBJDUMP" -p "$folder/nivra.exe" | grep '^Subsystem.*Windows GUI' >/dev/null ||
    { echo "FAIL: nivra.exe is not a GUI program"; failures=$((failures + 1)); }
[[ -f $folder/share/nivra/oi.png ]] || { echo "FAIL: no logo in the package"; failures=$((failures + 1)); }
# The manifest that Windows reads as it starts the program (resource type 24): Windows 10 and 11,
# paths longer than 260 characters, and the per-monitor DPI awareness that Qt sets up itself.
"$OBJDUMP" -p "$folder/nivra.exe" | grep -q '^0[0-9a-f]*   Entry: ID: 0x000018,' ||
    { echo "FAIL: nivra.exe has no manifest"; failures=$((failures + 1)); }
for declared in 'supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"' '>true</longPathAware>' \
    '>PerMonitorV2</dpiAwareness>' '>true/pm</dpiAware>'; do
    grep -aqF "$declared" "$folder/nivra.exe" ||
        { echo "FAIL: the manifest does not declare $declared"; failures=$((failures + 1)); }
done
[[ $failures -eq 0 ]]
