#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The unpacked ZIP, started under Wine from an unrelated folder: its titled window appears, it
# writes nothing on standard output (it found the logo in its package), and a close request ends
# it with status 0, also when given the toolkit's -qwindowtitle option; with its logo and Wine's
# default font its window settles at the program's size. A folder holding an oi.png of its own
# does not replace the package's; with the package's logo removed, exactly one
# "Error loading image: " line arrives. Asked for a platform Qt does not have, it ends with
# status 1 once Qt's message box is closed, its own line last on standard error after Qt's
# reason, naming QT_QPA_PLATFORM and never DISPLAY (which Wine needs, and Qt on Windows does not
# read).
. "$(dirname "$0")/package.sh"
probe=$(window_probe "$1")
[[ -n ${DISPLAY:-} ]] || { echo "FAIL: no X server (DISPLAY) to show the window on"; exit 1; }
folder=$(unpack_zip)
mkdir "$work/elsewhere" && cd "$work/elsewhere"

run() { # [ARGS...] -> the program's standard output, without the probe's own report line
    local status=0
    "$probe" "$title" "$WINE" "$folder/nivra.exe" "$@" >"$work/out" 2>"$work/err" || status=$?
    if [[ $status -ne 0 ]]; then
        echo "FAIL: the window did not appear, or the program did not exit cleanly" >&2
        cat "$work/out" "$work/err" >&2
        exit 1
    fi
    grep -v '^mapped_ms=' "$work/out" || true
}

out=$(run)
[[ -z $out ]] || { echo "FAIL: the packaged program wrote: $out"; exit 1; }
grep "^mapped_ms=" "$work/out"
grep -q "width=$nivra_width height=$nivra_height " "$work/out" ||
    { echo "FAIL: with its logo the window is not ${nivra_width}x$nivra_height"; exit 1; }

out=$(run -qwindowtitle Hijacked) # the toolkit's options are not the program's
[[ -z $out ]] || { echo "FAIL: the packaged program wrote: $out"; exit 1; }

echo "S1 8A4C9B80" >oi.png # not a picture: the program would say so if it read this one
out=$(run)
[[ -z $out ]] || { echo "FAIL: the working folder's oi.png replaced the package's: $out"; exit 1; }

rm "$folder/share/nivra/oi.png"
out=$(run)
echo "$out"
lines=$(grep -c '^Error loading image: ' <<<"$out" || true)
[[ $lines -eq 1 && $(wc -l <<<"$out") -eq 1 ]] ||
    { echo "FAIL: expected one logo error line without the package's logo"; exit 1; }

# Wine hands the program its QT_ variables only under the prefix WINE. Qt on Windows shows its
# reason in a message box before its fatal message, titled with the application's name, which
# Qt takes from the program's file name: the probe closes the box as a user would.
WINEQT_QPA_PLATFORM=nivra-bogus WINEQT_FORCE_STDERR_LOGGING=1 \
    "$probe" nivra "$WINE" "$folder/nivra.exe" >"$work/out" 2>"$work/err" </dev/null || true
# Wine's own notes aside
tr -d '\r' <"$work/err" | grep -v -E -e '^[0-9a-f]+:(fixme|err|warn|trace):' -e '^wine: ' \
    >"$work/said" || true
cat "$work/out" "$work/said"
grep -q ' exit=1$' "$work/out" ||
    { echo "FAIL: no message box closed and status 1, where no platform starts"; exit 1; }
grep -q 'Could not find the Qt platform plugin "nivra-bogus"' "$work/said" ||
    { echo "FAIL: Qt's reason is not on standard error"; exit 1; }
own='^nivra: Qt could not open the window with QT_QPA_PLATFORM="nivra-bogus" (.*; '
tail -n 1 "$work/said" | grep -q "${own}the platform plugins Qt has are: .*windows" ||
    { echo "FAIL: the program's own line, naming QT_QPA_PLATFORM alone, is not the last"; exit 1; }
