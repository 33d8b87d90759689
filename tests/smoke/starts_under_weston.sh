#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed program on a Wayland compositor of its own (WAYLAND_DISPLAY, a Weston started with
# its debug protocol: tools/with-weston), told nothing of the platform, as a Wayland desktop starts it: its
# window's content is the build's size as the compositor's scene graph reports it, and the
# program writes nothing on standard output or error, so it found its logo and the toolkit had
# nothing to say.
set -euo pipefail
. "$1"
cmake=$2
build=$3
work=$(mktemp -d)
pid=
finish() {
    [[ -z $pid ]] || kill "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT
"$cmake" --install "$build" --prefix "$work/prefix" >/dev/null
mkdir "$work/elsewhere" && cd "$work/elsewhere"
env -u QT_QPA_PLATFORM -u DISPLAY "$work/prefix/bin/nivra" >"$work/out" 2>"$work/err" &
pid=$!

# The window's view, once the compositor shows it with content: "[opaque: (x1, y1) -> (x2, y2)]"
# under "top-level window 'TITLE'".
opaque=
for ((tries = 0; tries < 600; ++tries)); do
    opaque=$(weston-debug scene-graph 2>/dev/null |
        grep -FA3 "top-level window '$nivra_title'" | grep -o '\[opaque: .*\]' || true)
    [[ -n $opaque ]] && break
    kill -0 "$pid" 2>/dev/null || { cat "$work/out" "$work/err"; echo "FAIL: the program ended"; exit 1; }
    sleep 0.1
done
[[ -n $opaque ]] || { echo "FAIL: no window titled \"$nivra_title\" appeared within 60 s"; exit 1; }
# The compositor is this check's alone, and the window the program's only while it runs.
kill -0 "$pid" 2>/dev/null || { cat "$work/out" "$work/err"; echo "FAIL: the program ended"; exit 1; }
read -r x1 y1 x2 y2 <<<"${opaque//[^0-9]/ }"
echo "the window's content: $opaque, $((x2 - x1)) x $((y2 - y1))"
failures=0
if [[ $((x2 - x1)) -ne $nivra_width || $((y2 - y1)) -ne $nivra_height ]]; then
    echo "FAIL: the window's content is $((x2 - x1)) x $((y2 - y1)), not $nivra_width x $nivra_height"
    failures=1
fi
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=
if [[ -s $work/out || -s $work/err ]]; then
    echo "FAIL: the program wrote on standard output or error:"
    cat "$work/out" "$work/err"
    failures=1
fi
exit "$failures"
