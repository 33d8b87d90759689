# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (posix thread model, which Qt's
# std::thread use needs). NIVRA_WINDOWS_PREFIX is the folder that packaging/windows/build-prefix fills
# with Qt and GoogleTest built for the same target.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
# Hardened as far as Debian's mingw-w64 goes, for the program and for Qt's DLLs, which are built
# with this file too: the stack protector, fortified string and stdio functions (level 2,
# mingw-w64's highest; both come from GCC's libssp-0.dll, shipped beside the program, where the
# release's mingw-w64 does not link them in itself, as Debian 13's does),
# control-flow protection, and, said here rather than left to the linker's defaults, address
# space randomisation above 4 GB and no execution from data pages. No stack-clash protection:
# Windows programs already touch each page of a large stack frame (___chkstk_ms), and GCC 12
# stops with an internal error on such frames when asked for it. No link time in the PE
# headers, so that the same sources link to the same bytes.
set(hardening "-fstack-protector-strong -D_FORTIFY_SOURCE=2 -fcf-protection")
set(CMAKE_C_FLAGS_INIT "${hardening}")
set(CMAKE_CXX_FLAGS_INIT "${hardening}")
foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT
        "-Wl,--no-insert-timestamp -Wl,--dynamicbase -Wl,--high-entropy-va -Wl,--nxcompat")
endforeach()

# Toolchain files run once for every try_compile project too: hand the prefix on to them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES NIVRA_WINDOWS_PREFIX)
if(NOT NIVRA_WINDOWS_PREFIX AND DEFINED ENV{NIVRA_WINDOWS_PREFIX})
    set(NIVRA_WINDOWS_PREFIX "$ENV{NIVRA_WINDOWS_PREFIX}")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${triple} ${NIVRA_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER) # moc, rcc and uic are the build machine's
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Qt's build tools come from the build machine's own Qt, which has the same version.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

if(NIVRA_WINDOWS_PREFIX)
    set(ENV{PKG_CONFIG_LIBDIR} "${NIVRA_WINDOWS_PREFIX}/lib/pkgconfig")
    set(ENV{PKG_CONFIG_PATH} "")
endif()

# Where mingw's own runtime DLLs (libstdc++, libgcc_s, libwinpthread) are, for the package and
# for running the tests.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
    OUTPUT_VARIABLE libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(compiler_runtime_dir "${libstdcxx}" DIRECTORY)
set(NIVRA_MINGW_RUNTIME_DIRS ${compiler_runtime_dir} /usr/${triple}/lib)
