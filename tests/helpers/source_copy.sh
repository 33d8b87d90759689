# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the release tests: source_copy ROOT DEST puts in DEST a fresh clone of ROOT's
# checked-out commit, as a maintainer's checkout has it (also where ROOT's .git is a file: a
# worktree or a submodule). release_maintainer is the maintainer their releases name, as hard as
# a real one comes (a name in quotes, as Debian quotes one with a comma, that holds quotes, a
# semicolon, a backslash and a letter outside ASCII), and release_maintainer_name the name their
# bills of materials give for it: the quoted string's text.
release_maintainer='"Müller, Jo \"JJ\"; O\\Brien" <jo@nivra-test.example>'
release_maintainer_name='Müller, Jo "JJ"; O\Brien'
source_copy() { # ROOT DEST
    local commit
    commit=$(git -C "$1" rev-parse --verify HEAD)
    git clone --quiet --no-checkout "$1" "$2"
    git -C "$2" checkout --quiet --detach "$commit"
}
