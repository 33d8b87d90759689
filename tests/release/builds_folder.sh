#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Which folders scripts/release --builds DIR builds in, and what a failed build tells, in a fresh
# clone of the current commit, unsigned:
# - a DIR that holds the checkout (., .., the checkout's parent named from elsewhere) or the home
#   folder, one with someone else's file, beside a release's trees or not, one in build-release/,
#   and a build-release/ or build-release.old/ with someone else's file are each refused in one
#   line, before anything is built, with nothing changed or deleted anywhere in the scratch folder
#   (listed and hashed before and after);
# - a missing DIR, read from the folder the command is typed in, and an empty one are built in;
#   one that holds this tarball's trees is packaged again; the same with one of the unpacked
#   sources edited, missing, added (also under a build tree's name) or of another mode, with a
#   build tree that links elsewhere, or with another tarball's trees, is refused in the same
#   way, naming what differs; so is a maintainer whose address no bill may carry;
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
    (cd "$1" && HOME=${3:-$HOME} NIVRA_MAINTAINER=${maintainer:-$release_maintainer} "$source/scripts/release" --builds "$2") \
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
    # Standard output may hold the release's notes on what it is, told before it made the tarball.
    [[ $(wc -l <"$work/err") -eq 1 ]] &&
        ! grep -qvE '^(Not a tagged release|Windows files: not signed)' "$work/out" ||
        fail "$what: more than the one line: $(cat "$work/out" "$work/err")"
    [[ $(snapshot) == "$before" ]] || fail "$what: files were changed or deleted"
}

# Each folder that must be refused, the folder the command is typed in, and what it must say.
mkdir "$tree/home" "$tree/caller" "$tree/theirs" "$tree/trees-plus"
echo "someone's notes" >"$tree/theirs/notes.txt"
mkdir "$tree/trees-plus/$name"
echo "a tarball" >"$tree/trees-plus/$name.tar.gz"
echo "someone's notes" >"$tree/trees-plus/notes.txt"
refusals=(
    "the checkout, as .|$source|.|holds this checkout"
    "the checkout's parent, as ..|$source|..|holds this checkout"
    "the checkout's parent, named from elsewhere|$tree/caller|$tree|holds this checkout"
    "the root folder|$tree/caller|/|holds this checkout"
    "the home folder|$tree/caller|$tree/home|holds the home folder"
    "a folder with someone else's file|$tree/caller|../theirs|holds files that no release made there (notes.txt)"
    "a release's trees with someone else's file|$tree/caller|$tree/trees-plus|holds files that no release made there (notes.txt)"
    "a folder in build-release/, which the release replaces|$source|build-release/kept|lies in build-release/"
)
for refusal in "${refusals[@]}"; do
    IFS='|' read -r what folder dir expected <<<"$refusal"
    refused "$what" "$expected" "$folder" "$dir" "$tree/home"
done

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
    [[ $(LC_ALL=C ls -A "$path" | paste -sd ' ') == "$name $name.tar.gz" ]] ||
        fail "$what: the folder does not hold the unpacked tarball and the tarball alone"
    cmp -s "$path/$name.tar.gz" "$tarball" || fail "$what: the folder's tarball is not the release's"
}
used "a missing folder, named from the caller's" "$tree/caller" new "Not a tagged release"
[[ ! -e $source/new ]] || fail "the missing folder was made in the checkout, not where the command was typed"
mkdir "$tree/empty"
used "an empty folder" "$tree/caller" "$tree/empty" "Not a tagged release"
cache=$tree/empty/$name/build-package/CMakeCache.txt
[[ -f $cache ]] || fail "no build tree in the folder: $cache"
used "a folder of this tarball's trees" "$tree/caller" "$tree/empty" "whose build trees are of this source tarball"
[[ -f $cache ]] || fail "the build tree of the same tarball was not kept"
# Copies of that folder, each with one change that the release must refuse.
for copy in edited missing added added-deeper mode linked another; do
    cp -a "$tree/empty" "$tree/$copy"
done
echo "an edit" >>"$tree/edited/$name/README.md"
rm "$tree/missing/$name/LICENSE"
echo "an addition" >"$tree/added/$name/decoder/added.cpp"
echo "an addition" >"$tree/added-deeper/$name/decoder/build-package"
chmod -x "$tree/mode/$name/scripts/release"
mkdir "$tree/elsewhere"
rm -r "$tree/linked/$name/build-package"
ln -s ../../elsewhere "$tree/linked/$name/build-package"
echo "an earlier tarball" >"$tree/another/$name.tar.gz"
changed=(
    "a source edited|edited|is not this source tarball's: Files $name/README.md and $tree/edited/$name/README.md differ"
    "a source missing|missing|is not this source tarball's: Only in $name: LICENSE"
    "a source added|added|is not this source tarball's: Only in $tree/added/$name/decoder: added.cpp"
    "a source added under a build tree's name|added-deeper|is not this source tarball's: Only in ./decoder: build-package"
    "a source's mode changed|mode|is not this source tarball's: modes differ: scripts/release "
    "a build tree that links elsewhere|linked|its $name/build-package is not a folder of build trees"
    "another tarball's trees|another|holds the build trees of another source tarball"
)
for refusal in "${changed[@]}"; do
    IFS='|' read -r what dir expected <<<"$refusal"
    refused "a folder of this tarball's trees, $what" "$expected" "$tree/caller" "$tree/$dir"
done
# An address that the maintainer's rule takes, but that no bill may carry, before anything is
# built.
maintainer='Jo Smith <jo.@example.org>' refused "an address that is none" \
    "NIVRA_MAINTAINER's address, jo.@example.org, is no e-mail address" "$tree/caller" "$tree/unused"

((failures == 0)) || { echo "$failures checks of the builds folder failed: see FAIL above"; exit 1; }
echo "the builds folder: $((${#refusals[@]} + ${#changed[@]})) folders refused, with nothing changed or deleted; missing and empty ones built in, and one of this tarball's trees packaged again; the compiler's error shown"
