#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the release (scripts/release, unsigned: the source tarball, every package this machine
# can make from it, their bills of materials and SHA256SUMS) twice, each time in a fresh clone of
# the current commit in a folder of its own, one after the other and under different umasks, and
# checks that every file comes out the same bytes both times, the source tarball included. The
# second clone, and its temporary files (where the release unpacks and builds its tarball), lie
# on disorderfs, which lists every folder in the reverse of the order the file system below lists
# it: whatever takes a folder's order as it comes makes another package there. Where there is no
# FUSE device, it says so and builds the second copy on the plain file system. It also checks the
# source tarball (the commit's files, with its time) and that the maintainer reaches the packages.
# Run by scripts/test, which then signs a release and compares it with the first of these
# (--keep DIR: the first release is copied to DIR/release, and its build trees, with the unpacked
# tarball they were built from, kept in DIR/builds).
# Usage: tests/reproducible.sh [--keep DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tests/helpers/source_copy.sh"
. "$root/tools/identity.sh"
keep=
case ${1:-} in
--keep) keep=$(realpath -m "$2") ;; # the releases run in folders of their own
"") ;;
*) echo "usage: $0 [--keep DIR]" >&2; exit 2 ;;
esac
"$root/scripts/deps" reproducible
git -C "$root" rev-parse --verify --quiet HEAD >/dev/null ||
    { echo "FAIL: $root is not a git checkout: a release is cut from a commit"; exit 1; }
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
# Neither release is signed, whatever the caller's environment holds; both name a maintainer.
unset NIVRA_SIGN_KEY NIVRA_OPENPGP_SIGNER
export NIVRA_MAINTAINER=$release_maintainer

build() { # FOLDER UMASK [RELEASE-OPTION...]: the clone, made and built under that umask, its
    # temporary files beside it
    local folder=$1 mask=$2
    shift 2
    (
        umask "$mask"
        source_copy "$root" "$work/$folder"
        mkdir "$work/$folder.tmp"
        cd "$work/$folder"
        TMPDIR=$work/$folder.tmp scripts/release "$@" >"$work/$folder.log" 2>&1
    ) || { tail -30 "$work/$folder.log"; echo "FAIL: the release of copy $folder did not build"; exit 1; }
    # Nothing is left of the scratch folders it made.
    [[ -z $(ls -A "$work/$folder.tmp") ]] || { echo "FAIL: the release left $(ls "$work/$folder.tmp")"; exit 1; }
}
build first 022 ${keep:+--builds "$keep/builds"}
mkdir "$work/second" "$work/second.store"
if [[ -c /dev/fuse ]]; then
    disorderfs --quiet --reverse-dirents=yes "$work/second.store" "$work/second"
    mounted=$work/second
    echo "the second copy is built on disorderfs, every folder listed in reverse order"
else
    echo "the second copy is built on the plain file system: there is no /dev/fuse for disorderfs"
    echo "the release's reproducibility: the order in which folders list their files was not varied (no /dev/fuse)" \
        >>"${NIVRA_WEAKER_CHECKS:-/dev/null}"
fi
build second/elsewhere 077
# The second build's files must really have been made under its umask.
mode=$(stat -c %a "$work/second/elsewhere/CMakeLists.txt")
[[ $mode == 600 ]] || { echo "FAIL: the second copy's files are mode $mode, not made under umask 077"; exit 1; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
first=$work/first/build-release second=$work/second/elsewhere/build-release
mapfile -t made < <(cd "$first" && ls)
for file in "${made[@]}"; do
    if cmp -s "$first/$file" "$second/$file"; then
        echo "same bytes: $file ($(stat -c %s "$first/$file") bytes)"
    else
        fail "$file differs between the two builds"
    fi
done
[[ $(cd "$second" && ls) == "$(cd "$first" && ls)" ]] ||
    fail "the two releases hold different files"
# The source tarball, and every package the machine can make: the .deb and .tar.gz of each Linux
# architecture it builds, and on x86-64 the Windows ZIP and installer, each but the installer
# with its bill.
expected=(tar.gz deb tar.gz)
[[ $(dpkg --print-architecture) == arm64 ]] || expected+=(deb tar.gz)
[[ $(dpkg --print-architecture) != amd64 ]] || expected+=(zip exe)
packages=$(grep -cE '\.(deb|tar\.gz|zip|exe)$' "$first/SHA256SUMS" || true)
((packages == ${#expected[@]})) ||
    fail "$packages packages and tarballs in the release, not ${#expected[@]}"

# The source tarball holds the commit's files under NAME-VERSION/, each with the commit's time,
# and that time is written into the file the build reads it from.
identity_values "$work/first" source_name || { echo "FAIL: $identity_failure"; exit 1; }
name=$nivra_source_name
tarball=$first/$name.tar.gz
commit_time=$(git -C "$work/first" log -1 --format=%ct)
if [[ ! -f $tarball ]]; then
    fail "the release has no source tarball $name.tar.gz"
else
    [[ $(tar -tzf "$tarball" | grep -v '/$' | sed "s|^$name/||" | sort) == \
        "$(git -C "$work/first" ls-files | sort)" ]] || fail "the source tarball does not hold the commit's files"
    [[ $(tar -tvzf "$tarball" --full-time | awk '{ print $2, $4, $5 }' | sort -u) == \
        "root/root $(date -u -d "@$commit_time" '+%F %T')" ]] ||
        fail "the source tarball's files are not all root's, at the commit's time"
    tar -xzOf "$tarball" "$name/cmake/source_date.cmake" | grep -F "set(archived_commit_time \"$commit_time\")" >/dev/null ||
        fail "the source tarball's cmake/source_date.cmake does not hold the commit's time"
    echo "the source tarball: $(stat -c %s "$tarball") bytes, $(tar -tzf "$tarball" | grep -vc '/$') files"
fi

# The maintainer the release was given stands in each package that names one.
deb=$(ls "$first"/*.deb | head -n 1)
[[ $(dpkg-deb -f "$deb" Maintainer) == "$release_maintainer" ]] ||
    fail "$(basename "$deb")'s Maintainer is $(dpkg-deb -f "$deb" Maintainer), not $release_maintainer"
# grep reads on to the end (no -q): under pipefail, a grep that stopped at the line would fail
# the check whenever tar was still writing (SIGPIPE).
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/nivra/copyright |
    grep -xF "Upstream-Contact: $release_maintainer" >/dev/null || fail "the copyright file does not name the maintainer"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/nivra/changelog.Debian.gz | gzip -d |
    grep -F " -- $release_maintainer  " >/dev/null || fail "the changelog is not signed off by the maintainer"
for sbom in "$first"/*.cdx.json; do
    said=$("$root/tests/helpers/bill_maintainer" "$sbom" "$release_maintainer_name" "$release_maintainer") ||
        fail "$(basename "$sbom") does not name the maintainer as supplier and author: $said"
done

[[ -n $keep ]] && cp -a "$first" "$keep/release"
[[ $failures -eq 0 ]] && echo "${#made[@]} files the same bytes from two builds, under umasks 022 and 077"
exit $((failures > 0))
