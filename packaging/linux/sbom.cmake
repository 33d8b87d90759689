# SPDX-License-Identifier: GPL-3.0-or-later
# Install-time script: the Linux package's bill of materials, beside its copyright file. Besides
# the program, it names the release's packages that the program needs, as the .deb's Depends
# says them (dpkg-shlibdeps, as CPack asks it), each with the version it was built against.
#   BINARY SBOM       the installed program and the file to write, relative to the prefix
#   ARCH DISTRO       the Debian architecture, and the release (debian-12) the packages are from
#   SCRATCH           a folder for the script's own files
#   VERSION           the package's version
#   PROGRAM LICENCE VENDOR URL EPOCH   the program, and the time the package records (sbom_program)
include("${CMAKE_CURRENT_LIST_DIR}/../sbom.cmake")
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")

# dpkg-shlibdeps reads the package's name from debian/control, as in a Debian source tree, and
# runs there; the prefix may be relative to where the install runs (cmake --install --prefix).
execute_process(COMMAND realpath -- "${root}/${BINARY}" OUTPUT_VARIABLE binary
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(RANDOM LENGTH 8 scratch)
set(scratch "${SCRATCH}/sbom-${scratch}")
file(WRITE "${scratch}/debian/control" "Source: ${PROGRAM}\n\nPackage: ${PROGRAM}\nArchitecture: any\n")
execute_process(COMMAND dpkg-shlibdeps -O "${binary}" WORKING_DIRECTORY "${scratch}"
    OUTPUT_VARIABLE depends ERROR_VARIABLE errors RESULT_VARIABLE failed)
file(REMOVE_RECURSE "${scratch}")
if(failed)
    message(FATAL_ERROR "dpkg-shlibdeps failed on ${BINARY}: ${errors}")
endif()
string(REGEX REPLACE "^shlibs:Depends=|\n.*$" "" depends "${depends}")

sbom_start(${PROGRAM} ${VERSION} ${LICENCE} ${VENDOR} ${URL} ${EPOCH} "${MAINTAINER}")
string(REPLACE ", " ";" depends "${depends}")
foreach(dependency IN LISTS depends)
    string(REGEX REPLACE " .*" "" package "${dependency}")
    execute_process(COMMAND dpkg-query -W -f=\${Version} ${package}:${ARCH}
        OUTPUT_VARIABLE version COMMAND_ERROR_IS_FATAL ANY)
    sbom_purl_version(purl "${version}")
    sbom_component(component ${package} library ${package} VERSION "${version}"
        PURL "pkg:deb/debian/${package}@${purl}?arch=${ARCH}&distro=${DISTRO}"
        PROPERTIES "nivra:debian-depends=${dependency}")
    sbom_add("${component}")
endforeach()
sbom_write("${root}/${SBOM}")
