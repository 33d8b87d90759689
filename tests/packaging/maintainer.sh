#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The packages' maintainer: the values that the rule (cmake/maintainer.cmake) refuses, each in one
# line, run as scripts/release runs it and, for one of them, at configure time before anything is
# built; and those it accepts, each configured into a build of its own and found there as it was
# written: in the .deb's Maintainer as CPack reads it, the copyright file, the changelog's
# sign-off and the bill of materials, whose author and supplier carry its name and address.
# (tests/reproducible.sh takes the hardest of them through the real packages.)
# Usage: maintainer.sh CMAKE SOURCE GENERATOR PROGRAM
set -euo pipefail
cmake=$1 source=$2 generator=$3 program=$4
. "$source/tests/helpers/source_copy.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# VALUE, then the name the bill gives for it.
accepted=(
    "Jo Smith <jo@example.org>" "Jo Smith"
    '"Müller, Jo" <jo@example.org>' "Müller, Jo"
    'Jo "JJ" Smith <jo@example.org>' 'Jo "JJ" Smith'
    "O'Brien; Jo <jo@example.org>" "O'Brien; Jo"
    'Jo ${NIVRA_VENDOR} @PROJECT_NAME@ $(id) <jo@example.org>' 'Jo ${NIVRA_VENDOR} @PROJECT_NAME@ $(id)'
    "$release_maintainer" "$release_maintainer_name"
)
controls='NIVRA_MAINTAINER holds a line break or another control character: give "Name <address>" on one line'
# VALUE, then its refusal.
refused=(
    $'Jo Smith\n <jo@example.org>' "$controls"
    $'Jo Smith <jo@example.org>\r' "$controls"
    $'Jo\tSmith <jo@example.org>' "$controls"
    $'Jo \x1b[31mSmith <jo@example.org>' "$controls"
    $'Jo Smith\x7f <jo@example.org>' "$controls"
    "Jo Smith" 'NIVRA_MAINTAINER is "Jo Smith", not "Name <address>"'
    "Jo Smith jo@example.org" 'NIVRA_MAINTAINER is "Jo Smith jo@example.org", not "Name <address>"'
    "Jo Smith <jo>" 'NIVRA_MAINTAINER is "Jo Smith <jo>", not "Name <address>"'
    "<jo@example.org>" 'NIVRA_MAINTAINER is "<jo@example.org>", not "Name <address>"'
    " Jo Smith <jo@example.org>" 'NIVRA_MAINTAINER is " Jo Smith <jo@example.org>", not "Name <address>"'
    "Jo <jo@example.org> Smith" 'NIVRA_MAINTAINER is "Jo <jo@example.org> Smith", not "Name <address>"'
)

refusal() { # OUTPUT: the rule's one line, as CMake frames it
    sed -n 's/^   //p' <<<"$1"
}
for ((i = 0; i < ${#refused[@]}; i += 2)); do
    value=${refused[i]} expected=${refused[i + 1]}
    if said=$(NIVRA_MAINTAINER=$value "$cmake" -P "$source/cmake/maintainer.cmake" 2>&1); then
        fail "$(printf %q "$value") is accepted"
    elif [[ $(refusal "$said") != "$expected" ]]; then
        fail "$(printf %q "$value") is refused with: $said"
    else
        echo "refused: $(printf %q "$value"): $(refusal "$said")"
    fi
done
# At configure time, before any build file is written.
value=${refused[0]}
if said=$("$cmake" -S "$source" -B "$work/refused" -G "$generator" -DNIVRA_MAINTAINER="$value" 2>&1); then
    fail "a build is configured for $(printf %q "$value")"
else
    [[ $(refusal "$said") == "${refused[1]}" ]] || fail "configuring for $(printf %q "$value") says: $said"
    [[ ! -e $work/refused/CPackConfig.cmake ]] || fail "configuring for $(printf %q "$value") wrote CPack's configuration"
fi

# The .deb's Maintainer, as CPack reads it from a build.
cat >"$work/read.cmake" <<'CMAKE'
include("${BUILD}/CPackConfig.cmake")
file(WRITE "${OUT}" "${CPACK_DEBIAN_PACKAGE_MAINTAINER}")
CMAKE
arch=$(dpkg --print-architecture)
distro=$(. /etc/os-release && echo "$ID-${VERSION_ID:-}")
build=$work/accepted
for ((i = 0; i < ${#accepted[@]}; i += 2)); do
    value=${accepted[i]} name=${accepted[i + 1]}
    shown=$(printf %q "$value")
    said=$(NIVRA_MAINTAINER=$value "$cmake" -P "$source/cmake/maintainer.cmake" 2>&1) ||
        { fail "$shown is refused: $said"; continue; }
    said=$("$cmake" -S "$source" -B "$build" -G "$generator" -DBUILD_TESTING=OFF \
        -DNIVRA_MAINTAINER="$value" 2>&1) || { fail "$shown: the build is not configured: $said"; continue; }
    "$cmake" -DBUILD="$build" -DOUT="$work/out.deb" -P "$work/read.cmake" &&
        "$cmake" -DBUILD="$build" -DOUT="$work/out.cdx.json" -DPROGRAM="$program" -DARCH="$arch" \
            -DDISTRO="$distro" -P "$source/tests/packaging/write_bill.cmake" ||
        { fail "$shown: CPack's values or the bill cannot be read"; continue; }
    [[ $(cat "$work/out.deb") == "$value" ]] || fail "$shown: CPack's Maintainer is $(cat "$work/out.deb")"
    grep -qxF "Upstream-Contact: $value" "$build/packaging/linux/copyright" ||
        fail "$shown: the copyright file says $(grep '^Upstream-Contact:' "$build/packaging/linux/copyright")"
    grep -qF " -- $value  " "$build/packaging/linux/changelog.Debian" ||
        fail "$shown: the changelog is signed off $(grep '^ -- ' "$build/packaging/linux/changelog.Debian")"
    bill=$("$source/tests/helpers/bill_maintainer" "$work/out.cdx.json" "$name" "$value") ||
        fail "$shown: the bill names $bill, not $name"
    "$source/tools/sbom/check" "$work/out.cdx.json" >/dev/null || fail "$shown: the bill is not valid"
    echo "accepted: $shown: Maintainer: $(cat "$work/out.deb"); the bill's $bill"
done
exit $((failures > 0))
