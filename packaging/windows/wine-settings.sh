# SPDX-License-Identifier: GPL-3.0-or-later
# Wine's settings for the project's Windows programs, sourced (by sh or bash) by everything that
# runs them: the prefix, made once and by default in the user's cache folder (WINEPREFIX, when
# set, chooses another), no debug output, and no prompts to install Mono or Gecko.
export WINEPREFIX="${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/nivra/wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
