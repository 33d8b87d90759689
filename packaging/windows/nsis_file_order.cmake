# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack once it has staged the installer's files: the installer takes them, and the
# uninstaller deletes them, in name order. CPack's template copies the whole tree with `File /r`
# and lists what to delete as its own walk of the tree found it, both in the order the file
# system lists each folder, which is not the same on two machines, so the installer would not
# be the same bytes. These are the template's own lines, written out in a fixed order.
if(NOT CPACK_GENERATOR STREQUAL "NSIS")
    return()
endif()
file(GLOB_RECURSE files RELATIVE "${CPACK_TEMPORARY_DIRECTORY}" "${CPACK_TEMPORARY_DIRECTORY}/*")
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${CPACK_TEMPORARY_DIRECTORY}"
    "${CPACK_TEMPORARY_DIRECTORY}/*")
set(folders ${entries})
list(REMOVE_ITEM folders ${files})
list(SORT files)
list(SORT folders ORDER DESCENDING) # each folder after those inside it

# Each a list of lines, indented as CPack indents its own.
set(install "")
set(delete "")
set(folder_now "")
foreach(file IN LISTS files)
    cmake_path(GET file PARENT_PATH folder) # "" at the top
    string(REPLACE "/" "\\" name "${file}")
    if(NOT folder STREQUAL folder_now)
        string(REPLACE "/" "\\" out "\\${folder}")
        list(APPEND install "SetOutPath \"$INSTDIR${out}\"")
        set(folder_now "${folder}")
    endif()
    list(APPEND install "File \"\${INST_DIR}\\${name}\"")
    list(APPEND delete "  Delete \"$INSTDIR\\${name}\"")
endforeach()
# The rest of the section (the Start-menu entries among it) works in the installation folder.
list(APPEND install "SetOutPath \"$INSTDIR\"")
set(remove "")
foreach(folder IN LISTS folders)
    string(REPLACE "/" "\\" name "${folder}")
    list(APPEND remove "  RMDir \"$INSTDIR\\${name}\"")
endforeach()
list(JOIN install "\n  " CPACK_NSIS_FULL_INSTALL) # the template indents the first line
list(JOIN delete "\n" CPACK_NSIS_DELETE_FILES)
list(JOIN remove "\n" CPACK_NSIS_DELETE_DIRECTORIES)
