#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Orca, a real screen reader, reads the program as a listener who cannot see it hears it. The
# program is driven by keyboard alone, on an X server of its own, and each step waits until the
# speech server has been given what Orca must say: the window's title, the two captions, a typed
# digit, the Decode button, the report's name, its first line after Ctrl+Home and the next after
# Down, then what Tab and Shift+Tab move to out of the report. Where Qt can announce (6.8 and
# later), Decode must also speak the report's first line while the focus stays on the button.
# The speech server is speech-dispatcher, whose output module here writes each text it is given
# to a file instead of to a voice: what is checked is what a listener would have heard. Each
# step fails after 30 s without the words it waits for.
# It runs on an X server and a session bus of its own, with a home of its own, so that it meets no
# other screen reader: Orca will not start beside another of the same user. Run one at a time.
# Usage: tests/smoke/screen_reader.sh VALUES PROGRAM   (VALUES: a build's program_values.sh)
set -euo pipefail
root=$(dirname "$(realpath "$0")")/../..
if [[ -z ${NIVRA_SCREEN_READER_BUS:-} ]]; then
    "$root/scripts/deps" screen-reader
    # The user's own Orca, if it runs, stays: this check is left out, and says so at the end.
    if others=$(pgrep -u "$(id -u)" -x orca); then
        why="Orca already runs for this user (process ${others//$'\n'/, }), and a second will not start"
        echo "Left out: $why"
        echo "left out: $why" >>"${NIVRA_WEAKER_CHECKS:-/dev/null}"
        exit 0
    fi
    # The bus daemon's notes on the services it starts are left out.
    NIVRA_SCREEN_READER_BUS=own exec dbus-run-session -- "$0" "$@" \
        2> >(grep --line-buffered -v '^dbus-daemon\[' >&2)
fi
. "$1"
program=$(realpath "$2")
. "$root/tools/xvfb.sh"
work=$(mktemp -d)
pids=()
stop() { # each process started here, by its id; one that ignores the request is killed
    local pid watchdog
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do
        (sleep 5 && kill -KILL "$pid" 2>/dev/null) &
        watchdog=$!
        wait "$pid" 2>/dev/null || true
        kill "$watchdog" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap stop EXIT
xvfb_pid=
start_xvfb "$nivra_xvfb_screen"
pids+=("$xvfb_pid")
# Run from a Wayland desktop, the program and Orca would otherwise open their windows there.
unset WAYLAND_DISPLAY WAYLAND_SOCKET
export QT_QPA_PLATFORM=xcb GDK_BACKEND=x11

# A home of its own: Orca's settings, the speech server's and their sockets stay in it.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
    XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/run FONTCONFIG_FILE=$nivra_test_fonts
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher/modules" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
spoken=$work/spoken
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<EOF
DefaultLanguage "en"
AddModule "written" "sd_generic" "written.conf"
DefaultModule written
AudioOutputMethod "libao"
EOF
# speech-dispatcher drops an output module that opens no sound output, even this one, which needs
# none (tried: pulse, then nothing). libao's null driver always opens.
printf 'default_driver=null\n' >"$HOME/.libao"
# One line for each text, as the module is handed it in DATA.
cat >"$XDG_CONFIG_HOME/speech-dispatcher/modules/written.conf" <<EOF
GenericExecuteSynth "printf '%s\\\\n' \\"\$DATA\\" >>'$spoken'"
AddVoice "en" "MALE1" "default"
EOF
: >"$spoken"

fail() {
    echo "FAIL: $1"
    echo "What the speech server was given, in order:"
    sed 's/^/  | /' "$spoken"
    echo "speech-dispatcher's log:"
    tail -q -n 10 "$work/speech-dispatcher.log" "$XDG_RUNTIME_DIR"/speech-dispatcher/log/*.log \
        2>/dev/null
    exit 1
}
heard=0 # the lines of $spoken already matched or passed over
hear() { # PATTERN WHAT: waits until a line after those heard matches PATTERN (grep -E)
    local line deadline=$((SECONDS + 30))
    while ((SECONDS < deadline)); do
        kill -0 "$orca" 2>/dev/null || fail "Orca stopped, saying: $(tail -n 2 "$work/orca.out")"
        line=$(tail -n "+$((heard + 1))" "$spoken" | grep -m 1 -n -E -- "$1" || true)
        if [[ -n $line ]]; then
            heard=$((heard + ${line%%:*}))
            echo "heard ${2}, at ${SECONDS} s: ${line#*:}"
            return
        fi
        sleep 0.05
    done
    fail "within 30 s, Orca did not say $2"
}
press() { # KEY PATTERN WHAT
    xdotool key "$1"
    hear "$2" "$3"
}
type_word() { # TEXT: typed, then every character echoed, so that Orca has nothing queued
    local i
    for ((i = 0; i < ${#1}; ++i)); do
        xdotool type -- "${1:i:1}"
        hear "^${1:i:1} ?$" "the typed character ${1:i:1}"
    done
}

speech-dispatcher --run-single --timeout 0 >"$work/speech-dispatcher.log" 2>&1 &
pids+=($!)
orca --user-prefs "$work/orca" --debug-file="$work/orca.log" >"$work/orca.out" 2>&1 &
pids+=($!)
orca=$!
hear '^Screen reader on' "that it is on"

"$program" >"$work/program.out" 2>&1 &
pids+=($!)
nivra=$!
# No window manager gives the window the focus: it is given as one would when mapping it.
window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$nivra" --name "^$nivra_title\$" |
    head -n 1) || fail "the program's window did not appear within 30 s"
xdotool windowfocus --sync "$window"
hear "^$nivra_title frame" "the window's title"
hear '^S1 \(HEX\): text' "the first caption"
type_word 8A4C9B80
press Tab '^S2 \(HEX\): text' "the second caption"
type_word 1A2B3C4D
press Tab '^Decode (push )?button' "the Decode button"

xdotool key space
if [[ $(printf '%s\n' 6.8.0 "$nivra_qt_version" | sort -V | head -n 1) == 6.8.0 ]]; then
    hear '^--- Decoding S1 ---' "the report's first line, announced after Decode"
else
    echo "Qt $nivra_qt_version announces nothing: Decode's result is read from the report"
    echo "Decode's announcement not checked: Qt $nivra_qt_version, as Debian 12 has it, has" \
        "none" >>"${NIVRA_WEAKER_CHECKS:-/dev/null}"
fi
# Orca works through the report's changes, which Qt sent while Decode wrote it, in the order they
# came; a Tab at once would find the caret's last move still queued, and the report taken as the
# focus without a word. The focus going back and forth comes after them, so once Orca has said
# it, they are done with.
press shift+Tab '^S2 \(HEX\): text' "the second caption again"
press Tab '^Decode (push )?button' "the Decode button again"
press Tab '^Decoded telemetry text' "the report's name"
# Control held down until the line is said: with `key ctrl+Home` it is up again before Orca
# looks, and Orca reads a plain Home.
xdotool keydown ctrl key Home
hear '^--- Decoding S1 ---$' "the report's first line after Ctrl+Home"
xdotool keyup ctrl
press Down '^RSSI: -70\.96 dBm$' "the second line after Down"
# Tab leaves the report, and Shift+Tab, back in it, leaves it the other way: a keyboard user is
# not held there, and neither key is typed into it.
press Tab '^S1 \(HEX\): text' "the first caption, after Tab out of the report"
press shift+Tab '^Decoded telemetry text' "the report's name, after Shift+Tab back"
press shift+Tab '^Decode (push )?button' "the Decode button, after Shift+Tab out of the report"
kill -0 "$nivra" 2>/dev/null || fail "the program is no longer running"
echo "Orca read the window and the report"
