#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program started as careless shells and file systems start it: with standard output,
# error or all three streams closed, with standard output a pipe whose reader has gone, with
# oi.png a named pipe, and from a folder whose name is not valid UTF-8, with and without a logo in
# it. Each time its window appears and a close request ends it with status 0 (a crash would show
# as another status); where standard output works it holds exactly the one line it should. A
# stream it was started without is the null device while its window is up: left closed, its
# number would go to the next file the program opened, which would then receive what is written
# to the stream. Runs on the X server of DISPLAY.
set -euo pipefail
. "$1"
probe=$2
. "$(dirname "$0")/../helpers/program_command.sh"
program_command "$3"
logo=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

check() { # NAME FOLDER LAUNCH... (LAUNCH: a bash command line, "$@" the program's command)
    local name=$1 folder=$2 status=0
    shift 2
    (cd "$folder" && "$probe" --descriptors "$nivra_title" bash -c "$*" nivra "${program[@]}") \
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

# Through an emulator, the descriptors read are the emulator's, which opens files of its own
# before the program starts.
if [[ -n ${NIVRA_LAUNCHER:-} ]]; then
    echo "closed standard streams: not checked to be the null device through the emulator" \
        >>"${NIVRA_WEAKER_CHECKS:-/dev/null}"
fi
expect_null() { # NAME DESCRIPTOR...: each names the null device while the window is up
    local fd named
    [[ -z ${NIVRA_LAUNCHER:-} ]] || return 0
    for fd in "${@:2}"; do
        named=$(grep -ao " fd$fd=[^ ]*" "$work/out" || echo " fd$fd: no probe line")
        if [[ $named != " fd$fd=/dev/null" ]]; then
            echo "FAIL: $1: descriptor $fd, closed at the start, is not the null device while" \
                "the window is up:${named}"
            failures=$((failures + 1))
        fi
    done
}

mkdir "$work/empty"
check "standard output closed" "$work/empty" 'exec "$@" >&-'
expect_null "standard output closed" 1
check "all three standard streams closed" "$work/empty" 'exec "$@" <&- >&- 2>&-'
expect_null "all three standard streams closed" 0 1 2

mkdir "$work/truncated"
head -c 3000 "$logo" >"$work/truncated/oi.png"
check "standard error closed, a truncated PNG" "$work/truncated" 'exec "$@" 2>&-'
expect_lines "standard error closed, a truncated PNG" 1 "Error loading image: "
expect_null "standard error closed, a truncated PNG" 2

check "standard output a pipe without reader" "$work/empty" 'set -o pipefail; "$@" | true'

mkdir "$work/fifo"
mkfifo "$work/fifo/oi.png"
check "oi.png a named pipe" "$work/fifo" 'exec "$@"'
expect_lines "oi.png a named pipe" 1 "a named pipe (FIFO), not a regular file"

latin1=$work/$'caf\xe9'
mkdir "$latin1"
cp "$logo" "$latin1/oi.png"
check "a folder name that is not UTF-8" "$latin1" 'exec "$@"'
expect_lines "a folder name that is not UTF-8" 0

mkdir "$latin1/empty"
check "a folder name that is not UTF-8, without oi.png" "$latin1/empty" 'exec "$@"'
# The line names the path by its own bytes, not by a decoding of them.
LC_ALL=C expect_lines "a folder name that is not UTF-8, without oi.png" 1 \
    "Error loading image: $latin1/empty/oi.png: "

[[ $failures -eq 0 ]] && echo "all seven starts came up and closed cleanly"
[[ $failures -eq 0 ]]
