#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows bill's VEX rule, as packaging/sbom has it, on a made-up record of a Qt build: a CVE
# whose fix changes a file that the build compiled is resolved; one whose fix changes only files
# the build never read is not_affected, as code not present; one that only a patch's header
# names, a patch that is not said to fix it, is in_triage, never either of those.
# Usage: vex_rule.py SOURCE
import importlib.machinery
import importlib.util
import pathlib
import sys
import tempfile

path = str(pathlib.Path(sys.argv[1], "packaging", "sbom"))
loader = importlib.machinery.SourceFileLoader("sbom", path)
sbom = importlib.util.module_from_spec(importlib.util.spec_from_loader("sbom", loader))
loader.exec_module(sbom)

RECORD = {
    "compiled-files": [sbom.QT_OWN_SOURCE, "src/gui/image/qpnghandler.cpp"],
    "debian-patches-files": [
        "cve-2030-0001.diff src/gui/image/qpnghandler.cpp",
        "odbc-overflow.diff src/plugins/sqldrivers/odbc/qsql_odbc.cpp",
        "png-regression.diff src/gui/image/qpnghandler.cpp",
    ],
    "debian-patches-cves": [
        "cve-2030-0001.diff CVE-2030-0001 file-name",
        "odbc-overflow.diff CVE-2030-0002 changelog",
        # "Fixes a regression of the fix for CVE-2030-0003", which another upload made.
        "png-regression.diff CVE-2030-0003 header",
    ],
}
EXPECTED = {  # CVE: state, justification, the patches named
    "CVE-2030-0001": ("resolved", None, ["cve-2030-0001.diff"]),
    "CVE-2030-0002": ("not_affected", "code_not_present", ["odbc-overflow.diff"]),
    "CVE-2030-0003": ("in_triage", None, ["png-regression.diff"]),
}

with tempfile.TemporaryDirectory() as record:
    for name, lines in RECORD.items():
        pathlib.Path(record, name).write_text("".join(line + "\n" for line in lines))
    found = {v["id"]: (v["analysis"]["state"], v["analysis"].get("justification"),
                       [p["value"] for p in v["properties"]])
             for v in sbom.qt_vulnerabilities(record)}
failures = 0
for cve in sorted(EXPECTED.keys() | found.keys()):
    if found.get(cve) != EXPECTED.get(cve):
        print(f"FAIL: {cve} is {found.get(cve)}, not {EXPECTED.get(cve)}")
        failures += 1
    else:
        print(f"{cve}: {' '.join(map(str, found[cve]))}")
sys.exit(failures > 0)
