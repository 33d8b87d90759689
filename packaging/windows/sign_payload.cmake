# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack once it has staged the Windows files, before it packs them into the ZIP or the
# installer: every program and DLL is signed when a key is given (packaging/windows/sign).
if("$ENV{NIVRA_SIGN_KEY}" STREQUAL "")
    return()
endif()
file(GLOB_RECURSE binaries "${CPACK_TEMPORARY_DIRECTORY}/*.exe" "${CPACK_TEMPORARY_DIRECTORY}/*.dll")
list(SORT binaries)
list(LENGTH binaries count)
message(STATUS "Signing ${count} programs and DLLs")
execute_process(COMMAND ${CPACK_NIVRA_SIGN} ${binaries} COMMAND_ERROR_IS_FATAL ANY)
