#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the release (scripts/release, unsigned: the source tarball, every package this machine
# can make from it, their bills of materials and SHA256SUMS) twice with Debian's reprotest, from
# a fresh clone of the current commit, and checks that every file comes out the same bytes both
# times, the source tarball included. reprotest builds each in a copy of its own and varies
# between the two whatever this machine lets it: the build path, the time, the time zone, the
# locale, HOME, the environment, PATH, the number of processors, the host and domain names, the
# kernel's reported version, address space randomisation, the umask, and the order in which
# folders list their files (disorderfs). Each it cannot vary here is left out and said in one
# line, and so is the user and group, as it is given no second user to build as; each build
# writes down what it saw, and a variation that did not reach it fails the check. When a file
# differs, the first 200 lines of diffoscope's report say where and how. The two builds share no
# build tree: only the Windows libraries, an input of the build, from the user's cache folder.
# It also checks the source tarball (the commit's files, owned by root, with its time) and that
# the maintainer reaches the packages.
# Run by scripts/test, which then signs a release and compares it with the first of these
# (--keep DIR: the first release is copied to DIR/release, and its build trees, with the unpacked
# tarball they were built from, kept in DIR/builds).
# Usage: tests/reproducible.sh [--keep DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tests/helpers/source_copy.sh"
. "$root/tools/identity.sh"
keep=
case $#:${1:-} in
2:--keep) [[ -n $2 ]] && keep=$(realpath -m -- "$2") ;; # the builds run in folders of their own
0:) ;;
esac
[[ -n $keep || $# -eq 0 ]] || { echo "usage: $0 [--keep DIR]" >&2; exit 2; }
# A first build that found earlier build trees there would not build from nothing.
for kept in release builds; do
    [[ -z $keep || ! -e $keep/$kept ]] || { echo "FAIL: --keep $keep already holds $kept/: give a new or empty folder"; exit 1; }
done
git -C "$root" rev-parse --verify --quiet HEAD >/dev/null ||
    { echo "FAIL: $root is not a git checkout: a release is cut from a commit"; exit 1; }
# What the release installs, installed here, before the builds that reprotest varies.
machine=$(dpkg --print-architecture)
for task in reproducible release package $([[ $machine == arm64 ]] || echo arm64); do
    "$root/scripts/deps" "$task"
done
# Both builds find the Windows libraries in the user's cache folder, whatever HOME they are given;
# they are built now if they are not there yet.
[[ -n ${XDG_CACHE_HOME:-${HOME:-}} ]] ||
    { echo "FAIL: neither XDG_CACHE_HOME nor HOME is set: no cache folder for the Windows libraries"; exit 1; }
XDG_CACHE_HOME=$(realpath -m -- "${XDG_CACHE_HOME:-$HOME/.cache}")
export XDG_CACHE_HOME
[[ $machine != amd64 ]] || { . "$root/packaging/windows/use-prefix.sh" && echo "the Windows libraries: $NIVRA_WINDOWS_PREFIX"; }
# reprotest's processes pass its folders' paths to each other in words split at spaces, and it
# writes some into its shell scripts unquoted: under a space it stops, under a quote it hangs.
scratch=${TMPDIR:-/tmp}
if [[ ! $scratch =~ ^[-A-Za-z0-9._/+@%:,=]+$ ]]; then
    echo "TMPDIR=$scratch is no path that reprotest can work under: its folders go in /tmp"
    scratch=/tmp
fi
work=$(mktemp -d -p "$scratch")
finish() {
    # reprotest unmounts the second build's disorderfs itself, but not when it is stopped during
    # that build: the folder is deleted once nothing is mounted in it, by a lazy unmount, as the
    # stopped build's processes may still hold it.
    local mount left=
    while read -r mount; do
        fusermount -uz "$mount" 2>/dev/null || umount -l "$mount" 2>/dev/null || left=$mount
    done < <(awk -v work="$work/" 'index($2, work) == 1 { print $2 }' /proc/self/mounts)
    [[ -z $left ]] || { echo "could not unmount $left: $work is left" >&2; return; }
    rm -rf "$work"
}
trap finish EXIT
# Neither release is signed, whatever the caller's environment holds; both name a maintainer.
unset NIVRA_SIGN_KEY NIVRA_OPENPGP_SIGNER
export NIVRA_MAINTAINER=$release_maintainer

. "$root/tests/helpers/reprotest_variations.sh"
choose_variations "$work"
echo "reprotest varies: $(IFS=,; echo "${variations[*]}")"
# The check of the records, first on made-up ones: two builds that differ in all it reads pass,
# and fail once the second one's locale is one that is not installed.
mkdir "$work/made-up"
for build in control experiment; do
    for key in "${variation_sees[@]}"; do
        case $key in
        time) echo "time=$([[ $build == control ]] && echo 0 || echo 99999999)" ;;
        locale) echo "locale=LC_CTYPE=$([[ $build == control ]] && echo C.UTF-8 || echo et_EE.UTF-8) charmap=UTF-8" ;;
        *) echo "$key=$build" ;;
        esac
    done >"$work/made-up/$build"
done
seen_varied "$work/made-up" >/dev/null || { echo "FAIL: the check of the records fails two builds that differ in all"; exit 1; }
sed -i 's/^locale=.*/locale=LC_CTYPE=zz_ZZ.UTF-8 charmap=ANSI_X3.4-1968/' "$work/made-up/experiment"
! said=$(seen_varied "$work/made-up") && grep -q "locale zz_ZZ.UTF-8 is not in effect" <<<"$said" ||
    { echo "FAIL: the check of the records passes a locale that is not installed"; exit 1; }

mkdir "$work/copy" "$work/seen" "$work/tmp"
source_copy "$root" "$work/copy/checkout"
status=0
(
    # Its copies of the tree and its own scratch files lie in the work folder, and go with it.
    export TMPDIR=$work/tmp NIVRA_SEEN=$work/seen NIVRA_KEEP=${keep:+$keep/builds}
    # reprotest sets LANG and LANGUAGE for both builds and LC_ALL for the second only: the
    # caller's LC_ALL or LC_COLLATE would stand in the first, and the two builds would share it.
    unset LC_ALL LANGUAGE "${!LC_@}"
    export NIVRA_RELEASE_BUILD=$root/tests/helpers/release_build
    reprotest --store-dir "$work/store" --min-cpus "$((($(nproc) + 1) / 2))" \
        --variations "$(IFS=,; echo "${variations[*]}")" \
        --vary "environment.variables+=NIVRA_REPROTEST_BUILD=experiment" \
        -c '"$NIVRA_RELEASE_BUILD" "$NIVRA_SEEN" "$NIVRA_KEEP"' "$work/copy" 'checkout/build-release/*'
) >"$work/reprotest.log" 2>&1 || status=$?
report=$work/store/experiment-1.diffoscope.out
if [[ $status -ne 0 && -s $report ]]; then
    lines=$(wc -l <"$report")
    echo "--- how the two releases differ, by diffoscope ($( ((lines > 200)) && echo "the first 200 of its $lines lines" || echo "its $lines lines")):"
    head -n 200 "$report"
    echo "FAIL: the two builds of the release differ"
    exit 1
elif [[ $status -ne 0 ]]; then
    # What the builds said, then reprotest's own error in its first line: the rest of its
    # traceback quotes the whole script it ran, some 50 lines that would hide the build's error.
    sed '/^Traceback (most recent call last):$/,$d' "$work/reprotest.log" | tail -n 60
    awk '/^Traceback \(most recent call last\):$/ { in_trace = 1 }
        in_trace && !error && /^reprotest\.[A-Za-z_.]*: / { error = substr($0, 1, 300) }
        in_trace && /" failed with status [0-9]+$/ { error = "reprotest: the build failed with status " $NF }
        END { if (error) print error }' "$work/reprotest.log"
    failed="before either build" # each build writes down what it saw before it starts
    [[ ! -e $work/seen/control ]] || failed="in the first build (control)"
    [[ ! -e $work/seen/experiment ]] || failed="in the second build (experiment)"
    echo "FAIL: reprotest did not build the release twice (exit status $status, $failed), see above"
    exit 1
fi

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
seen_varied "$work/seen" || failures=$((failures + 1))
first=$work/store/control/source-root/checkout/build-release
sed -n 's|^\([0-9a-f]\{64\}\)  \./checkout/build-release/\(.*\)$|same bytes: \2 (sha256 \1)|p' "$work/reprotest.log"
mapfile -t made < <(cd "$first" && ls)
# The source tarball, and every package the machine can make: the .deb and .tar.gz of each Linux
# architecture it builds, and on x86-64 the Windows ZIP and installer, each but the installer
# with its bill.
expected=(tar.gz deb tar.gz)
[[ $machine == arm64 ]] || expected+=(deb tar.gz)
[[ $machine != amd64 ]] || expected+=(zip exe)
packages=$(grep -cE '\.(deb|tar\.gz|zip|exe)$' "$first/SHA256SUMS" || true)
((packages == ${#expected[@]})) ||
    fail "$packages packages and tarballs in the release, not ${#expected[@]}"

# The source tarball holds the commit's files under NAME-VERSION/, each with the commit's time,
# and that time is written into the file the build reads it from.
clone=$work/copy/checkout
identity_values "$clone" source_name || { echo "FAIL: $identity_failure"; exit 1; }
name=$nivra_source_name
tarball=$first/$name.tar.gz
commit_time=$(git -C "$clone" log -1 --format=%ct)
if [[ ! -f $tarball ]]; then
    fail "the release has no source tarball $name.tar.gz"
else
    [[ $(tar -tzf "$tarball" | grep -v '/$' | sed "s|^$name/||" | sort) == \
        "$(git -C "$clone" ls-files | sort)" ]] || fail "the source tarball does not hold the commit's files"
    [[ $(tar -tvzf "$tarball" --full-time | awk '{ print $2, $4, $5 }' | sort -u) == \
        "root/root $(date -u -d "@$commit_time" '+%F %T')" ]] ||
        fail "the source tarball's files are not all root's, at the commit's time"
    tar -xzOf "$tarball" "$name/cmake/source_date.cmake" | grep -F "set(archived_commit_time \"$commit_time\")" >/dev/null ||
        fail "the source tarball's cmake/source_date.cmake does not hold the commit's time"
    echo "the source tarball: $(stat -c %s "$tarball") bytes, $(tar -tzf "$tarball" | grep -vc '/$') files"
fi

# The maintainer the release was given stands in each package that names one: every .deb's
# control, copyright and changelog, and every bill.
debs=("$first"/*.deb)
bills=("$first"/*.cdx.json)
for deb in "${debs[@]}"; do
    package=$(basename "$deb")
    [[ $(dpkg-deb -f "$deb" Maintainer) == "$release_maintainer" ]] ||
        fail "$package's Maintainer is $(dpkg-deb -f "$deb" Maintainer), not $release_maintainer"
    # grep reads on to the end (no -q): under pipefail, a grep that stopped at the line would
    # fail the check whenever tar was still writing (SIGPIPE).
    dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/nivra/copyright |
        grep -xF "Upstream-Contact: $release_maintainer" >/dev/null ||
        fail "$package's copyright file does not name the maintainer"
    dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/nivra/changelog.Debian.gz | gzip -d |
        grep -F " -- $release_maintainer  " >/dev/null ||
        fail "$package's changelog is not signed off by the maintainer"
done
for sbom in "${bills[@]}"; do
    said=$("$root/tests/helpers/bill_maintainer" "$sbom" "$release_maintainer_name" "$release_maintainer") ||
        fail "$(basename "$sbom") does not name the maintainer as supplier and author: $said"
done

[[ -n $keep ]] && cp -a "$first" "$keep/release"
[[ $failures -eq 0 ]] && echo "${#made[@]} files the same bytes from two builds, varied by reprotest" \
    "in all but ${left_out[*]}; the maintainer checked in all ${#debs[@]} .deb packages and" \
    "${#bills[@]} bills"
exit $((failures > 0))
