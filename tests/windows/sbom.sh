#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The unpacked ZIP's bill of materials is valid CycloneDX, names each DLL of the folder as a file
# of one of its components, and says what the build recorded: the program and its licence, Qt's
# version, its Debian revision and each of Debian's patches, applied or left out, the third-party
# libraries compiled into Qt's DLLs, and each runtime DLL's Debian package at its installed version.
. "$(dirname "$0")/package.sh"
root=$(cd "$(dirname "$0")/../.." && pwd)
folder=$(unpack_zip)
sbom=$folder/$nivra_sbom_name
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mapfile -t dlls < <(cd "$folder" && find . -name '*.dll' -printf '%P\n' | sort)
((${#dlls[@]} > 0)) || fail "no DLL in the package"
"$root/tools/sbom/check" "$sbom" "${dlls[@]}" || fail "the bill of materials is not valid, or misses a DLL"

prefix=$(sed -n 's/^NIVRA_WINDOWS_PREFIX:[A-Z]*=//p' "$BUILD/CMakeCache.txt")
compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' "$BUILD"/CMakeFiles/*/CMakeCXXCompiler.cmake)
qt_version=$(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' "$prefix/lib/cmake/Qt6/Qt6ConfigVersionImpl.cmake")
recorded=$prefix/share/licenses/qt6-base
# What the bill says, a line each, to hold against what the build recorded.
said() { # WHAT
    /usr/bin/python3 - "$sbom" "$1" <<'PYTHON'
import json, sys
bom = json.load(open(sys.argv[1], encoding="utf-8"))
qt = next((c for c in bom["components"] if c["name"] == "qt6-base"), {})
def prop(c, name):
    return [p["value"] for p in c.get("properties", []) if p["name"] == name]
def licence(c):
    return (c.get("licenses") or [{}])[0].get("expression")
program = bom["metadata"]["component"]
lines = {
    "program": [f"{program['name']} {program.get('version')} {licence(program)}"],
    "qt": [f"{qt.get('version')} {' '.join(prop(qt, 'nivra:debian-source-version'))}"],
    "applied": [p["diff"]["url"].removeprefix("debian/patches/") for p in qt.get("pedigree", {}).get("patches", [])],
    "left_out": prop(qt, "nivra:debian-patch-left-out"),
    "bundled": [c["name"] for c in qt.get("components", [])],
    "runtime": [f"{c['name']} {c.get('version')} {licence(c)}" for c in bom["components"] if c is not qt],
}[sys.argv[2]]
print("\n".join(lines))
PYTHON
}
[[ $(said program) == "nivra 1.0 GPL-3.0-or-later" ]] || fail "the program is given as $(said program)"
[[ $(said qt) == "$qt_version $(cat "$recorded/debian-source-version")" ]] ||
    fail "Qt is given as $(said qt), not $qt_version $(cat "$recorded/debian-source-version")"
[[ $(said applied) == "$(cat "$recorded/debian-patches-applied")" ]] ||
    fail "the patches applied to Qt are not those the build recorded"
[[ $(said left_out) == "$(cat "$recorded/debian-patches-left-out")" ]] ||
    fail "the patches left out of Qt are not those the build recorded"
for attribution in $(find "$recorded/3rdparty" -name qt_attribution.json); do
    # Read as Qt's own tools read them, which let a raw control character inside a string pass.
    name=$(/usr/bin/python3 -c '
import json, sys
attribution = json.loads(open(sys.argv[1], encoding="utf-8").read(), strict=False)
print((attribution if isinstance(attribution, list) else [attribution])[0]["Name"])' "$attribution")
    grep -qxF "$name" <<<"$(said bundled)" || fail "the third-party library $name compiled into Qt is not named"
done
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libssp-0.dll libwinpthread-1.dll; do
    [[ -f $folder/$dll ]] || continue
    owner=$(dpkg-query -S "$(realpath "$("$compiler" -print-file-name="$dll")")" | cut -d: -f1)
    grep -q "^$owner $(dpkg-query -W -f='${Version}' "$owner") [A-Z]" <<<"$(said runtime)" ||
        fail "$dll's package $owner is not named at its version, with its licence"
done
said runtime
exit $((failures > 0))
