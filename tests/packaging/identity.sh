#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The product's identity as the release reads it (tools/identity.sh on cmake/identity.cmake,
# without a build): what this build's program_values.sh holds, value for value; in copies of the
# file with one value changed, that value as written, quotes, spaces, dollars and backslashes
# included, and the values made from it; and a value that is empty or holds a line break,
# refused in one line that names it.
# Usage: identity.sh SOURCE VALUES   (VALUES: this build's program_values.sh)
set -euo pipefail
source=$1 values=$2
. "$source/tools/identity.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
names=(name version description display_name vendor release_date licence app_id window_title
    source_name sbom_name windows_package)

# program_values.sh's name, then the identity's.
built=(version version title window_title display_name display_name vendor vendor
    windows_package windows_package app_id app_id sbom_name sbom_name)
identity_values "$source" "${names[@]}" || { echo "FAIL: $identity_failure"; exit 1; }
for ((i = 0; i < ${#built[@]}; i += 2)); do
    in_build=$(. "$values" && name=nivra_${built[i]} && echo "${!name}")
    name=nivra_${built[i + 1]}
    [[ ${!name} == "$in_build" ]] ||
        fail "${built[i + 1]} is \"${!name}\" for the release, \"$in_build\" in the build"
done

with_value() { # VARIABLE VALUE: $work/copy/cmake/identity.cmake, with VARIABLE set to VALUE as is
    mkdir -p "$work/copy/cmake"
    variable=$1 value=$2 awk '$0 ~ "^set\\(" ENVIRON["variable"] " " {
        print "set(" ENVIRON["variable"] " [==[" ENVIRON["value"] "]==])"; next } { print }' \
        "$source/cmake/identity.cmake" >"$work/copy/cmake/identity.cmake"
}
odd=' "NIVRA-1" O'\''Brien'\''s $HOME `id` $(id) ; a\b\n, '
# VARIABLE, its VALUE, then a NAME the release reads and what it must read for it.
accepted=(
    NIVRA_DISPLAY_NAME "$odd" display_name "$odd"
    NIVRA_DISPLAY_NAME "$odd" window_title "$odd V$nivra_version by $nivra_vendor"
    NIVRA_VERSION 2.5 source_name "$nivra_name-2.5"
    NIVRA_VERSION 2.5 windows_package "$nivra_name-2.5-win64"
)
for ((i = 0; i < ${#accepted[@]}; i += 4)); do
    set -- "${accepted[@]:i:4}"
    with_value "$1" "$2"
    name=nivra_$3
    if ! identity_values "$work/copy" "${names[@]}"; then
        fail "$1 as \"$2\": $identity_failure"
    elif [[ ${!name} != "$4" ]]; then
        fail "$1 as \"$2\": $3 is \"${!name}\", not \"$4\""
    fi
done
# VARIABLE, its VALUE, then the failure.
refused=(
    NIVRA_VERSION "" "cmake/identity.cmake defines no NIVRA_VERSION"
    NIVRA_SBOM_NAME "" "cmake/identity.cmake defines no NIVRA_SBOM_NAME"
    NIVRA_VENDOR $'QX7RVB\nversion=2.0'
    "cmake -P cmake/identity.cmake failed: NIVRA_VENDOR holds a line break"
)
for ((i = 0; i < ${#refused[@]}; i += 3)); do
    set -- "${refused[@]:i:3}"
    with_value "$1" "$2"
    if identity_values "$work/copy" "${names[@]}"; then
        fail "$1 as \"$2\" is read, not refused"
    elif [[ $identity_failure != "$3" ]]; then
        fail "$1 as \"$2\": \"$identity_failure\", not \"$3\""
    fi
done
((failures == 0)) || exit 1
echo "the identity: the build's $((${#built[@]} / 2)) values," \
    "$((${#accepted[@]} / 4)) read as written, $((${#refused[@]} / 3)) refused"
