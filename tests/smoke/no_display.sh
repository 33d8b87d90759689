#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Started where there is no display, as from an SSH session, and told no platform: the program
# says so in one line on standard error and exits with status 1, instead of aborting in the
# toolkit (status 134, and a core dump). Once with neither DISPLAY nor WAYLAND_DISPLAY set, once
# with both naming displays where nothing listens.
set -euo pipefail
. "$(dirname "$0")/program.sh"
program_command "$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# An X display number with no server: nothing listens at its socket.
free=90
while [[ -e /tmp/.X11-unix/X$free ]]; do free=$((free + 1)); done

check() { # NAME ENVIRONMENT...
    local name=$1 status=0
    shift
    (cd "$work" && env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "$@" \
        timeout 60 "${program[@]}") >"$work/out" 2>"$work/err" </dev/null || status=$?
    local lines
    lines=$(wc -l <"$work/err")
    if [[ $status -ne 1 || -s $work/out || $lines -ne 1 ]] ||
        ! grep -q '^nivra: no display to open the window on: .*DISPLAY' "$work/err"; then
        echo "FAIL: $name: status $status (not 1), or not one line on standard error only:"
        cat "$work/out" "$work/err"
        failures=$((failures + 1))
    else
        echo "$name: $(cat "$work/err")"
    fi
}

check "no display set"
check "displays that do not answer" DISPLAY=":$free" WAYLAND_DISPLAY=nivra-none \
    XDG_RUNTIME_DIR="$work"
exit $((failures > 0))
