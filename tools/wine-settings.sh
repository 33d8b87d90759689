# SPDX-License-Identifier: GPL-3.0-or-later
# Wine's settings for the project's Windows programs, sourced (by sh or bash) by everything that
# runs them, after a build tree's program_values.sh: the tests' own fonts, whatever the machine
# has installed; the prefix, made once under those fonts and by default in the user's cache
# folder (WINEPREFIX, when set, chooses another); no debug output, and no prompts to install Mono
# or Gecko. A prefix keeps what Wine saw of the fonts when it was made, hence one for each list.
export FONTCONFIG_FILE="$nivra_test_fonts"
export WINEPREFIX="${WINEPREFIX:-$nivra_cache_folder/wine-fonts-$nivra_test_fonts_key}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
