# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the cross-built Linux test programs under qemu's user-mode emulator: CTest,
# gtest_discover_tests and the smoke scripts start every target through
# CMAKE_CROSSCOMPILING_EMULATOR, here a launcher made for this build tree.
find_program(NIVRA_QEMU qemu-${CMAKE_SYSTEM_PROCESSOR})
if(NOT NIVRA_QEMU)
    message(FATAL_ERROR "The tests of a cross build run under an emulator, and none was found: "
        "for arm64, qemu-aarch64 (package qemu-user, which scripts/deps arm64 installs)")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/qemu-run.in ${CMAKE_BINARY_DIR}/qemu-run @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/qemu-run)
