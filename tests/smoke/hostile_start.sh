#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program started as careless shells and file systems start it: with standard output or
# error closed, with standard output a pipe whose reader has gone, with oi.png a named pipe, and
# from a folder whose name is not valid UTF-8, with and without a logo in it. Each time its window
# appears and a close request ends it with status 0 (a crash would show as another status); where
# standard output works it holds exactly the one line it should. Runs on the X server of DISPLAY.
# NIVRA_LAUNCHER, when set, is the emulator that a cross-built program runs under.
set -euo pipefail
. "$1"
probe=$2
program=$3
logo=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [[ -n ${NIVRA_LAUNCHER:-} ]]; then
    printf '#!/usr/bin/env bash\nexec %q %q "$@"\n' "$NIVRA_LAUNCHER" "$program" >"$work/nivra"
    chmod +x "$work/nivra"
    program=$work/nivra
fi
failures=0

check() { # NAME FOLDER LAUNCH... (LAUNCH: a bash command line run with $0 = the program)
    local name=$1 folder=$2 status=0
    shift 2
    (cd "$folder" && "$probe" "$nivra_title" bash -c "$*" "$program") \
        >"$work/out" 2>"$work/err" || status=$?
    grep -av '^mapped_ms=' "$work/out" >"$work/lines" || true
    if [[ $status -ne 0 ]]; then
        echo "FAIL: $name: the window did not appear, or the program did not exit cleanly"
        cat "$work/out" "$work/err"
        failures=$((failures + 1))
    fi
}
expect_lines() { # NAME COUNT [TEXT]
    local count
    count=$(wc -l <"$work/lines")
    if [[ $count -ne $2 ]] || { [[ -n ${3:-} ]] && ! grep -aqF "$3" "$work/lines"; }; then
        echo "FAIL: $1: expected $2 line(s) ${3:+with \"$3\"}, got:"
        cat "$work/lines"
        failures=$((failures + 1))
    fi
}

mkdir "$work/empty"
check "standard output closed" "$work/empty" 'exec "$0" >&-'

mkdir "$work/truncated"
head -c 3000 "$logo" >"$work/truncated/oi.png"
check "standard error closed, a truncated PNG" "$work/truncated" 'exec "$0" 2>&-'
expect_lines "standard error closed, a truncated PNG" 1 "Error loading image: "

check "standard output a pipe without reader" "$work/empty" 'set -o pipefail; "$0" | true'

mkdir "$work/fifo"
mkfifo "$work/fifo/oi.png"
check "oi.png a named pipe" "$work/fifo" 'exec "$0"'
expect_lines "oi.png a named pipe" 1 "a named pipe (FIFO), not a regular file"

latin1=$work/$'caf\xe9'
mkdir "$latin1"
cp "$logo" "$latin1/oi.png"
check "a folder name that is not UTF-8" "$latin1" 'exec "$0"'
expect_lines "a folder name that is not UTF-8" 0

mkdir "$latin1/empty"
check "a folder name that is not UTF-8, without oi.png" "$latin1/empty" 'exec "$0"'
# The line names the path by its own bytes, not by a decoding of them.
LC_ALL=C expect_lines "a folder name that is not UTF-8, without oi.png" 1 \
    "Error loading image: $latin1/empty/oi.png: "

[[ $failures -eq 0 ]] && echo "all six starts came up and closed cleanly"
[[ $failures -eq 0 ]]
