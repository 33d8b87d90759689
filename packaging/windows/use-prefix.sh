# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that build for Windows: installs what that build needs and exports
# NIVRA_WINDOWS_PREFIX, the Windows libraries in the user's cache folder (build-prefix builds
# them there the first time, which takes a while).
nivra_windows=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$nivra_windows/../../scripts/deps" windows
NIVRA_WINDOWS_PREFIX=$("$nivra_windows/build-prefix")
export NIVRA_WINDOWS_PREFIX
