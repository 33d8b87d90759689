#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the release packages twice, each time in a fresh clone of the current commit in a folder
# of its own, one after the other and under different umasks, and checks that each package comes
# out the same bytes both times. With --windows, the Windows packages too (with the same cached
# Windows libraries). Run by scripts/test.
# Usage: tests/reproducible.sh [--windows]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
windows=no
[[ ${1:-} == --windows ]] && windows=yes
if [[ ! -d $root/.git ]]; then
    echo "not a git checkout: no commit to clone twice, nothing checked"
    exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

build() { # FOLDER UMASK
    git clone --quiet "$root" "$work/$1"
    (
        cd "$work/$1"
        umask "$2"
        scripts/package >"$work/$1.log" 2>&1
        [[ $windows == no ]] || scripts/package --windows >>"$work/$1.log" 2>&1
    ) || { tail -30 "$work/$1.log"; echo "FAIL: the packages of clone $1 did not build"; exit 1; }
}
build first 022
build second/elsewhere 077

failures=0
packages() { # FOLDER: the packages scripts/package wrote there, with their checksums
    (cd "$1" && ls build-package*/SHA256SUMS build-package*/*.deb build-package*/*.tar.gz \
        build-package*/*-win64.zip build-package*/*-win64.exe 2>/dev/null)
}
mapfile -t made < <(packages "$work/first")
for package in "${made[@]}"; do
    if cmp -s "$work/first/$package" "$work/second/elsewhere/$package"; then
        echo "same bytes: $package ($(stat -c %s "$work/first/$package") bytes)"
    else
        echo "FAIL: $package differs between the two builds"
        failures=$((failures + 1))
    fi
done
expected=3
[[ $windows == no ]] || expected=6
((${#made[@]} == expected)) || { echo "FAIL: ${#made[@]} packages made, not $expected"; failures=$((failures + 1)); }
exit $((failures > 0))
