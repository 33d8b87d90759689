#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the release packages twice, each time in a fresh clone of the current commit in a folder
# of its own, one after the other and under different umasks, and checks that each package comes
# out the same bytes both times. With --arm64, the arm64 Linux packages too; with --windows, the
# Windows packages (with the same cached Windows libraries). Run by scripts/test. Outside a git
# checkout (an unpacked source tarball) the two builds are of two copies of the source folder
# instead.
# Usage: tests/reproducible.sh [--arm64] [--windows]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kinds=() # scripts/package's options besides the plain build, three files each
for option in "$@"; do
    case $option in
    --arm64 | --windows) kinds+=("$option") ;;
    *) echo "usage: $0 [--arm64] [--windows]" >&2; exit 2 ;;
    esac
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The commit checked out here, also where .git is a file (a worktree or a submodule).
commit=$(git -C "$root" rev-parse --verify --quiet HEAD 2>/dev/null) || commit=

build() { # FOLDER UMASK: the source, made and built under that umask
    (
        umask "$2"
        if [[ -n $commit ]]; then
            git clone --quiet --no-checkout "$root" "$work/$1"
            git -C "$work/$1" checkout --quiet --detach "$commit"
        else
            mkdir -p "$work/$1"
            tar -C "$root" --exclude='./build*' -cf - . | tar -C "$work/$1" -xf -
        fi
        cd "$work/$1"
        scripts/package >"$work/$1.log" 2>&1
        for kind in "${kinds[@]}"; do scripts/package "$kind" >>"$work/$1.log" 2>&1; done
    ) || { tail -30 "$work/$1.log"; echo "FAIL: the packages of clone $1 did not build"; exit 1; }
}
build first 022
build second/elsewhere 077
# The second build's files must really have been made under its umask.
mode=$(stat -c %a "$work/second/elsewhere/CMakeLists.txt")
[[ $mode == 600 ]] || { echo "FAIL: the second clone's files are mode $mode, not made under umask 077"; exit 1; }

failures=0
packages() { # FOLDER: the packages scripts/package wrote there, with their checksums
    (cd "$1" && ls build-package*/SHA256SUMS build-package*/*.deb build-package*/*.tar.gz \
        build-package*/*.zip build-package*/*.exe 2>/dev/null)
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
expected=$((3 * (1 + ${#kinds[@]})))
((${#made[@]} == expected)) || { echo "FAIL: ${#made[@]} packages made, not $expected"; failures=$((failures + 1)); }
[[ $failures -eq 0 ]] && echo "${#made[@]} files the same bytes from two builds, under umasks 022 and 077"
exit $((failures > 0))
