# SPDX-License-Identifier: GPL-3.0-or-later
# Install-time script, after runtime.cmake: the Windows package's bill of materials, beside its
# licences, from what the build recorded: Qt's version, Debian revision and patches, and the
# third-party code compiled into it (the prefix keeps their attributions), and the Debian packages
# of the runtime DLLs that runtime.cmake copied. Every DLL in the folder is named as a file of
# one component; one that belongs to none stops the install.
#   root RUNTIME_DLLS   from runtime.cmake
#   SBOM                the file to write, relative to the program's folder
#   QT_VERSION QT_LICENCES   Qt's version, and its licence folder in the prefix
#   VERSION                  the package's version
#   PROGRAM LICENCE VENDOR URL EPOCH   the program, and the time the package records (sbom_program)
include("${CMAKE_CURRENT_LIST_DIR}/../sbom.cmake")

# The runtime packages' licences, as their copyright files (shipped in licences/) give them.
function(runtime_licence out package)
    if(package MATCHES "^gcc-mingw-w64")
        set(${out} "GPL-3.0-or-later WITH GCC-exception-3.1" PARENT_SCOPE)
    elseif(package MATCHES "^mingw-w64")
        set(${out} "MIT AND BSD-3-Clause" PARENT_SCOPE)
    else()
        message(FATAL_ERROR "No licence known for the runtime DLLs of ${package}")
    endif()
endfunction()

sbom_start(${PROGRAM} ${VERSION} ${LICENCE} ${VENDOR} ${URL} ${EPOCH} "${MAINTAINER}")

# The third-party code compiled into Qt's DLLs, as Qt's attribution files name it.
file(GLOB_RECURSE attributions "${QT_LICENCES}/3rdparty/*/qt_attribution.json")
list(SORT attributions)
set(bundled "")
set(bundled_refs "")
foreach(attribution IN LISTS attributions)
    file(READ "${attribution}" json)
    string(JSON kind TYPE "${json}")
    if(kind STREQUAL "OBJECT")
        set(json "[${json}]")
    endif()
    string(JSON count LENGTH "${json}")
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        foreach(field Id Name Version LicenseId Copyright)
            string(JSON ${field} ERROR_VARIABLE missing GET "${json}" ${i} ${field})
            if(missing)
                set(${field} "")
            endif()
        endforeach()
        set(ref "qt6-base/${Id}")
        if(Id STREQUAL "" OR ref IN_LIST bundled_refs)
            continue()
        endif()
        list(APPEND bundled_refs "${ref}")
        sbom_component(component "${ref}" library "${Name}" VERSION "${Version}"
            LICENCE "${LicenseId}" COPYRIGHT "${Copyright}")
        list(APPEND bundled "${component}")
    endforeach()
endforeach()

# Which component each DLL of the folder belongs to: the plugins, in their own folders, and the
# DLLs from the cross-built prefix are Qt's; the others are those of their Debian package.
file(GLOB_RECURSE dlls RELATIVE "${root}" "${root}/*.dll")
list(SORT dlls)
set(qt_files "")
set(packages "")
foreach(dll IN LISTS dlls)
    if(dll MATCHES "/")
        list(APPEND qt_files "${dll}")
        continue()
    endif()
    set(owner "?")
    foreach(entry IN LISTS RUNTIME_DLLS)
        string(FIND "${entry}" "=" at)
        string(SUBSTRING "${entry}" 0 ${at} name)
        if(name STREQUAL dll)
            math(EXPR at "${at} + 1")
            string(SUBSTRING "${entry}" ${at} -1 owner)
        endif()
    endforeach()
    if(owner STREQUAL "?")
        message(FATAL_ERROR "${dll} is in the package, but where it comes from is not known")
    elseif(owner STREQUAL "")
        list(APPEND qt_files "${dll}")
    else()
        list(APPEND packages "${owner}")
        list(APPEND files_${owner} "${dll}")
    endif()
endforeach()

file(READ "${QT_LICENCES}/debian-source-version" qt_source_version)
string(STRIP "${qt_source_version}" qt_source_version)
sbom_purl_version(qt_purl_version "${qt_source_version}")
file(STRINGS "${QT_LICENCES}/debian-patches-applied" applied)
file(STRINGS "${QT_LICENCES}/debian-patches-left-out" left_out)
list(TRANSFORM left_out PREPEND "nivra:debian-patch-left-out=")
sbom_component(qt qt6-base library qt6-base VERSION "${QT_VERSION}"
    LICENCE "LGPL-3.0-only" PURL "pkg:deb/debian/qt6-base@${qt_purl_version}?arch=source"
    OCCURRENCES ${qt_files} PATCHES ${applied}
    PROPERTIES "nivra:debian-source-version=${qt_source_version}" ${left_out}
    COMPONENTS ${bundled})
sbom_add("${qt}")

list(REMOVE_DUPLICATES packages)
foreach(package IN LISTS packages)
    execute_process(COMMAND dpkg-query -W -f=\${Version} ${package}
        OUTPUT_VARIABLE version COMMAND_ERROR_IS_FATAL ANY)
    sbom_purl_version(purl "${version}")
    runtime_licence(licence ${package})
    sbom_component(runtime ${package} library ${package} VERSION "${version}" LICENCE "${licence}"
        PURL "pkg:deb/debian/${package}@${purl}?arch=all" OCCURRENCES ${files_${package}})
    sbom_add("${runtime}")
endforeach()
sbom_write("${root}/${SBOM}")
