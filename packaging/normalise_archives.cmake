# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack once it has made the packages: each .deb, .tar.gz and .zip is written again by
# normalise-archive, so that the same source gives the same bytes.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(package MATCHES "\\.(deb|tar\\.gz|zip)$")
        execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/normalise-archive ${package}
            COMMAND_ERROR_IS_FATAL ANY)
    endif()
endforeach()
