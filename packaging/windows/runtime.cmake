# SPDX-License-Identifier: GPL-3.0-or-later
# Install-time script: strips the installed plugins, and copies into the installed program's
# folder every DLL that its programs and plugins import, directly or through another DLL, from the
# folders in SEARCH_DIRS; a DLL found in none of them is Windows' own. Import names are matched
# without regard to case, as Windows does (objdump also reports some of them in lower case).
# file(GET_RUNTIME_DEPENDENCIES) with the windows+pe platform would walk the imports, but CMake
# 3.25 lower-cases the names it reads and then looks for qt6core.dll, which a case-sensitive file
# system does not find beside Qt6Core.dll (tried: Qt's three DLLs came back unresolved).
#   PROGRAM_DIR   the installed folder of nivra.exe (relative to the install prefix)
#   SEARCH_DIRS   where the DLLs come from: the cross-built Qt and mingw's runtime
#   OBJDUMP STRIP the target's binutils
#   LICENCE_DIR   where, under the program's folder, the licences go: each DLL taken from the build
#                 machine's own packages (the compiler's runtime, winpthreads) brings the Debian
#                 copyright file of the package that holds it
# Leaves RUNTIME_DLLS: each DLL copied, as NAME=PACKAGE, PACKAGE being the Debian package that
# holds it, or empty for the cross-built Qt's.
cmake_policy(VERSION 3.22)
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${PROGRAM_DIR}")
file(MAKE_DIRECTORY "${root}/${LICENCE_DIR}")

set(available "")
foreach(dir IN LISTS SEARCH_DIRS)
    file(GLOB dlls "${dir}/*.dll")
    foreach(dll IN LISTS dlls)
        get_filename_component(name "${dll}" NAME)
        string(TOLOWER "${name}" key)
        if(NOT DEFINED found_${key})
            set(found_${key} "${dll}")
        endif()
    endforeach()
endforeach()

file(GLOB_RECURSE pending "${root}/*.exe" "${root}/*.dll")
file(GLOB_RECURSE plugins "${root}/*.dll")
foreach(plugin IN LISTS plugins)
    execute_process(COMMAND "${STRIP}" --strip-unneeded "${plugin}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
set(copied "")
set(RUNTIME_DLLS "")
while(pending)
    list(POP_FRONT pending binary)
    # objdump's headings are translated in other locales (LANGUAGE=fr: "Nom DLL").
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C "${OBJDUMP}" -p "${binary}"
        OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${headers}")
    # Every Windows program and DLL imports from kernel32.dll at least: none read is a misreading.
    if(NOT imports)
        message(FATAL_ERROR "No DLL that ${binary} imports was read from objdump -p")
    endif()
    foreach(import IN LISTS imports)
        string(REGEX REPLACE "^DLL Name: " "" name "${import}")
        string(TOLOWER "${name}" key)
        if(DEFINED found_${key} AND NOT key IN_LIST copied)
            list(APPEND copied ${key})
            get_filename_component(file_name "${found_${key}}" NAME)
            message(STATUS "Runtime DLL: ${file_name}")
            file(COPY "${found_${key}}" DESTINATION "${root}")
            # Debian's mingw runtime DLLs carry their debugging symbols (libstdc++: 24 MB).
            execute_process(COMMAND "${STRIP}" --strip-unneeded "${root}/${file_name}"
                COMMAND_ERROR_IS_FATAL ANY)
            list(APPEND pending "${root}/${file_name}")
            execute_process(COMMAND dpkg-query -S "${found_${key}}"
                OUTPUT_VARIABLE owner RESULT_VARIABLE not_packaged ERROR_QUIET)
            if(not_packaged)
                list(APPEND RUNTIME_DLLS "${file_name}=")
            else()
                string(REGEX REPLACE ":.*" "" owner "${owner}")
                list(APPEND RUNTIME_DLLS "${file_name}=${owner}")
                message(STATUS "  from the Debian package ${owner}")
                file(COPY_FILE "/usr/share/doc/${owner}/copyright"
                    "${root}/${LICENCE_DIR}/${owner}.copyright.txt")
            endif()
        endif()
    endforeach()
endwhile()
