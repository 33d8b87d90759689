#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What scripts/release --builds DIR may delete, and what a failed build tells, in a fresh clone
# of the current commit, unsigned:
# - a DIR that holds the checkout (., .., the checkout's parent named from elsewhere) or the home
#   folder, one with someone else's file, one whose marker names what no release makes or is a
#   link, one in build-release/, and a build-release/ or build-release.old/ with someone else's
#   file are each refused in one line, before anything is built, with nothing deleted anywhere
#   in the scratch folder (listed and hashed before and after); a marker is put in each folder that holds the checkout or the home folder, so that
#   only that rule can refuse it;
# - a missing DIR, read from the folder the command is typed in, an empty one and one that a
#   release marked are used: a marked one is packaged again when its tarball is the same bytes,
#   and what its marker names is replaced otherwise;
# - those releases are of a commit with a deliberate error in a source file, so that each stops
#   at the first build, cheaply; the compiler's own error must reach the terminal, however many
#   lines of notes follow it.
# Usage: tests/release/builds_folder.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tests/helpers/source_copy.sh"
. "$root/tools/identity.sh"
"$root/scripts/deps" release
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
unset NIVRA_SIGN_KEY NIVRA_OPENPGP_SIGNER
marker=.nivra_release_builds
tree=$work/tree # all that the refusals must leave alone
source=$tree/source
mkdir "$tree"
source_copy "$root" "$source"
identity_values "$source" source_name || { echo "FAIL: $identity_failure"; exit 1; }
name=$nivra_source_name

snapshot() { # every path under the scratch tree, with each file's hash
    (cd "$tree" && find . -printf '%y %p\n' | LC_ALL=C sort &&
        find . -type f -exec sha256sum {} + | LC_ALL=C sort -k 2)
}
release() { # FOLDER DIR [HOME]: scripts/release --builds DIR, typed in FOLDER
    local status=0
    (cd "$1" && HOME=${3:-$HOME} NIVRA_MAINTAINER=$release_maintainer "$source/scripts/release" --builds "$2") \
        >"$work/out" 2>"$work/err" || status=$?
    return $status
}
refused() { # WHAT EXPECTED FOLDER DIR [HOME]: the release so started says EXPECTED in one line,
    # fails, and leaves every file of the scratch tree as it was
    local what=$1 expected=$2 before status=0
    shift 2
    before=$(snapshot)
    release "$@" || status=$?
    echo "$what: exit status $status: $(cat "$work/err")"
    ((status != 0)) || fail "$what: the release did not fail"
    grep -qF -- "$expected" "$work/err" || fail "$what: it does not say \"$expected\""
    [[ $(wc -l <"$work/err") -eq 1 && ! -s $work/out ]] ||
        fail "$what: more than the one line: $(cat "$work/out" "$work/err")"
    [[ $(snapshot) == "$before" ]] || fail "$what: files were changed or deleted"
}

# Each folder that must be refused, the folder the command is typed in, and what it must say.
mkdir "$tree/home" "$tree/caller" "$tree/theirs" "$tree/foreign-marker" "$tree/marked-plus" "$tree/linked-marker"
for folder in "$source" "$tree" "$tree/home"; do
    echo "$name" >"$folder/$marker"
done
echo "someone's notes" >"$tree/theirs/notes.txt"
echo "../source" >"$tree/foreign-marker/$marker"
echo "$name" >"$tree/marked-plus/$marker"
mkdir "$tree/marked-plus/$name"
echo "someone's notes" >"$tree/marked-plus/notes.txt"
ln -s ../theirs/notes.txt "$tree/linked-marker/$marker"
refusals=(
    "the checkout, as .|$source|.|holds this checkout"
    "the checkout's parent, as ..|$source|..|holds this checkout"
    "the checkout's parent, named from elsewhere|$tree/caller|$tree|holds this checkout"
    "the root folder|$tree/caller|/|holds this checkout"
    "the home folder|$tree/caller|$tree/home|holds the home folder"
    "a folder with someone else's file|$tree/caller|../theirs|holds files that no release made there (notes.txt)"
    "a marked folder with someone else's file|$tree/caller|$tree/marked-plus|holds files that no release made there (notes.txt)"
    "a marker that names another folder|$tree/caller|$tree/foreign-marker|names ../source, which no release makes"
    "a marker that links to someone else's file|$tree/caller|$tree/linked-marker|is not a file that a release wrote"
    "a folder in build-release/, which the release replaces|$source|build-release/kept|lies in build-release/"
)
for refusal in "${refusals[@]}"; do
    IFS='|' read -r what folder dir expected <<<"$refusal"
    refused "$what" "$expected" "$folder" "$dir" "$tree/home"
done
rm "$source/$marker" "$tree/$marker"

# Someone else's file where the release puts its own: in build-release/, and in the folder
# beside it that the earlier build-release/ is moved to, and then deleted.
outputs=(
    "a build-release/ with someone else's file|build-release|build-release/ holds files that no release made (notes.txt)"
    "someone else's build-release.old/|build-release.old|build-release.old/ is in the way"
)
for refusal in "${outputs[@]}"; do
    IFS='|' read -r what folder expected <<<"$refusal"
    mkdir "$source/$folder"
    echo "someone's notes" >"$source/$folder/notes.txt"
    refused "$what" "$expected" "$source" "$tree/unused"
    rm -r "${source:?}/$folder"
done

# An error, committed, stops each release below at its first build: one that GCC follows with
# hundreds of lines of notes on the candidates it tried, so that the end of the build's output
# alone would not show it.
broken=decoder/rounding.cpp
cat >>"$source/$broken" <<'CPP'
#include <iostream>
struct deliberately_unprintable {};
void deliberately_broken() { std::cout << deliberately_unprintable{}; }
CPP
git -C "$source" -c user.name=test -c user.email=test@nivra-test.invalid commit --quiet -am "a syntax error"
tarball=$work/tarball.tar.gz
git -C "$source" archive --format=tar --prefix="$name/" HEAD | gzip -9n >"$tarball"
used() { # WHAT FOLDER DIR EXPECTED-LINE: the release built in DIR, and showed the compiler's error
    local what=$1 folder=$2 dir=$3 expected=$4
    local path
    path=$(cd "$folder" && realpath -m -- "$dir")
    ! release "$folder" "$dir" || fail "$what: the release of a broken source did not fail"
    grep -qF -- "$expected" "$work/out" || fail "$what: it does not say \"$expected\": $(tail -n 3 "$work/out")"
    grep -E "/$name/$broken:[0-9]+:[0-9]+: error: " "$work/err" ||
        fail "$what: the compiler's error did not reach the terminal: $(tail -n 5 "$work/err" | cut -c 1-300)"
    grep -F "scripts/package failed" "$work/err" || fail "$what: it does not say which step failed"
    [[ $(LC_ALL=C ls -A "$path" | paste -sd ' ') == "$marker $name $name.tar.gz" ]] ||
        fail "$what: the folder does not hold the marker, the unpacked tarball and the tarball alone"
    cmp -s "$path/$name.tar.gz" "$tarball" || fail "$what: the folder's tarball is not the release's"
}
used "a missing folder, named from the caller's" "$tree/caller" new "Not a tagged release"
[[ ! -e $source/new ]] || fail "the missing folder was made in the checkout, not where the command was typed"
mkdir "$tree/empty"
used "an empty folder" "$tree/caller" "$tree/empty" "Not a tagged release"
cache=$tree/empty/$name/build-package/CMakeCache.txt
[[ -f $cache ]] || fail "no build tree in the folder: $cache"
used "a marked folder of this tarball" "$tree/caller" "$tree/empty" "whose build trees are of this source tarball"
[[ -f $cache ]] || fail "the build tree of the same tarball was not kept"
mkdir -p "$tree/marked/$name"
printf '%s\n' "$name" "$name.tar.gz" >"$tree/marked/$marker"
echo "an earlier tarball" >"$tree/marked/$name.tar.gz"
echo "an earlier build" >"$tree/marked/$name/stale.txt"
used "a marked folder of another tarball" "$tree/caller" "$tree/marked" "Not a tagged release"
[[ ! -e $tree/marked/$name/stale.txt ]] || fail "the earlier release's files were not replaced"

((failures == 0)) || { echo "$failures checks of the builds folder failed: see FAIL above"; exit 1; }
echo "the builds folder: ${#refusals[@]} folders refused, with nothing deleted; missing, empty and marked ones used; the compiler's error shown"
