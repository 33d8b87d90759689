# SPDX-License-Identifier: GPL-3.0-or-later
# NIVRA_SOURCE_DATE_EPOCH: the seconds since 1970 that stand for "when" in every package. The
# caller's SOURCE_DATE_EPOCH wins; then the date of the last commit, which git archive writes
# into the line below for a source tarball (export-subst, in .gitattributes) and which a checkout
# asks git for; then, with neither, midnight UTC of the release date.
set(archived_commit_time "$Format:%ct$")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(NIVRA_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
elseif(archived_commit_time MATCHES "^[0-9]+$")
    set(NIVRA_SOURCE_DATE_EPOCH ${archived_commit_time})
else()
    set(NIVRA_SOURCE_DATE_EPOCH "")
    find_package(Git QUIET)
    if(GIT_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
        execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
            OUTPUT_VARIABLE NIVRA_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
            ERROR_QUIET)
    endif()
    if(NOT NIVRA_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
        execute_process(COMMAND date -u -d "${NIVRA_RELEASE_DATE}" +%s
            OUTPUT_VARIABLE NIVRA_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE)
    endif()
endif()
# The release date as the Debian changelog writes it.
execute_process(COMMAND date -u -R -d "${NIVRA_RELEASE_DATE}"
    OUTPUT_VARIABLE NIVRA_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE)
