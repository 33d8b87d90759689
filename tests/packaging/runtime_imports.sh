#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# packaging/windows/runtime.cmake, which copies into the Windows package every DLL that its
# programs import, against a stand-in objdump: one that writes its headings in French unless
# LC_ALL=C, as binutils does under LANGUAGE=fr, gives the import, and the DLL is copied; one that
# writes them in French whatever it is told gives no import that can be read, and the install
# stops, naming the program, instead of shipping a package without its DLLs.
# Usage: runtime_imports.sh CMAKE SOURCE
set -euo pipefail
cmake=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir -p "$work/dlls" "$work/bin"
echo "a DLL" >"$work/dlls/libnivra_stand_in.dll"
cat >"$work/bin/objdump-c" <<'SH'
#!/bin/sh
[ "${LC_ALL:-}" = C ] && heading="DLL Name" || heading="Nom DLL"
printf 'The Import Tables:\n\t%s: libnivra_stand_in.dll\n' "$heading"
SH
cat >"$work/bin/objdump-fr" <<'SH'
#!/bin/sh
printf 'The Import Tables:\n\tNom DLL: libnivra_stand_in.dll\n'
SH
chmod +x "$work/bin/objdump-c" "$work/bin/objdump-fr"
install() { # OBJDUMP PREFIX: the install step on a prefix holding one program
    mkdir -p "$2/program"
    echo "a program" >"$2/program/nivra.exe"
    LANGUAGE=fr "$cmake" -DCMAKE_INSTALL_PREFIX="$2" -DPROGRAM_DIR=program -DSEARCH_DIRS="$work/dlls" \
        -DOBJDUMP="$1" -DSTRIP=true -DLICENCE_DIR=licences -P "$source/packaging/windows/runtime.cmake"
}

if ! said=$(install "$work/bin/objdump-c" "$work/read" 2>&1); then
    fail "the imports read in the C locale stop the install: $said"
elif [[ ! -f $work/read/program/libnivra_stand_in.dll ]]; then
    fail "the DLL that the program imports was not copied: $said"
else
    echo "read in the C locale: $(grep -F 'Runtime DLL' <<<"$said")"
fi
if said=$(install "$work/bin/objdump-fr" "$work/unread" 2>&1); then
    fail "no import read, and the install went on: $said"
elif ! grep -qF "No DLL that $work/unread/program/nivra.exe imports was read" <<<"$said"; then
    fail "no import read, and the install stopped for another reason: $said"
else
    echo "no import read: the install stops: $(grep -F 'No DLL' <<<"$said")"
fi
exit $((failures > 0))
