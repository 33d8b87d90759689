#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows bill's VEX rule, as packaging/sbom has it, on a made-up record of a Qt build: a CVE
# whose fix changes a file that the build compiled is resolved; one whose fixes change only files
# the build never read is not_affected, as code not present, whatever other patches' headers say
# of it; one that only a patch's header names, a patch that is not said to fix it, is in_triage,
# never either of those; and a fix that changed no file stops the bill.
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

COMPILED = "src/gui/image/qpnghandler.cpp"
NEVER_READ = "src/plugins/sqldrivers/odbc/qsql_odbc.cpp"
RECORD = {
    "compiled-files": [sbom.QT_OWN_SOURCE, COMPILED],
    "debian-patches-files": [
        f"cve-2030-0001.diff {COMPILED}",
        f"odbc-overflow.diff {NEVER_READ}",
        f"png-regression.diff {COMPILED}",
        f"cve-2030-0004.diff {NEVER_READ}",
        f"cve-2030-0005-1.diff {NEVER_READ}",
        f"cve-2030-0005-2.diff {COMPILED}",
    ],
    "debian-patches-cves": [
        # Named in its fix's file name and header, as Debian's fixes mostly are.
        "cve-2030-0001.diff CVE-2030-0001 file-name",
        "cve-2030-0001.diff CVE-2030-0001 header",
        "odbc-overflow.diff CVE-2030-0002 changelog",
        # "Fixes a regression of the fix for CVE-2030-0003", which another upload made.
        "png-regression.diff CVE-2030-0003 header",
        # The same header names these too, in a patch that changes a compiled file.
        "cve-2030-0004.diff CVE-2030-0004 file-name",
        "png-regression.diff CVE-2030-0004 header",
        "cve-2030-0005-1.diff CVE-2030-0005 file-name",
        "cve-2030-0005-2.diff CVE-2030-0005 file-name",
        "png-regression.diff CVE-2030-0005 header",
    ],
}
EXPECTED = {  # CVE: state, justification, the patches named, the files the detail names
    "CVE-2030-0001": ("resolved", None, ["cve-2030-0001.diff"], [COMPILED]),
    "CVE-2030-0002": ("not_affected", "code_not_present", ["odbc-overflow.diff"], [NEVER_READ]),
    "CVE-2030-0003": ("in_triage", None, ["png-regression.diff"], []),
    "CVE-2030-0004": ("not_affected", "code_not_present", ["cve-2030-0004.diff"], [NEVER_READ]),
    "CVE-2030-0005": ("resolved", None, ["cve-2030-0005-1.diff", "cve-2030-0005-2.diff"],
                      [COMPILED]),
}


def vulnerabilities(record):
    with tempfile.TemporaryDirectory() as folder:
        for name, lines in record.items():
            pathlib.Path(folder, name).write_text("".join(line + "\n" for line in lines))
        return list(sbom.qt_vulnerabilities(folder))


found = {}
for v in vulnerabilities(RECORD):
    detail = v["analysis"]["detail"]
    found[v["id"]] = (v["analysis"]["state"], v["analysis"].get("justification"),
                      [p["value"] for p in v["properties"]],
                      [file for file in (COMPILED, NEVER_READ) if file in detail])
failures = 0
for cve in sorted(EXPECTED.keys() | found.keys()):
    if found.get(cve) != EXPECTED.get(cve):
        print(f"FAIL: {cve} is {found.get(cve)}, not {EXPECTED.get(cve)}")
        failures += 1
    else:
        print(f"{cve}: {' '.join(map(str, found[cve]))}")

# A fix that changed no file, as the build recorded it, is no record to say anything from.
unchanged = dict(RECORD, **{"debian-patches-files": RECORD["debian-patches-files"][1:]})
try:
    vulnerabilities(unchanged)
    print("FAIL: a fix that changed no file, cve-2030-0001.diff, gives a bill")
    failures += 1
except SystemExit as stop:
    print(f"a fix that changed no file: {stop}")
sys.exit(failures > 0)
