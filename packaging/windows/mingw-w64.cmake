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
# No link time in the PE headers, so that the same sources link to the same bytes (Qt's DLLs
# too, which are built with this file).
foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT "-Wl,--no-insert-timestamp")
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
