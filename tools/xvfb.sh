# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that start programs under an X server of their own.
# start_xvfb SCREEN: starts Xvfb with that screen (such as 1280x1024x24), waits up to 10 s for
# it to report its display, and exports DISPLAY; its process id is left in xvfb_pid, for the
# caller to kill when done.
start_xvfb() {
    local display
    display=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$display" 2>/dev/null &
    xvfb_pid=$!
    local tries
    for ((tries = 0; tries < 200; ++tries)); do
        [[ -s $display ]] && break
        kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start" >&2; rm -f "$display"; return 1; }
        sleep 0.05
    done
    if [[ ! -s $display ]]; then
        echo "Xvfb did not report its display within 10 s" >&2
        rm -f "$display"
        return 1
    fi
    DISPLAY=":$(cat "$display")"
    export DISPLAY
    rm -f "$display"
}
