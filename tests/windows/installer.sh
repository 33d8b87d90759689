#!/usr/bin/env bash
# The installer, run silently in a scratch Wine prefix: it installs the program for all users
# under Program Files with a Start-menu entry, the installed program starts from an unrelated
# folder and finds its logo, and the uninstaller removes the program and the entry.
. "$(dirname "$0")/package.sh"
probe=$1
[[ -n ${DISPLAY:-} ]] || { echo "FAIL: no X server (DISPLAY) to show the window on"; exit 1; }
setup=$(make_package NSIS exe)
export WINEPREFIX=$work/prefix
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
wineboot -i >/dev/null 2>&1

"$WINE" "$setup" /S
drive=$WINEPREFIX/drive_c
installed="$drive/Program Files/NIVRA-1 CW Decoder"
[[ -f $installed/nivra.exe && -f $installed/share/nivra/oi.png ]] ||
    { echo "FAIL: nothing installed in Program Files"; find "$drive" -name 'nivra*'; exit 1; }
entry=$(find "$drive/ProgramData" -name 'NIVRA-1 CW Decoder.lnk' | head -1)
[[ $entry == */Start\ Menu/Programs/* ]] || { echo "FAIL: no Start-menu entry"; exit 1; }

mkdir "$work/elsewhere" && cd "$work/elsewhere"
"$probe" "$title" "$WINE" "$installed/nivra.exe" >"$work/out" 2>"$work/err" ||
    { echo "FAIL: the installed program did not run"; cat "$work/out" "$work/err"; exit 1; }
if grep -v '^mapped_ms=' "$work/out"; then
    echo "FAIL: the installed program did not show its logo"
    exit 1
fi

# The uninstaller copies itself elsewhere and goes on from there: wait for the prefix to be idle.
"$WINE" "$installed/Uninstall.exe" /S
wineserver -w
[[ ! -e $installed/nivra.exe && ! -e $entry ]] ||
    { echo "FAIL: the uninstaller left the program or its entry"; exit 1; }
echo "installed, started and uninstalled"
