#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program opens its window at the build's size and exits cleanly when asked to close.
# Started from an empty folder it shows no logo and writes exactly one "Error loading image: "
# line on standard output. The toolkit's own -qwindowtitle and -qwindowgeometry change neither
# its title nor its size.
set -euo pipefail
. "$1"
probe=$2
. "$(dirname "$0")/../helpers/program_command.sh"
program_command "$3"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir empty && cd empty

status=0
"$probe" "$nivra_title" "${program[@]}" >"$work/out" 2>"$work/err" ||
    status=$?
cat "$work/out"
if [[ $status -ne 0 ]]; then
    echo "FAIL: the window did not appear, or the program did not keep running and exit cleanly"
    cat "$work/err"
    exit 1
fi
size="width=$nivra_width height=$nivra_height "
grep -q "$size" "$work/out" || { echo "FAIL: the window is not ${nivra_width}x$nivra_height"; exit 1; }
errors=$(grep -c '^Error loading image: ' "$work/out" || true)
[[ $errors -eq 1 ]] || { echo "FAIL: expected one logo error line, got $errors"; exit 1; }

# The toolkit's own options are not the program's: the title and size stay as they are.
status=0
"$probe" "$nivra_title" "${program[@]}" -qwindowtitle Hijacked \
    -qwindowgeometry 200x100+0+0 >"$work/out" 2>"$work/err" || status=$?
[[ $status -eq 0 ]] || { echo "FAIL: toolkit options changed the window's title"; cat "$work/err"; exit 1; }
grep -q "$size" "$work/out" || { echo "FAIL: toolkit options resized the window"; exit 1; }
