#!/usr/bin/env bash
# Every DLL that a program or DLL of the unpacked ZIP imports is in the package or is one of
# Windows' own; nivra.exe is a GUI program. Under Wine a missing DLL shows only as exit
# status 53, so the import tables are read instead. Windows' own DLLs are those that Wine
# implements, and the API sets (api-ms-*, ext-ms-*), which Windows' loader maps itself.
. "$(dirname "$0")/package.sh"
folder=$(unpack_zip)
system_dlls=$(dirname "$(command -v "$WINE")")/../lib/x86_64-linux-gnu/wine/x86_64-windows
[[ -d $system_dlls ]] || system_dlls=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows

lower() { tr '[:upper:]' '[:lower:]'; }
carried=$(find "$folder" -iname '*.dll' -printf '%f\n' | lower | sort -u)
windows=$(ls "$system_dlls" | lower | sort -u)
failures=0
while IFS= read -r binary; do
    while IFS= read -r dll; do
        name=$(lower <<<"$dll")
        [[ $name == api-ms-* || $name == ext-ms-* ]] && continue
        if ! grep -qxF "$name" <<<"$carried" && ! grep -qxF "$name" <<<"$windows"; then
            echo "FAIL: ${binary#"$folder"} imports $dll, which is neither in the package nor Windows'"
            failures=$((failures + 1))
        fi
    done < <("$OBJDUMP" -p "$binary" | sed -n 's/^\s*DLL Name: //p')
done < <(find "$folder" -iname '*.exe' -o -iname '*.dll')
echo "$(wc -l <<<"$carried") DLLs carried"
"$OBJDUMP" -p "$folder/nivra.exe" | grep '^Subsystem.*Windows GUI' >/dev/null ||
    { echo "FAIL: nivra.exe is not a GUI program"; failures=$((failures + 1)); }
[[ -f $folder/share/nivra/oi.png ]] || { echo "FAIL: no logo in the package"; failures=$((failures + 1)); }
[[ $failures -eq 0 ]]
