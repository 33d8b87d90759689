# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-compiles for 64-bit ARM Linux (Debian's arm64, which the Raspberry Pi 3 and later run on
# a 64-bit system) with the release's own cross compiler, against its arm64 Qt installed beside
# the build machine's (multiarch; scripts/deps arm64 installs both). The test programs run under
# qemu's user-mode emulator (cmake/qemu.cmake).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(NIVRA_DEBIAN_ARCH arm64) # the release's flags and the .deb are those of this architecture

set(triple aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${triple}-gcc)
set(CMAKE_CXX_COMPILER ${triple}-g++)

# No root path: multiarch is what picks the target's libraries, headers and packages. CMake
# takes the library architecture (aarch64-linux-gnu) from the compiler and searches its folders,
# /usr/lib/aarch64-linux-gnu/cmake for Qt's packages among them, and not the build machine's.
# Programs (moc, rcc, uic) are the build machine's, from its own Qt of the same version.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${triple}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake)
