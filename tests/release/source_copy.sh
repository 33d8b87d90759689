# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the release tests: source_copy ROOT DEST puts the source of ROOT's checked-out commit
# in DEST, a fresh clone of it, or outside a git checkout (an unpacked source tarball) a copy of
# the folder without its build trees, as a newcomer gets it.
source_copy() { # ROOT DEST
    local commit
    # The commit checked out, also where .git is a file (a worktree or a submodule).
    if commit=$(git -C "$1" rev-parse --verify --quiet HEAD 2>/dev/null); then
        git clone --quiet --no-checkout "$1" "$2"
        git -C "$2" checkout --quiet --detach "$commit"
    else
        mkdir -p "$2"
        # As root, tar would keep the modes it packed; the copy is made under the caller's umask.
        tar -C "$1" --exclude='./build*' -cf - . | tar -C "$2" --no-same-permissions -xf -
    fi
}
