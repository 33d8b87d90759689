#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed tree, moved to another prefix (under a folder whose name is not valid UTF-8) and
# started from an unrelated folder, finds and shows its logo; its desktop entry and metainfo
# validate, strictly, and name the build's home page.
set -euo pipefail
. "$1"
cmake=$2
build=$3
probe=$4
. "$(dirname "$0")/../helpers/program_command.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cmake" --install "$build" --prefix "$work/first" >/dev/null
moved=$work/$'caf\xe9'/moved
mkdir "$(dirname "$moved")"
mv "$work/first" "$moved"
metainfo=$moved/share/metainfo/$nivra_app_id.metainfo.xml
desktop-file-validate "$moved/share/applications/$nivra_app_id.desktop"
appstreamcli validate --no-net --pedantic "$metainfo"
grep -qF "<url type=\"homepage\">$nivra_author_page_url</url>" "$metainfo" ||
    { echo "FAIL: the metainfo does not give the home page $nivra_author_page_url"; exit 1; }

mkdir "$work/elsewhere" && cd "$work/elsewhere"
program_command "$moved/bin/nivra"
status=0
"$probe" "$nivra_title" "${program[@]}" >"$work/out" 2>"$work/err" || status=$?
cat "$work/out"
[[ $status -eq 0 ]] || { echo "FAIL: the installed program did not run"; cat "$work/err"; exit 1; }
if grep -q '^Error loading image: ' "$work/out"; then
    echo "FAIL: the moved tree did not find its logo"
    exit 1
fi
# With the logo shown and the desktop's default font, the window keeps its size once settled.
grep -q "width=$nivra_width height=$nivra_height " "$work/out" ||
    { echo "FAIL: with its logo the window is not ${nivra_width}x$nivra_height"; exit 1; }
