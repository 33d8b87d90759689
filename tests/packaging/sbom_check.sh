#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tools/sbom/check, which the release and the package tests hold every bill of materials to: the
# bill that the build writes for the .deb passes, silently as to warnings; each broken copy of it
# fails, at the place it was broken, for its format as much as for its shape, and for a component
# that gives neither a CPE nor a package URL; and where a format of the schema cannot be checked,
# because jsonschema's checker of it is missing, the good bill fails too, naming that format.
# Usage: sbom_check.sh CMAKE SOURCE BUILD PROGRAM
set -euo pipefail
cmake=$1 source=$2 build=$3 program=$4
check=$source/tools/sbom/check
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

good=$work/good.cdx.json
"$cmake" -DBUILD="$build" -DOUT="$good" -DPROGRAM="$program" -DARCH="$(dpkg --print-architecture)" \
    -DDISTRO="$(. /etc/os-release && echo "$ID-${VERSION_ID:-}")" -P "$source/tests/packaging/write_bill.cmake"
if ! "$check" "$good" >"$work/out" 2>"$work/err"; then
    fail "the build's bill does not pass: $(cat "$work/out" "$work/err")"
elif [[ -s $work/err ]]; then
    fail "the check of the build's bill warns: $(cat "$work/err")"
else
    cat "$work/out"
fi

# WHERE it is broken (its path in the bill), then HOW (Python, on the bill b).
broken=(
    /metadata/timestamp "b['metadata']['timestamp'] = 'not a date'"
    /metadata/timestamp "b['metadata']['timestamp'] = '2024-10-22T00:00:00'" # no time zone
    /metadata/timestamp "b['metadata']['timestamp'] = '2024-02-30T00:00:00Z'"
    /metadata/timestamp "b['metadata']['timestamp'] = '2024-10-22'"
    /metadata/authors/0/email "b['metadata']['authors'][0]['email'] = 'not an e-mail'"
    /metadata/supplier/contact/0/email "b['metadata']['supplier']['contact'][0]['email'] = 'jo.example.org'"
    /metadata/authors/0/email "b['metadata']['authors'][0]['email'] = '<>@ @'"
    /metadata/authors/0/email "b['metadata']['authors'][0]['email'] = 'jo@'"
    /metadata/authors/0/email "b['metadata']['authors'][0]['email'] = '@example.org'"
    /metadata/authors/0/email "b['metadata']['authors'][0]['email'] = 'jo@exa mple.org'"
    /metadata/component/externalReferences/0/url "b['metadata']['component']['externalReferences'][0]['url'] = 'https://exa mple.org/'"
    /metadata/component/externalReferences/0/url "b['metadata']['component']['externalReferences'][0]['url'] = 'https://[example.org/'"
    /bomFormat "b['bomFormat'] = 'SPDX'"
    /metadata/authors/0/phone "b['metadata']['authors'][0]['phone'] = 0"
    /components/0 "del b['components'][0]['name']"
    # A range of the system's versions, or the one version the package carries: never both.
    /components/0 "b['components'][0]['version'] = '2.36-9'"
    /components/0 "b['components'][0]['isExternal'] = False"
    # Nothing that scanners could match it by: not on its own, nor inside another component.
    /components/0 "del b['components'][0]['purl']"
    /components/0/components/0 "b['components'][0]['components'] = [{'type': 'library', 'name': 'bundled'}]"
)
for ((i = 0; i < ${#broken[@]}; i += 2)); do
    where=${broken[i]} how=${broken[i + 1]}
    python3 -c "
import json, sys
b = json.load(open(sys.argv[1], encoding='utf-8'))
$how
json.dump(b, open(sys.argv[2], 'w', encoding='utf-8'))" "$good" "$work/broken.cdx.json"
    if "$check" "$work/broken.cdx.json" >"$work/out" 2>&1; then
        fail "a bill with $how passes"
    elif ! grep -q "^  at $where: " "$work/out"; then
        fail "a bill with $how fails, but not at $where: $(cat "$work/out")"
    else
        echo "fails with $how: $(grep "^  at $where: " "$work/out")"
    fi
done

# Every address that the maintainer's rule accepts in tests/packaging/maintainer.sh, the
# placeholder's, and one with letters outside ASCII, which the schema's idn-email allows.
for address in jo@example.org jo@nivra-test.example maintainer-not-set@example.invalid \
    '"jo smith"@example.org' jö@exämple.org; do
    python3 -c "
import json, sys
b = json.load(open(sys.argv[1], encoding='utf-8'))
b['metadata']['authors'][0]['email'] = sys.argv[3]
json.dump(b, open(sys.argv[2], 'w', encoding='utf-8'))" "$good" "$work/address.cdx.json" "$address"
    "$check" "$work/address.cdx.json" >"$work/out" 2>&1 ||
        fail "a bill whose author's address is $address fails: $(cat "$work/out")"
done

# MODULES hidden from jsonschema, then the format that can no longer be checked.
hidden=(
    rfc3987 iri-reference
    "rfc3339_validator pyrfc3339" date-time
)
for ((i = 0; i < ${#hidden[@]}; i += 2)); do
    mkdir "$work/hidden"
    for module in ${hidden[i]}; do
        echo "raise ImportError('$module is hidden by the test')" >"$work/hidden/$module.py"
    done
    if PYTHONPATH=$work/hidden "$check" "$good" >"$work/out" 2>&1; then
        fail "the bill passes without $(sed 's/ / and /g' <<<"${hidden[i]}")"
    elif ! grep -q "cannot be checked.* ${hidden[i + 1]}: " "$work/out"; then
        fail "without ${hidden[i]}, the check says: $(cat "$work/out")"
    else
        echo "without ${hidden[i]}: $(cat "$work/out")"
    fi
    rm -r "$work/hidden"
done
exit $((failures > 0))
