#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Where Qt opens no display, as from an SSH session, the program says so in one line on standard
# error and exits with status 1, instead of aborting in the toolkit (status 134, and a core dump),
# and nothing else reaches standard error: with nothing set, with a DISPLAY or a WAYLAND_DISPLAY
# where nothing listens, with both, and on an X server that refuses the client (a wrong cookie,
# which Xlib reports on descriptor 2 itself). And wherever Qt does open the display, the window
# opens: DISPLAY as tcp/localhost:N, [::1]:N (where the machine has IPv6 loopback), localhost:N
# and :N, on an X server of its own that listens on TCP too and wants a cookie.
# Usage: tests/smoke/no_display.sh PROGRAM-VALUES PROBE PROGRAM
set -euo pipefail
. "$1"
probe=$2
. "$(dirname "$0")/../helpers/program_command.sh"
program_command "$3"
work=$(mktemp -d)
xvfb_pid=
finish() {
    [[ -z $xvfb_pid ]] || kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
watch=() # what the program is started through: nothing, or the probe
run() { # ENVIRONMENT...: the program, from an empty folder, told no platform; sets status
    status=0
    (cd "$work/empty" && env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY -u XAUTHORITY \
        XDG_RUNTIME_DIR="$work/runtime" "$@" timeout 60 "${watch[@]}" "${program[@]}") \
        >"$work/out" 2>"$work/err" </dev/null || status=$?
}
new_cookie() { od -An -N16 -tx1 /dev/urandom | tr -d ' \n'; }
mkdir -m 700 "$work/empty" "$work/runtime"

# An X server on a number of its own, on its local socket and on TCP, wanting a cookie. Another
# test's server may take the number first: then the next one is tried. A server in another root
# of the same machine shows only by its abstract socket, which /proc/net/unix lists.
taken() { # NUMBER: some X server has it, or is starting on it
    [[ -e /tmp/.X11-unix/X$1 || -e /tmp/.X$1-lock ]] || grep -q "@/tmp/.X11-unix/X$1\$" /proc/net/unix
}
cookie=$(new_cookie)
for ((number = 90; ; number++)); do
    ! taken "$number" || continue
    : >"$work/server" && : >"$work/client" && : >"$work/wrong" # else xauth says it makes them
    xauth -q -f "$work/server" add ":$number" . "$cookie"
    xauth -q -f "$work/client" add ":$number" . "$cookie"
    xauth -q -f "$work/wrong" add ":$number" . "$(new_cookie)"
    Xvfb ":$number" -auth "$work/server" -listen tcp -screen 0 "$nivra_xvfb_screen" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    while kill -0 "$xvfb_pid" 2>/dev/null && [[ ! -S /tmp/.X11-unix/X$number ]]; do sleep 0.05; done
    [[ -S /tmp/.X11-unix/X$number ]] && kill -0 "$xvfb_pid" 2>/dev/null && break
    ((number < 200)) || { cat "$work/xvfb.log"; echo "FAIL: no X server would start"; exit 1; }
done
free=$((number + 1)) # no server answers there: the numbers above are tried by no one but us
while taken "$free"; do free=$((free + 1)); done

refused() { # NAME ENVIRONMENT...: one line on standard error, and status 1
    local name=$1
    shift
    run "$@"
    if [[ $status -ne 1 || -s $work/out || $(wc -l <"$work/err") -ne 1 ]] ||
        ! grep -q '^nivra: no display to open the window on: .*DISPLAY' "$work/err"; then
        fail "$name: status $status (not 1), or not one line on standard error only:"
        cat "$work/out" "$work/err"
    else
        echo "$name: status 1: $(cat "$work/err")"
    fi
}
refused "nothing set"
refused "a DISPLAY where nothing listens" DISPLAY=":$free"
refused "a WAYLAND_DISPLAY where nothing listens" WAYLAND_DISPLAY=nivra-none
refused "both" DISPLAY=":$free" WAYLAND_DISPLAY=nivra-none
refused "an X server that refuses the client" DISPLAY=":$number" XAUTHORITY="$work/wrong"
grep -qF 'Invalid MIT-MAGIC-COOKIE-1 key' "$work/err" ||
    fail "the line does not quote the X server's reason for refusing the client"

watch=("$probe" "$nivra_title")
opens() { # DISPLAY: the window maps there, at its size
    run DISPLAY="$1" XAUTHORITY="$work/client"
    if [[ $status -ne 0 ]] || ! grep -q "width=$nivra_width height=$nivra_height " "$work/out"; then
        fail "DISPLAY=$1: the window did not open (status $status):"
        cat "$work/out" "$work/err"
    else
        echo "DISPLAY=$1: the window opens: $(cat "$work/out")"
    fi
}
opens "tcp/localhost:$number"
if grep -q '^0\{31\}1 .* lo$' /proc/net/if_inet6 2>/dev/null; then
    opens "[::1]:$number"
else
    echo "DISPLAY=[::1]:$number: not tried: this machine has no IPv6 loopback"
    echo "the display by IPv6 address ([::1]:N): not tried, there is no IPv6 loopback" >>"${NIVRA_WEAKER_CHECKS:-/dev/null}"
fi
opens "localhost:$number"
opens ":$number"
exit $((failures > 0))
