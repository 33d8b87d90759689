# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the Windows test programs under Wine: CTest and gtest_discover_tests start every target
# through CMAKE_CROSSCOMPILING_EMULATOR, here a wrapper made for this build tree.
find_program(NIVRA_WINE wine REQUIRED)
set(NIVRA_WINE_SETTINGS ${PROJECT_SOURCE_DIR}/tools/wine-settings.sh) # the prefix and the rest

# Qt's DLLs (and so its plugins, found relative to Qt6Core.dll) from the cross prefix, and
# mingw's runtime DLLs, for programs that run from the build tree.
set(wine_dll_path "${NIVRA_WINDOWS_PREFIX}/bin" ${NIVRA_MINGW_RUNTIME_DIRS})
set(NIVRA_WINE_DLL_PATH "")
foreach(dir IN LISTS wine_dll_path)
    string(APPEND NIVRA_WINE_DLL_PATH "Z:${dir};")
endforeach()
string(REPLACE "/" "\\\\" NIVRA_WINE_DLL_PATH "${NIVRA_WINE_DLL_PATH}")

configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
