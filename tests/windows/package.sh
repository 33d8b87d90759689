# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the Windows package tests: makes the package with CPack into a scratch folder.
# Needs CPACK and BUILD (the configured Windows build tree) in the environment.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$BUILD/program_values.sh"
title=$nivra_title
. "$(dirname "${BASH_SOURCE[0]}")/../../packaging/windows/wine-settings.sh"

make_package() { # GENERATOR -> path of the package file
    "$CPACK" -G "$1" --config "$BUILD/CPackConfig.cmake" -B "$work/cpack" >/dev/null
    ls "$work/cpack"/*-win64.* | grep -i "\.$2\$"
}

# Unpacks the ZIP into $work/unpacked and prints the program's folder.
unpack_zip() {
    local zip
    zip=$(make_package ZIP zip)
    mkdir -p "$work/unpacked"
    (cd "$work/unpacked" && cmake -E tar xf "$zip")
    ls -d "$work/unpacked"/*/
}
