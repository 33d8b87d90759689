#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The unpacked ZIP carries the licences of all it ships: the program's GPL, Qt's LGPL and GPL
# texts, an attribution with its licence files for each third-party library compiled into Qt's
# DLLs (those the Qt build recorded), the Debian copyright file of each runtime DLL from the
# build machine's packages (the GCC Runtime Library Exception, winpthreads' notices), and the
# note that names Qt's exact source and how to use another Qt.
. "$(dirname "$0")/package.sh"
root=$(cd "$(dirname "$0")/../.." && pwd)
folder=$(unpack_zip)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
licences=$folder/licences

cmp -s "$folder/LICENSE.txt" "$root/LICENSE" || fail "LICENSE.txt is not the program's licence"
for text in qt6-base/LICENSES/LGPL-3.0-only.txt qt6-base/LICENSES/GPL-3.0-only.txt README.txt copyright.txt; do
    [[ -s $licences/$text ]] || fail "no licences/$text"
done
grep -q 'GNU LESSER GENERAL PUBLIC LICENSE' "$licences/qt6-base/LICENSES/LGPL-3.0-only.txt" ||
    fail "LGPL-3.0-only.txt is not the LGPL"
# Each third-party library compiled into Qt's DLLs, as the Qt build recorded it (its attribution
# and licence files, which build-prefix keeps in the prefix), is shipped with the same files.
prefix=$(sed -n 's/^NIVRA_WINDOWS_PREFIX:[A-Z]*=//p' "$BUILD/CMakeCache.txt")
recorded=$prefix/share/licenses/qt6-base
files() { (cd "$1" 2>/dev/null && find . -type f | LC_ALL=C sort); }
libraries=0
for attribution in "$recorded"/3rdparty/*/; do
    [[ -d $attribution ]] || continue
    libraries=$((libraries + 1))
    library=$(basename "$attribution")
    [[ $(files "$attribution") == "$(files "$licences/qt6-base/3rdparty/$library")" ]] ||
        fail "the package does not carry the attribution and licences of $library as Qt's build recorded them"
done
((libraries > 0)) || fail "the Windows Qt in $prefix records no third-party library"
# Each DLL that is not Qt's comes from a Debian package, whose copyright file is carried.
grep -qs 'GCC RUNTIME LIBRARY EXCEPTION' "$licences"/*.copyright.txt ||
    fail "no licence of the GCC runtime with its Runtime Library Exception"
grep -qs 'winpthreads' "$licences"/*.copyright.txt || fail "no notice of winpthreads"
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    [[ -f $folder/$dll ]] || fail "$dll is not in the package"
done
readme=$(tr -d '\r' <"$licences/README.txt")
grep -qE 'Qt 6\.[0-9]+\.[0-9]+ by The Qt Company' <<<"$readme" || fail "licences/README.txt names no Qt version"
for said in 'apt-get source qt6-base=' 'Replacing Qt' 'GCC Runtime Library Exception'; do
    grep -qF "$said" <<<"$readme" || fail "licences/README.txt does not say \"$said\""
done
# Debian's patches that the Windows Qt was built with, as the prefix recorded them, each named.
applied=$recorded/debian-patches-applied
[[ -s $applied ]] || fail "the Windows Qt in $prefix records no Debian patch applied"
while IFS= read -r patch; do
    grep -qxF "  $patch" <<<"$readme" || fail "licences/README.txt does not list the patch $patch"
done <"$applied"
find "$licences" -type f -printf '%P\n' | sort | sed 's/^/  /'
exit $((failures > 0))
