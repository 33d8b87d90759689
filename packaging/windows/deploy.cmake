# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows package of a cross build: Qt's deployment tool is not built for a cross-compiled
# Qt, so the plugins the program loads are installed here and the DLLs they all import are
# collected at install time by runtime.cmake.

# Plugins go beside the program, where Qt looks for them first; qt.conf keeps it from looking
# anywhere outside the folder.
foreach(plugin IN ITEMS platforms:QWindowsIntegrationPlugin styles:QWindowsVistaStylePlugin
        imageformats:QJpegPlugin imageformats:QGifPlugin)
    string(REPLACE ":" ";" plugin "${plugin}")
    list(GET plugin 0 kind)
    list(GET plugin 1 target)
    install(IMPORTED_RUNTIME_ARTIFACTS Qt6::${target} DESTINATION ${NIVRA_INSTALL_BINDIR}/${kind})
endforeach()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/qt.conf DESTINATION ${NIVRA_INSTALL_BINDIR})

install(CODE "
    set(PROGRAM_DIR \"${NIVRA_INSTALL_BINDIR}\")
    set(SEARCH_DIRS \"${NIVRA_WINDOWS_PREFIX}/bin;${NIVRA_MINGW_RUNTIME_DIRS}\")
    set(OBJDUMP \"${CMAKE_OBJDUMP}\")
    set(STRIP \"${CMAKE_STRIP}\")
    include(\"${CMAKE_CURRENT_LIST_DIR}/runtime.cmake\")
")
