# SPDX-License-Identifier: GPL-3.0-or-later
# Where the Windows libraries and the tests' Wine prefix are kept, in the user's cache folder:
# sourced (by sh or bash) by build-prefix and by each build tree's program_values.sh.
nivra_cache_folder="${XDG_CACHE_HOME:-$HOME/.cache}/nivra"
