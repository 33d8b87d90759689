#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Linux packages: the .deb carries the program, its logo, its desktop entry, its manual page,
# changelog and machine-readable copyright file, depends on Qt Widgets, is hardened as Debian's
# own packages are and passes Debian's own checker without an error or a warning; the .tar.gz
# carries the program and the licence's text.
set -euo pipefail
. "$1"
cpack=$2
build=$3
hardening=$4 # hardened: built with the release's hardening flags, which are then checked
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$cpack" -G "DEB;TGZ" --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
deb=$(ls "$work"/*.deb)
contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/nivra ./usr/share/nivra/oi.png ./usr/share/applications/$nivra_app_id.desktop \
    ./usr/share/icons/hicolor/48x48/apps/$nivra_app_id.png ./usr/share/man/man1/nivra.1.gz \
    ./usr/share/doc/nivra/copyright ./usr/share/doc/nivra/changelog.Debian.gz ./usr/share/doc/nivra/nivra.cdx.json; do
    grep -qF " $file" <<<"$contents" || fail "$file missing from $deb"
done
dpkg-deb -x "$deb" "$work/deb"
copyright=$work/deb/usr/share/doc/nivra/copyright
head -1 "$copyright" | grep -q '^Format: .*copyright-format/1.0/$' || fail "the copyright file is not DEP-5"
grep -q '^License: GPL-3.0-or-later$' "$copyright" || fail "the copyright file names no GPL-3.0-or-later"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
grep -q 'libqt6widgets6' <<<"$depends" || fail "no dependency on libqt6widgets6"
# Qt's Wayland platform, which GNOME's and KDE's sessions start the program on.
[[ $(dpkg-deb -f "$deb" Recommends) == qt6-wayland ]] ||
    fail "the package recommends \"$(dpkg-deb -f "$deb" Recommends)\", not qt6-wayland"

# Named for the Debian release it is built on, whose libraries it depends on: 1.0-1+deb12 on
# Debian 12, 1.0-1+deb13 on 13.
version=$(dpkg-deb -f "$deb" Version)
release=$(. /etc/os-release && if [[ $ID == debian ]]; then echo "+deb$VERSION_ID"; fi)
distro=$(. /etc/os-release && echo "$ID-${VERSION_ID:-}")
[[ $version == "1.0-1$release" ]] || fail "the package's version is $version, not 1.0-1$release"
arch=$(dpkg-deb -f "$deb" Architecture)
[[ $(basename "$deb") == "nivra_${version}_$arch.deb" ]] || fail "the package is named $(basename "$deb")"

# Its bill of materials is valid CycloneDX and names each package of Depends, and no other, as
# the system's (external) at the versions Depends accepts.
sbom=$work/deb/usr/share/doc/nivra/$nivra_sbom_name
"$(dirname "$0")/../../tools/sbom/check" "$sbom" || fail "the .deb's bill of materials is not valid"
listed=$(python3 -c '
import json, sys
for c in json.load(open(sys.argv[1], encoding="utf-8"))["components"]:
    print(c["purl"], c.get("isExternal"), c.get("versionRange"), c.get("version"))' "$sbom")
expected=$(sed 's/, /\n/g' <<<"$depends" | sed -E 's/^([^ ]+) \(>= ([^)]+)\)$/\1 >=\2/' |
    while read -r package range; do
        range=${range//+/%2B} range=${range//:/%3A}
        echo "pkg:deb/debian/$package?arch=$arch&distro=$distro True vers:deb/${range:-*} None"
    done)
[[ $listed == "$expected" ]] || fail "the bill of materials lists
$listed
and not the packages of Depends:
$expected"
# Those packages' versions on the build machine are not the package's: the same build packed
# where dpkg-query reports others gives the same bytes.
mkdir "$work/other-versions" "$work/bin"
cat >"$work/bin/dpkg-query" <<'SHELL'
#!/bin/sh
case "$*" in *Version*) echo 99:0-other ;; *) exec /usr/bin/dpkg-query "$@" ;; esac
SHELL
chmod +x "$work/bin/dpkg-query"
PATH=$work/bin:$PATH "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/other-versions" >/dev/null
cmp "$deb" "$work/other-versions/$(basename "$deb")" ||
    fail "the .deb changes with the installed versions of what it depends on"

# Built with the release's hardening flags: hardening-check's verdict on the packaged program.
# Its "Fortify Source functions" line is not read: a C++ program's copies go through the
# compiler's built-ins, never through glibc's checking wrappers, and each call that glibc could
# check has a size known to be safe at compile time, so the check finds only unprotected calls.
if [[ $hardening == hardened ]]; then
    command -v hardening-check >/dev/null ||
        { echo "FAIL: hardening-check is not installed (scripts/deps test installs devscripts)"; exit 1; }
    hardening-check "$work/deb/usr/bin/nivra" >"$work/hardening" || true
    cat "$work/hardening"
    for line in 'Position Independent Executable' 'Stack protected' 'Read-only relocations' \
        'Immediate binding'; do
        grep -q "^ $line: yes" "$work/hardening" || fail "hardening-check: not \"$line: yes\""
    done
else
    echo "A build without the hardening flags: their effect is not checked"
fi

command -v lintian >/dev/null || { echo "FAIL: lintian is not installed (scripts/deps test installs it)"; exit 1; }
lintian_status=0
lintian --fail-on error,warning --display-info "$deb" >"$work/lintian" 2>&1 || lintian_status=$?
echo "lintian (status $lintian_status):"
grep -v 'running with root privileges' "$work/lintian" || true
((lintian_status == 0)) || fail "lintian reports errors or warnings"
weaker=$(grep -o ' hardening-[a-z-]*' "$work/lintian" | grep -v 'hardening-no-fortify-functions' || true)
if [[ $hardening == hardened && -n $weaker ]]; then
    fail "lintian finds the program less hardened than Debian's own packages:$weaker"
fi

# The .tar.gz is named as the README gives it: no architecture in the amd64 name.
tarball=$(ls "$work"/*.tar.gz)
expected_tarball=nivra-1.0-1$release-Linux$([[ $arch == amd64 ]] || echo "-$arch").tar.gz
[[ $(basename "$tarball") == "$expected_tarball" ]] ||
    fail "the .tar.gz is named $(basename "$tarball"), not $expected_tarball"
listing=$(tar -tzf "$tarball")
for file in bin/nivra share/nivra/oi.png share/doc/nivra/LICENSE share/doc/nivra/copyright \
    "share/doc/nivra/$nivra_sbom_name"; do
    grep -q "^[^/]*/$file\$" <<<"$listing" || fail "$file missing from $tarball"
done
tar -xzf "$tarball" -C "$work" --wildcards '*/share/doc/nivra/LICENSE'
cmp -s "$work"/*/share/doc/nivra/LICENSE "$(dirname "$0")/../../LICENSE" ||
    fail "the licence in $tarball is not the project's"
exit $((failures > 0))
