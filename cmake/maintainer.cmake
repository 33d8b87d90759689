# SPDX-License-Identifier: GPL-3.0-or-later
# The rule for the packages' maintainer, "Name <address>", in one place: CMakeLists.txt includes
# this file for NIVRA_MAINTAINER as configured, and scripts/release runs it on the environment's
# NIVRA_MAINTAINER before it builds anything (cmake -P cmake/maintainer.cmake).
# The value goes verbatim into fields and lines of their own (the .deb's Maintainer, the
# copyright file's Upstream-Contact, the changelog's sign-off, the bills of materials): a line
# break would end the field and start another, and whoever reads the field drops a leading
# space. Empty stands for the placeholder, which only a signed release refuses.
function(nivra_maintainer_refusal out value)
    set(controls "")
    foreach(code RANGE 1 31)
        string(ASCII ${code} character)
        string(APPEND controls "${character}")
    endforeach()
    string(ASCII 127 character)
    string(APPEND controls "${character}")
    set(refusal "")
    if(value MATCHES "[${controls}]")
        set(refusal "NIVRA_MAINTAINER holds a line break or another control character: give \"Name <address>\" on one line")
    elseif(NOT value STREQUAL "" AND NOT value MATCHES "^[^<> ]([^<>]*[^<> ])? <[^<>@ ]+@[^<>@ ]+>$")
        set(refusal "NIVRA_MAINTAINER is \"${value}\", not \"Name <address>\"")
    endif()
    set(${out} "${refusal}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    set(NIVRA_MAINTAINER "$ENV{NIVRA_MAINTAINER}")
endif()
nivra_maintainer_refusal(maintainer_refusal "${NIVRA_MAINTAINER}")
if(maintainer_refusal)
    # The leading space keeps CMake from wrapping the refusal over several lines.
    message(FATAL_ERROR " ${maintainer_refusal}")
endif()
