#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The unpacked ZIP, started under Wine from an unrelated folder: its titled window appears, it
# writes nothing on standard output (it found the logo in its package), and a close request ends
# it with status 0, also when given the toolkit's -qwindowtitle option; with its logo and Wine's
# default font its window settles at the program's size. A folder holding an oi.png of its own
# does not replace the package's; with the package's logo removed, exactly one
# "Error loading image: " line arrives.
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
