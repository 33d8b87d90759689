#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the Windows Qt's build recorded of Debian's patches (those applied and those left out, the
# files each changes, the CVEs each fixes), which its licence notes and its bill of materials are
# made from, is what was reviewed for its Debian source version, in qt_records/VERSION: a change
# in how build-prefix reads the patches shows here, and a new upload of Qt fails until its own
# records have been reviewed and added. Needs BUILD (the configured Windows build tree).
set -euo pipefail
prefix=$(sed -n 's/^NIVRA_WINDOWS_PREFIX:[A-Z]*=//p' "$BUILD/CMakeCache.txt")
recorded=$prefix/share/licenses/qt6-base
version=$(cat "$recorded/debian-source-version")
reviewed=$(cd "$(dirname "$0")" && pwd)/qt_records/$version
if [[ ! -d $reviewed ]]; then
    echo "FAIL: no reviewed records for Qt's Debian source $version: review the prefix's" \
        "$recorded/debian-patches-{applied,left-out,files,cves} and copy them into $reviewed"
    exit 1
fi
failures=0
for record in debian-patches-applied debian-patches-left-out debian-patches-files debian-patches-cves; do
    if diff -u "$reviewed/$record" "$recorded/$record"; then
        echo "$record: as reviewed for $version ($(wc -l <"$recorded/$record") lines)"
    else
        echo "FAIL: $record of the Windows Qt is not as reviewed for $version, above"
        failures=$((failures + 1))
    fi
done
exit $((failures > 0))
