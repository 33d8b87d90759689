#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Where Qt starts no platform, the program ends with status 1 instead of aborting in the toolkit
# (status 134, a core dump, and advice to reinstall), after every line Qt wrote, as Qt wrote it.
# Its one line says there is no display where neither DISPLAY nor WAYLAND_DISPLAY is set,
# whatever Qt's logging rules leave out; and otherwise names the settings that are set (DISPLAY,
# WAYLAND_DISPLAY, QT_QPA_PLATFORM, quoted and escaped) and points to Qt's reasons above it: a
# DISPLAY or a WAYLAND_DISPLAY where nothing listens, both, an X server that refuses the client
# (whose reason Xlib writes on descriptor 2 itself), a platform Qt does not have, an xcb plugin
# that lacks a library. Qt's own switches work as it documents them: QT_DEBUG_PLUGINS=1 shows the
# loader's error, QT_FATAL_WARNINGS=1 ends the program on Qt's first warning, and
# QT_LOGGING_RULES leaves lines out while Qt starts and gives lines while the window runs. And
# wherever Qt does open the display, the window opens: DISPLAY as tcp/localhost:N, [::1]:N (where
# the machine has IPv6 loopback), localhost:N and :N, on an X server of its own that listens on
# TCP too and wants a cookie.
# Usage: tests/smoke/no_display.sh PROGRAM-VALUES PROBE PROGRAM XCB-PLUGIN
#   (XCB-PLUGIN: the file of Qt's xcb platform plugin that the program runs on)
set -euo pipefail
. "$1"
probe=$2
. "$(dirname "$0")/../helpers/program_command.sh"
program_command "$3"
xcb_plugin=$4
ulimit -c 0 # Qt's abort() under QT_FATAL_WARNINGS leaves no core
work=$(mktemp -d)
xvfb_pid=
reserved=
finish() {
    [[ -z $xvfb_pid ]] || kill "$xvfb_pid" 2>/dev/null || true
    [[ -z $reserved ]] || rm -f "$reserved"
    rm -rf "$work"
}
trap finish EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
watch=() # what the program is started through: nothing, or the probe
run() { # ENVIRONMENT...: the program, from an empty folder, told none of Qt's settings; sets status
    status=0
    (cd "$work/empty" && env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY -u XAUTHORITY \
        -u QT_PLUGIN_PATH -u QT_DEBUG_PLUGINS -u QT_LOGGING_RULES -u QT_FATAL_WARNINGS \
        -u QT_MESSAGE_PATTERN XDG_RUNTIME_DIR="$work/runtime" "$@" timeout 60 "${watch[@]}" "${program[@]}") \
        >"$work/out" 2>"$work/err" </dev/null || status=$?
    # qemu's user-mode emulator reports a program's abort itself, after all the program wrote.
    [[ -z ${NIVRA_LAUNCHER:-} ]] || sed -i '/^qemu: uncaught target signal /d' "$work/err"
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
# No server answers on the next free number: its lock file, made here and holding this script's
# process id, keeps every X server (and this script run beside) from starting on it meanwhile.
for ((free = number + 1; ; free++)); do
    ! taken "$free" || continue
    if (set -C && printf '%10d\n' $$ >"/tmp/.X$free-lock") 2>/dev/null; then
        reserved=/tmp/.X$free-lock
        break
    fi
done

# A copy of Qt's xcb plugin that Qt finds first (QT_PLUGIN_PATH) but cannot load, as it needs a
# library that no machine has: Qt 6.5's xcb plugin without libxcb-cursor0 fails so.
mkdir -p "$work/plugins/platforms"
cp "$xcb_plugin" "$work/plugins/platforms/"
patchelf --add-needed libnivra_absent.so "$work/plugins/platforms/${xcb_plugin##*/}"
live=(DISPLAY=":$number" XAUTHORITY="$work/client")
unplugged=(QT_PLUGIN_PATH="$work/plugins" "${live[@]}")

# NAME STATUS PATTERN... -- ENVIRONMENT...: the program ends with STATUS, nothing on standard
# output, and standard error has lines that match the PATTERNs (extended regular expressions) in
# their order, the last one on its last line: Qt's reasons first, then the program's own line.
# Where no PATTERN speaks of no display, no line does either: a display answered.
ends() {
    local name=$1 wanted=$2 patterns=() line=0 found pattern
    shift 2
    while [[ $1 != -- ]]; do patterns+=("$1") && shift; done
    shift
    run "$@"
    local problem=
    [[ $status -eq $wanted ]] || problem="status $status, not $wanted"
    [[ ! -s $work/out ]] || problem+="${problem:+; }something on standard output"
    for pattern in "${patterns[@]}"; do
        found=$(tail -n "+$((line + 1))" "$work/err" | grep -nE -m1 -- "$pattern" | cut -d: -f1 || true)
        if [[ -z $found ]]; then
            problem+="${problem:+; }no line matching '$pattern' after line $line"
            break
        fi
        line=$((line + found))
    done
    [[ -n $problem || $line -eq $(wc -l <"$work/err") ]] ||
        problem="line $line, matching '$pattern', is not the last"
    if [[ ${patterns[*]} != *"no display"* ]] && grep -q 'no display' "$work/err"; then
        problem+="${problem:+; }it says there is no display, where one answered"
    fi
    if [[ -n $problem ]]; then
        fail "$name: $problem; standard output and error:"
        cat "$work/out" "$work/err"
    else
        echo "$name: status $status, standard error:"
        sed 's/^/    /' "$work/err"
    fi
}
unanswered='^qt\.qpa\.xcb: could not connect to display'
gave_up='^qt\.qpa\.plugin: Could not load the Qt platform plugin "xcb" in .* even though it was found'
wayland_failed='Qt platform plugin "wayland"' # not found, or found and failed
no_display='^nivra: no display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY is set; '
not_opened='^nivra: Qt could not open the window with '
reasons=" \\(Qt's reasons are above"
ends "nothing set" 1 "$unanswered \$" "$gave_up" "$no_display" --
# Qt's logging rules leave out its own lines, not the program's.
ends "nothing set, xcb's lines left out" 1 "$gave_up" "$no_display" -- \
    QT_LOGGING_RULES=qt.qpa.xcb=false
ends "nothing set, every platform line left out" 1 "$no_display" -- QT_LOGGING_RULES='qt.qpa.*=false'
ends "a DISPLAY where nothing listens" 1 "$unanswered :$free\$" "$gave_up" \
    "${not_opened}DISPLAY=\":$free\"$reasons" -- DISPLAY=":$free"
# A value is named as it can be read back on the program's one line: a line end, a quote, a
# backslash and a byte outside ASCII in it escaped.
ends "a DISPLAY with a line end, a quote, a backslash and a byte outside ASCII in it" 1 \
    "${not_opened}"'DISPLAY="nivra\\x0a\\"\\\\\\xffnone"'"$reasons" -- DISPLAY=$'nivra\n"\\\xffnone'
# Qt tries Wayland first where WAYLAND_DISPLAY is set, then X.
ends "a WAYLAND_DISPLAY where nothing listens" 1 "$wayland_failed" "$unanswered \$" "$gave_up" \
    "${not_opened}WAYLAND_DISPLAY=\"nivra-none\"$reasons" -- WAYLAND_DISPLAY=nivra-none
ends "both" 1 "$wayland_failed" "$unanswered :$free\$" "$gave_up" \
    "${not_opened}DISPLAY=\":$free\", WAYLAND_DISPLAY=\"nivra-none\"$reasons" -- \
    DISPLAY=":$free" WAYLAND_DISPLAY=nivra-none
ends "Wayland asked for, on a live X server" 1 "$wayland_failed" \
    "${not_opened}DISPLAY=\":$number\", QT_QPA_PLATFORM=\"wayland\"$reasons" -- \
    QT_QPA_PLATFORM=wayland "${live[@]}"
# Xlib writes its reason on descriptor 2 itself, before Qt's.
ends "an X server that refuses the client" 1 '^Invalid MIT-MAGIC-COOKIE-1 key' \
    "$unanswered :$number\$" "$gave_up" "${not_opened}DISPLAY=\":$number\"$reasons" -- \
    DISPLAY=":$number" XAUTHORITY="$work/wrong"
ends "a platform Qt does not have, on a live X server" 1 \
    '^qt\.qpa\.plugin: Could not find the Qt platform plugin "nivra-bogus"' \
    "${not_opened}DISPLAY=\":$number\", QT_QPA_PLATFORM=\"nivra-bogus\"$reasons.*; the platform plugins Qt has are: .*xcb" -- \
    QT_QPA_PLATFORM=nivra-bogus "${live[@]}"
ends "an xcb plugin that lacks a library, on a live X server" 1 "$gave_up" \
    "${not_opened}DISPLAY=\":$number\"$reasons" -- "${unplugged[@]}"
ends "the same, with QT_DEBUG_PLUGINS=1" 1 'libnivra_absent\.so: cannot open shared object file' \
    "$gave_up" "${not_opened}DISPLAY=\":$number\"$reasons" -- QT_DEBUG_PLUGINS=1 "${unplugged[@]}"
ends "a WAYLAND_DISPLAY where nothing listens, and that xcb plugin on a live X server" 1 \
    "$wayland_failed" "$gave_up" \
    "${not_opened}DISPLAY=\":$number\", WAYLAND_DISPLAY=\"nivra-none\"$reasons" -- \
    WAYLAND_DISPLAY=nivra-none "${unplugged[@]}"
# Qt ends the program on its first warning, as it documents: abort() (cores are off, above).
ends "QT_FATAL_WARNINGS=1, where nothing listens" 134 "$unanswered :$free\$" -- \
    QT_FATAL_WARNINGS=1 DISPLAY=":$free"

watch=("$probe" "$nivra_title")
opens() { # DISPLAY [PATTERN ENVIRONMENT...]: the window maps there, at its size; a line of
    # standard error matches PATTERN
    local display=$1 pattern=${2:-}
    shift $(($# > 1 ? 2 : 1))
    run DISPLAY="$display" XAUTHORITY="$work/client" "$@"
    if [[ $status -ne 0 ]] || ! grep -q "width=$nivra_width height=$nivra_height " "$work/out"; then
        fail "DISPLAY=$display $*: the window did not open (status $status):"
        cat "$work/out" "$work/err"
    elif [[ -n $pattern ]] && ! grep -qE -- "$pattern" "$work/err"; then
        fail "DISPLAY=$display $*: no line on standard error matches '$pattern':"
        cat "$work/err"
    else
        echo "DISPLAY=$display $*: the window opens: $(cat "$work/out")"
        [[ -z $pattern ]] || grep -E -m3 -- "$pattern" "$work/err" | sed 's/^/    /'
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
# Qt's messages go on to standard error while the window runs, not only while Qt starts: xcb's
# log of the events it reads has the window's own map event.
opens ":$number" '^qt\.qpa\.events: .*XCB_MAP_NOTIFY' QT_LOGGING_RULES='qt.qpa.events.debug=true'
exit $((failures > 0))
