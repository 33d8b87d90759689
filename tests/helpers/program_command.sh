# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the smoke scripts, after `probe` where they use one: checks that the probe and the
# emulator's launcher are there, and gives the command that starts a program of this build.
# NIVRA_LAUNCHER, when set, is the launcher that a cross build's CMake wrote for its emulator.
if [[ -n ${probe:-} && ! -x $probe ]]; then
    echo "FAIL: there is no window probe at $probe (the normal build makes it:" \
        "cmake --workflow --preset normal)"
    exit 1
fi
if [[ -n ${NIVRA_LAUNCHER:-} && ! -x $NIVRA_LAUNCHER ]]; then
    echo "FAIL: the emulator's launcher $NIVRA_LAUNCHER is not there (the build tree writes it)"
    exit 1
fi
program_command() { # PROGRAM: sets `program`, the command that starts PROGRAM
    program=(${NIVRA_LAUNCHER:+"$NIVRA_LAUNCHER"} "$1")
}
