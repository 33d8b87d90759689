#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The unpacked ZIP's bill of materials is valid CycloneDX, names each DLL of the folder as a file
# of one of its components, and says what the build recorded: the program and its licence, Qt's
# version, its Debian revision and each of Debian's patches, applied or left out, the third-party
# libraries compiled into Qt's DLLs, and each runtime DLL's Debian package at its installed version.
# Its VEX holds, on Qt, one entry for each CVE that the build's records tie to an applied patch of
# Debian's, as packaging/sbom's rule makes it of them; each copy of it broken in one way fails.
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
    "identifiers": [f"{c['name']}: {c.get('cpe', '-')} {c.get('purl', '-')}" for c in qt.get("components", [])],
    "vex": [f"{v['id']} {v['analysis']['state']} {' '.join(prop(v, 'nivra:debian-patch'))}"
            for v in bom.get("vulnerabilities", [])],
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

# What is wrong with a bill's VEX, a line each: where it is not what packaging/sbom's rule
# (tests/packaging/vex_rule.py holds the rule itself) makes of the build's records.
vex_faults() { # BILL
    /usr/bin/python3 - "$1" "$recorded" "$root/packaging/sbom" <<'PYTHON'
import importlib.machinery, importlib.util, json, sys
loader = importlib.machinery.SourceFileLoader("sbom", sys.argv[3])
sbom = importlib.util.module_from_spec(importlib.util.spec_from_loader("sbom", loader))
loader.exec_module(sbom)
bom = json.load(open(sys.argv[1], encoding="utf-8"))
expected = {v["id"]: v for v in sbom.qt_vulnerabilities(sys.argv[2])}
entries = bom.get("vulnerabilities", [])
def brief(v):  # enough of an entry to tell which way it differs
    return v and (v["analysis"], [a["ref"] for a in v["affects"]],
                  [p["value"] for p in v["properties"]])
for cve in sorted(expected.keys() | {v["id"] for v in entries}):
    said = [v for v in entries if v["id"] == cve]
    if said != [expected.get(cve)]:
        print(f"{cve} is said as {[brief(v) for v in said]}, not as the records show: "
              f"{brief(expected.get(cve))}")
PYTHON
}
faults=$(vex_faults "$sbom")
[[ -z $faults ]] || fail "the VEX is not what the build recorded: $faults"
# HOW each copy is broken (Python, on the bill b); an entry of a state this build has none of
# leaves its case untried.
entry() { echo "next(v for v in b['vulnerabilities'] if v['analysis']['state'] == '$1')"; }
broken=(
    "del b['vulnerabilities'][0]"
    "b['vulnerabilities'].append(b['vulnerabilities'][0])"
    "$(entry resolved)['analysis'].update(state='not_affected', justification='code_not_present')"
    "$(entry not_affected)['analysis'].update(state='resolved')"
    "$(entry resolved)['analysis'].update(state='exploitable')"
    "$(entry not_affected)['analysis'].update(justification='requires_environment')"
    "b['vulnerabilities'].append(dict(b['vulnerabilities'][0], id='CVE-1999-0001'))"
    "b['vulnerabilities'][0]['affects'] = [{'ref': b['components'][-1]['bom-ref']}]"
    "b['vulnerabilities'][0]['properties'] = []"
)
copy=$work/broken.cdx.json
for how in "${broken[@]}"; do
    status=0
    /usr/bin/python3 -c "
import json, sys
b = json.load(open(sys.argv[1], encoding='utf-8'))
try:
    $how
except StopIteration:
    sys.exit(3)
json.dump(b, open(sys.argv[2], 'w', encoding='utf-8'))" "$sbom" "$copy" || status=$?
    if ((status != 0 && status != 3)); then
        fail "the bill could not be broken with $how"
    elif ((status == 3)); then
        echo "untried, as no entry is of its state: $how"
        [[ -z ${NIVRA_WEAKER_CHECKS:-} ]] ||
            echo "the VEX check is not tried on a bill with $how: no entry of its state" \
                >>"$NIVRA_WEAKER_CHECKS"
    elif [[ -z $(vex_faults "$copy") ]]; then
        fail "a bill with $how passes the VEX check"
    else
        echo "fails with $how: $(vex_faults "$copy" | head -1)"
    fi
done
said runtime
echo "Qt's third-party libraries, as scanners match them:"
said identifiers
echo "VEX:"
said vex
exit $((failures > 0))
