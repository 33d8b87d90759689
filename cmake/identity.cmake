# SPDX-License-Identifier: GPL-3.0-or-later
# The product's identity, once: the window title, the About text, the packages, the installer,
# the resource script and the desktop entry and metainfo are made from these. CMakeLists.txt
# includes this file before project(), which takes the name and version from it. The release
# and its tests read the same values before anything is built, from the commit itself: run as a
# script (cmake -P cmake/identity.cmake), the file prints them as name=value lines, the name
# being the variable's without NIVRA_, in lower case (tools/identity.sh reads them).
set(NIVRA_NAME nivra)
set(NIVRA_VERSION 1.0)
set(NIVRA_DESCRIPTION "Decodes the NIVRA-1 satellite's CW beacon telemetry words")
set(NIVRA_DISPLAY_NAME "NIVRA-1 CW Decoder")
set(NIVRA_VENDOR "QX7RVB")
set(NIVRA_RELEASE_DATE 2024-10-22)
set(NIVRA_LICENCE GPL-3.0-or-later) # as SPDX names it
set(NIVRA_APP_ID net.qx7rvb.Nivra) # the desktop's name for the program: entry, icons, metainfo
set(NIVRA_WINDOW_TITLE "${NIVRA_DISPLAY_NAME} V${NIVRA_VERSION} by ${NIVRA_VENDOR}")
set(NIVRA_SOURCE_NAME ${NIVRA_NAME}-${NIVRA_VERSION}) # the source tarball, and its one folder
set(NIVRA_SBOM_NAME ${NIVRA_NAME}.cdx.json) # each package's bill of materials
set(NIVRA_WINDOWS_PACKAGE ${NIVRA_NAME}-${NIVRA_VERSION}-win64) # the ZIP and the installer

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    set(lines "")
    foreach(variable NAME VERSION DESCRIPTION DISPLAY_NAME VENDOR RELEASE_DATE LICENCE APP_ID
            WINDOW_TITLE SOURCE_NAME SBOM_NAME WINDOWS_PACKAGE)
        # A line break would end the value and start a line of its own.
        if(NIVRA_${variable} MATCHES "[\r\n]")
            message(FATAL_ERROR " NIVRA_${variable} holds a line break")
        endif()
        string(TOLOWER ${variable} name)
        string(APPEND lines "${name}=${NIVRA_${variable}}\n")
    endforeach()
    # To standard output, where message() writes to standard error; one argument, never split.
    string(REGEX REPLACE "\n$" "" lines "${lines}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${lines}" COMMAND_ERROR_IS_FATAL ANY)
endif()
