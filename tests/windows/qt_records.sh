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
records=(debian-patches-applied debian-patches-left-out debian-patches-files debian-patches-cves)
reviewed=$(cd "$(dirname "$0")" && pwd)/qt_records/$version
if [[ ! -d $reviewed ]]; then
    # What the new upload changed, against the last version reviewed of the same Qt (or of any),
    # is what to read through.
    folder=$(dirname "$reviewed")
    versions=$(find "$folder" -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort -V)
    last=$(grep -F "${version%%[+-]*}" <<<"$versions" | tail -n 1 || true)
    last=${last:-$(tail -n 1 <<<"$versions")}
    for record in "${records[@]}"; do
        diff -u --label "$last/$record" --label "$version/$record" \
            "$folder/$last/$record" "$recorded/$record" || true
    done
    echo "FAIL: no reviewed records for Qt's Debian source $version. Read what changed since" \
        "$last, above (CONTRIBUTING.md, \"The Windows libraries\", says what to look for), then:"
    printf '  mkdir %q\n' "$reviewed"
    for record in "${records[@]}"; do printf '  cp %q %q\n' "$recorded/$record" "$reviewed/"; done
    exit 1
fi
failures=0
for record in "${records[@]}"; do
    if diff -u "$reviewed/$record" "$recorded/$record"; then
        echo "$record: as reviewed for $version ($(wc -l <"$recorded/$record") lines)"
    else
        echo "FAIL: $record of the Windows Qt is not as reviewed for $version, above"
        failures=$((failures + 1))
    fi
done
exit $((failures > 0))
