# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the bill of materials that the build BUILD writes for its Linux package, for PROGRAM on
# ARCH and DISTRO, into OUT, by the command the build's install scripts run.
include("${BUILD}/packaging/sbom_program.cmake")
execute_process(COMMAND ${SBOM_COMMAND} --version=1.0 linux "${OUT}" "${PROGRAM}" "${ARCH}"
    "${DISTRO}" COMMAND_ERROR_IS_FATAL ANY)
