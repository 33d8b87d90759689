#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The README's first command, scripts/run, as a newcomer types it: its build, its install into the
# staging tree and the program started from there, through the window probe, under an X server of
# its own, with the tests' fonts. The window must map at its size, with its logo.
# Usage: tests/smoke/first_command.sh VALUES PROBE   (VALUES: a build's program_values.sh)
set -euo pipefail
. "$1"
probe=$(realpath "$2")
cd "$(dirname "$0")/../.."
export FONTCONFIG_FILE=$nivra_test_fonts
out=$(mktemp)
trap 'rm -f "$out"' EXIT

status=0
tools/with-xvfb "$nivra_xvfb_screen" scripts/run "$probe" "$nivra_title" >"$out" 2>&1 || status=$?
if [[ $status -ne 0 ]]; then
    tail -n 25 "$out"
    echo "FAIL: scripts/run exited with status $status: no window, or it did not close cleanly"
    exit 1
fi
if ! grep '^mapped_ms=' "$out"; then
    tail -n 25 "$out"
    echo "FAIL: the probe reported no mapped window (no mapped_ms line), though scripts/run succeeded"
    exit 1
fi
if grep '^Error loading image: ' "$out"; then
    echo "FAIL: the program that scripts/run started did not find its logo"
    exit 1
fi
grep -q "width=$nivra_width height=$nivra_height " "$out" ||
    { echo "FAIL: the window that scripts/run opened is not ${nivra_width}x$nivra_height"; exit 1; }
