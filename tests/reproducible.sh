#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the release (scripts/release, unsigned: every package this machine can make, their bills
# of materials and SHA256SUMS) twice, each time in a fresh copy of the current commit in a folder
# of its own, one after the other and under different umasks, and checks that every file comes
# out the same bytes both times. The second copy, and its temporary files, lie on disorderfs,
# which lists every folder in the reverse of the order the file system below lists it: whatever
# takes a folder's order as it comes makes another package there. Where there is no FUSE device,
# it says so and builds the second copy on the plain file system. Run by scripts/test, which then
# signs a release and compares it with the first of these (--keep DIR: the first release is
# copied there).
# Usage: tests/reproducible.sh [--keep DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tests/release/source_copy.sh"
keep=
case ${1:-} in
--keep) keep=$2 ;;
"") ;;
*) echo "usage: $0 [--keep DIR]" >&2; exit 2 ;;
esac
"$root/scripts/deps" reproducible
work=$(mktemp -d)
mounted=
finish() {
    # The store below the overlay is removed only once the overlay is gone.
    if [[ -n $mounted ]] && ! { fusermount3 -u "$mounted" || fusermount -u "$mounted" ||
        umount "$mounted"; } 2>/dev/null; then
        echo "could not unmount $mounted: $work is left" >&2
        return
    fi
    rm -rf "$work"
}
trap finish EXIT
# Neither release is signed, whatever the caller's environment holds.
unset NIVRA_SIGN_KEY NIVRA_OPENPGP_SIGNER

build() { # FOLDER UMASK: the source, made and built under that umask, its temporary files beside it
    (
        umask "$2"
        source_copy "$root" "$work/$1"
        mkdir "$work/$1.tmp"
        cd "$work/$1"
        TMPDIR=$work/$1.tmp scripts/release >"$work/$1.log" 2>&1
    ) || { tail -30 "$work/$1.log"; echo "FAIL: the release of copy $1 did not build"; exit 1; }
}
build first 022
mkdir "$work/second" "$work/second.store"
if [[ -c /dev/fuse ]]; then
    disorderfs --quiet --reverse-dirents=yes "$work/second.store" "$work/second"
    mounted=$work/second
    echo "the second copy is built on disorderfs, every folder listed in reverse order"
else
    echo "the second copy is built on the plain file system: there is no /dev/fuse for disorderfs"
fi
build second/elsewhere 077
# The second build's files must really have been made under its umask.
mode=$(stat -c %a "$work/second/elsewhere/CMakeLists.txt")
[[ $mode == 600 ]] || { echo "FAIL: the second copy's files are mode $mode, not made under umask 077"; exit 1; }

failures=0
first=$work/first/build-release second=$work/second/elsewhere/build-release
mapfile -t made < <(cd "$first" && ls)
for file in "${made[@]}"; do
    if cmp -s "$first/$file" "$second/$file"; then
        echo "same bytes: $file ($(stat -c %s "$first/$file") bytes)"
    else
        echo "FAIL: $file differs between the two builds"
        failures=$((failures + 1))
    fi
done
[[ $(cd "$second" && ls) == "$(cd "$first" && ls)" ]] ||
    { echo "FAIL: the two releases hold different files"; failures=$((failures + 1)); }
# Every package the machine can make: the .deb and .tar.gz of each Linux architecture it
# builds, and on x86-64 the Windows ZIP and installer, each but the installer with its bill.
expected=(deb tar.gz)
[[ $(dpkg --print-architecture) == arm64 ]] || expected+=(deb tar.gz)
[[ $(dpkg --print-architecture) != amd64 ]] || expected+=(zip exe)
packages=$(grep -cE '\.(deb|tar\.gz|zip|exe)$' "$first/SHA256SUMS" || true)
((packages == ${#expected[@]})) ||
    { echo "FAIL: $packages packages in the release, not ${#expected[@]}"; failures=$((failures + 1)); }
[[ -n $keep ]] && cp -a "$first" "$keep"
[[ $failures -eq 0 ]] && echo "${#made[@]} files the same bytes from two builds, under umasks 022 and 077"
exit $((failures > 0))
