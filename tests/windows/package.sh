# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the Windows package tests: the packages that the windows_packages test made with
# CPack, once for all of them, and a scratch folder. Needs BUILD (the configured Windows build
# tree) in the environment.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$BUILD/program_values.sh"
title=$nivra_title
. "$(dirname "${BASH_SOURCE[0]}")/../../tools/wine-settings.sh"
packages=$BUILD/test-packages

package_file() { # EXTENSION -> path of the package file, named as the README gives it
    [[ $nivra_windows_package == nivra-1.0-win64 ]] ||
        { echo "FAIL: the Windows packages are named $nivra_windows_package, not nivra-1.0-win64" >&2; exit 1; }
    local file=$packages/$nivra_windows_package.$1
    [[ -f $file ]] || { echo "FAIL: no package $file (the windows_packages test makes it)" >&2; exit 1; }
    echo "$file"
}

# Unpacks the ZIP into $work/unpacked and prints the program's folder.
unpack_zip() {
    local zip
    zip=$(package_file zip)
    mkdir -p "$work/unpacked"
    (cd "$work/unpacked" && cmake -E tar xf "$zip")
    ls -d "$work/unpacked"/*/
}

# The window probe, built for this machine by the normal build, which starts and watches nivra.
window_probe() { # PATH
    [[ -x $1 ]] || {
        echo "FAIL: no window probe at '$1': the normal build makes it (cmake --workflow --preset normal)" >&2
        exit 1
    }
    echo "$1"
}
