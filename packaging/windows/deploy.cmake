# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows package of a cross build: Qt's deployment tool is not built for a cross-compiled
# Qt, so the plugins the program loads are installed here and the DLLs they all import are
# collected at install time by runtime.cmake.

# Plugins go beside the program, where Qt looks for them first; qt.conf keeps it from looking
# anywhere outside the folder.
# The native style's plugin is the Vista style's in Qt 6.4; from Qt 6.7 it is the modern Windows
# style's, which holds the Vista and Windows 11 styles.
if(TARGET Qt6::QModernWindowsStylePlugin)
    set(native_style QModernWindowsStylePlugin)
else()
    set(native_style QWindowsVistaStylePlugin)
endif()
foreach(plugin IN ITEMS platforms:QWindowsIntegrationPlugin styles:${native_style}
        imageformats:QJpegPlugin imageformats:QGifPlugin)
    string(REPLACE ":" ";" plugin "${plugin}")
    list(GET plugin 0 kind)
    list(GET plugin 1 target)
    install(IMPORTED_RUNTIME_ARTIFACTS Qt6::${target} DESTINATION ${NIVRA_INSTALL_BINDIR}/${kind})
endforeach()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/qt.conf DESTINATION ${NIVRA_INSTALL_BINDIR})

# The licences of everything the folder holds: the program's own, Qt's texts and the notices of
# the code compiled into its DLLs (taken from the source the Windows libraries were built from),
# where Qt's exact source comes from and how to use another Qt, and, from runtime.cmake, the
# copyright files of the runtime DLLs' Debian packages.
set(qt_licences ${NIVRA_WINDOWS_PREFIX}/share/licenses/qt6-base)
if(NOT EXISTS ${qt_licences}/LICENSES/LGPL-3.0-only.txt)
    message(FATAL_ERROR "${NIVRA_WINDOWS_PREFIX} holds no Qt licences: packaging/windows/build-prefix "
        "makes a prefix that has them")
endif()
file(READ ${qt_licences}/debian-source-version NIVRA_QT_SOURCE_VERSION)
string(STRIP "${NIVRA_QT_SOURCE_VERSION}" NIVRA_QT_SOURCE_VERSION)
string(REGEX REPLACE "^[0-9]+:|-[^-]*$" "" NIVRA_QT_SOURCE_VERSION_UPSTREAM
    "${NIVRA_QT_SOURCE_VERSION}")
# Debian's patches in the Qt that was built, one a line.
foreach(kind applied left-out)
    string(TOUPPER "${kind}" name)
    string(REPLACE "-" "_" name "NIVRA_QT_PATCHES_${name}")
    if(NOT EXISTS ${qt_licences}/debian-patches-${kind})
        message(FATAL_ERROR "${NIVRA_WINDOWS_PREFIX} does not record Debian's patches: "
            "packaging/windows/build-prefix makes a prefix that does")
    endif()
    file(STRINGS ${qt_licences}/debian-patches-${kind} patches)
    list(TRANSFORM patches PREPEND "  ")
    list(JOIN patches "\n" ${name})
    if(NOT patches)
        set(${name} "  (none)")
    endif()
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/licences.txt.in licences/README.txt @ONLY NEWLINE_STYLE CRLF)
# Who holds what in the source.
configure_file(${PROJECT_SOURCE_DIR}/packaging/linux/copyright.in licences/copyright.txt @ONLY
    NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${NIVRA_INSTALL_BINDIR} RENAME LICENSE.txt)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/licences/README.txt
    ${CMAKE_CURRENT_BINARY_DIR}/licences/copyright.txt
    DESTINATION ${NIVRA_INSTALL_BINDIR}/licences)
install(DIRECTORY ${qt_licences}/ DESTINATION ${NIVRA_INSTALL_BINDIR}/licences/qt6-base
    PATTERN debian-source-version EXCLUDE PATTERN debian-patches-* EXCLUDE
    PATTERN compiled-files EXCLUDE)

install(CODE "
    set(PROGRAM_DIR \"${NIVRA_INSTALL_BINDIR}\")
    set(LICENCE_DIR licences)
    set(SEARCH_DIRS \"${NIVRA_WINDOWS_PREFIX}/bin;${NIVRA_MINGW_RUNTIME_DIRS}\")
    set(OBJDUMP \"${CMAKE_OBJDUMP}\")
    set(STRIP \"${CMAKE_STRIP}\")
    include(\"${CMAKE_CURRENT_LIST_DIR}/runtime.cmake\")
    include(\"${NIVRA_SBOM_PROGRAM}\")
    execute_process(COMMAND \${SBOM_COMMAND} --version=${PROJECT_VERSION} windows
        \"\${root}/\${SBOM_NAME}\" \"\${root}\" ${Qt6_VERSION} \"${qt_licences}\" \${RUNTIME_DLLS}
        COMMAND_ERROR_IS_FATAL ANY)
")
