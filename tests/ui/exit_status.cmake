# SPDX-License-Identifier: GPL-3.0-or-later
# Runs PROGRAM (through EMULATOR, when given) with the cases CASES names and fails unless it exits
# with STATUS. Its skip is noted, as every window test notes one, in the file NOTES (WRITTEN_NOTES:
# the same file as the program names it), which must then hold the line SKIP_NOTE; the run's own
# list of weaker checks is left alone, as nothing here runs weaker.
cmake_minimum_required(VERSION 3.25)
file(REMOVE ${NOTES})
set(ENV{NIVRA_WEAKER_CHECKS} ${WRITTEN_NOTES})
list(JOIN CASES " " run)
set(run "${PROGRAM} ${run}")
message(STATUS "${run}: the cases fail and skip on purpose")
execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${CASES} RESULT_VARIABLE status)
if(NOT status STREQUAL STATUS)
    message(FATAL_ERROR "${run} exited with status ${status}, not ${STATUS}")
endif()
if(EXISTS ${NOTES})
    file(STRINGS ${NOTES} notes)
endif()
if(NOT SKIP_NOTE IN_LIST notes)
    message(FATAL_ERROR "the skip was not noted as \"${SKIP_NOTE}\" in ${NOTES}: ${notes}")
endif()
file(REMOVE ${NOTES})
message(STATUS "${run} exited with status ${status}, as it must")
