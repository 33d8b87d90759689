#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The .deb carries the program, its logo and its desktop entry, and depends on Qt Widgets.
set -euo pipefail
. "$1"
cpack=$2
build=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
deb=$(ls "$work"/*.deb)
contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/nivra ./usr/share/nivra/oi.png ./usr/share/applications/$nivra_app_id.desktop \
    ./usr/share/icons/hicolor/48x48/apps/$nivra_app_id.png; do
    grep -qF " $file" <<<"$contents" || { echo "FAIL: $file missing from $deb"; exit 1; }
done
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
grep -q 'libqt6widgets6' <<<"$depends" || { echo "FAIL: no dependency on libqt6widgets6"; exit 1; }
