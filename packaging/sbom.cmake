# SPDX-License-Identifier: GPL-3.0-or-later
# The bill of materials of a package, as CycloneDX 1.6 JSON, which scanners read: the program,
# and each component it ships or needs, with its version, licence and, for what the package
# carries, the files it is in. Included by the install scripts, which know what the package holds;
# no time or serial number of the build goes in, so the same package gives the same bytes.
#   sbom_start(NAME VERSION LICENCE SUPPLIER URL EPOCH MAINTAINER)
#       the program, made at EPOCH, in a package published by MAINTAINER ("Name <address>")
#   sbom_component(VAR REF TYPE NAME [VERSION v] [LICENCE expr] [PURL p] [COPYRIGHT c]
#       [OCCURRENCES file...] [PROPERTIES name=value...] [PATCHES name...] [COMPONENTS json...])
#       sets VAR to one component's JSON object; REF is its bom-ref, or "" for none
#   sbom_purl_version(VAR VERSION)                        a Debian version as a package URL has it
#   sbom_add(JSON)                                        adds a component the program needs
#   sbom_write(FILE)
cmake_policy(VERSION 3.22)

function(sbom_json_string out value) # a JSON string literal holding VALUE
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(REPLACE "\n" "\\n" value "${value}")
    string(REPLACE "\r" "\\r" value "${value}")
    string(REPLACE "\t" "\\t" value "${value}")
    set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()

function(sbom_purl_version out version)
    string(REPLACE "+" "%2B" version "${version}")
    string(REPLACE ":" "%3A" version "${version}")
    set(${out} "${version}" PARENT_SCOPE)
endfunction()

function(sbom_append json_var path item) # appends ITEM (JSON) to the array at PATH, made if missing
    set(json "${${json_var}}")
    set(at "")
    list(LENGTH path depth)
    foreach(key IN LISTS path)
        list(APPEND at ${key})
        string(JSON kind ERROR_VARIABLE missing TYPE "${json}" ${at})
        if(missing)
            list(LENGTH at reached)
            set(empty "{}")
            if(reached EQUAL depth)
                set(empty "[]")
            endif()
            string(JSON json SET "${json}" ${at} "${empty}")
        endif()
    endforeach()
    string(JSON length LENGTH "${json}" ${path})
    string(JSON json SET "${json}" ${path} ${length} "${item}")
    set(${json_var} "${json}" PARENT_SCOPE)
endfunction()

function(sbom_component out ref type name)
    cmake_parse_arguments(PARSE_ARGV 4 arg "" "VERSION;LICENCE;PURL;COPYRIGHT"
        "OCCURRENCES;PROPERTIES;PATCHES;COMPONENTS")
    sbom_json_string(value "${type}")
    set(json "{\"type\":${value}}")
    foreach(field IN ITEMS bom-ref:ref name:name version:arg_VERSION purl:arg_PURL
            copyright:arg_COPYRIGHT)
        string(REPLACE ":" ";" field "${field}")
        list(GET field 0 key)
        list(GET field 1 variable)
        if(NOT "${${variable}}" STREQUAL "")
            sbom_json_string(value "${${variable}}")
            string(JSON json SET "${json}" ${key} "${value}")
        endif()
    endforeach()
    if(arg_LICENCE)
        sbom_json_string(value "${arg_LICENCE}")
        string(JSON json SET "${json}" licenses "[{\"expression\":${value}}]")
    endif()
    foreach(file IN LISTS arg_OCCURRENCES)
        sbom_json_string(value "${file}")
        sbom_append(json "evidence;occurrences" "{\"location\":${value}}")
    endforeach()
    foreach(property IN LISTS arg_PROPERTIES)
        string(FIND "${property}" "=" at)
        string(SUBSTRING "${property}" 0 ${at} key)
        math(EXPR at "${at} + 1")
        string(SUBSTRING "${property}" ${at} -1 text)
        sbom_json_string(key "${key}")
        sbom_json_string(text "${text}")
        sbom_append(json properties "{\"name\":${key},\"value\":${text}}")
    endforeach()
    # Patches that the supplier of the source (here Debian) applied on top of the upstream release.
    foreach(patch IN LISTS arg_PATCHES)
        sbom_json_string(value "debian/patches/${patch}")
        sbom_append(json "pedigree;patches" "{\"type\":\"unofficial\",\"diff\":{\"url\":${value}}}")
    endforeach()
    foreach(component IN LISTS arg_COMPONENTS)
        sbom_append(json components "${component}")
    endforeach()
    set(${out} "${json}" PARENT_SCOPE)
endfunction()

function(sbom_contact out contact) # "Name <address>" as CycloneDX's organizational contact
    if(contact MATCHES "^(.*[^ ]) *<([^<>]+)>$")
        sbom_json_string(name "${CMAKE_MATCH_1}")
        sbom_json_string(email "${CMAKE_MATCH_2}")
        set(${out} "{\"name\":${name},\"email\":${email}}" PARENT_SCOPE)
    else()
        sbom_json_string(name "${contact}")
        set(${out} "{\"name\":${name}}" PARENT_SCOPE)
    endif()
endfunction()

macro(sbom_start name version licence supplier url epoch maintainer)
    execute_process(COMMAND date -u -d "@${epoch}" +%Y-%m-%dT%H:%M:%SZ
        OUTPUT_VARIABLE sbom_time OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    sbom_component(sbom_program ${name} application ${name} VERSION "${version}"
        LICENCE "${licence}")
    sbom_json_string(sbom_value "${supplier}")
    string(JSON sbom_program SET "${sbom_program}" supplier "{\"name\":${sbom_value}}")
    sbom_json_string(sbom_value "${url}")
    string(JSON sbom_program SET "${sbom_program}" externalReferences
        "[{\"type\":\"website\",\"url\":${sbom_value}}]")
    set(nivra_sbom "{\"bomFormat\":\"CycloneDX\",\"specVersion\":\"1.6\",\"version\":1}")
    string(JSON nivra_sbom SET "${nivra_sbom}" metadata
        "{\"timestamp\":\"${sbom_time}\",\"component\":${sbom_program}}")
    # The maintainer made this bill with the package, and supplies the package to its users.
    sbom_contact(sbom_value "${maintainer}")
    string(JSON nivra_sbom SET "${nivra_sbom}" metadata authors "[${sbom_value}]")
    string(JSON sbom_name GET "${sbom_value}" name)
    sbom_json_string(sbom_name "${sbom_name}")
    string(JSON nivra_sbom SET "${nivra_sbom}" metadata supplier
        "{\"name\":${sbom_name},\"contact\":[${sbom_value}]}")
    string(JSON nivra_sbom SET "${nivra_sbom}" components "[]")
    set(nivra_sbom_needs "")
    set(nivra_sbom_program ${name})
endmacro()

function(sbom_add component)
    sbom_append(nivra_sbom components "${component}")
    string(JSON ref GET "${component}" bom-ref)
    sbom_json_string(ref "${ref}")
    list(APPEND nivra_sbom_needs "${ref}")
    set(nivra_sbom "${nivra_sbom}" PARENT_SCOPE)
    set(nivra_sbom_needs "${nivra_sbom_needs}" PARENT_SCOPE)
endfunction()

function(sbom_write file)
    list(JOIN nivra_sbom_needs "," needs)
    set(json "${nivra_sbom}")
    string(JSON json SET "${json}" dependencies
        "[{\"ref\":\"${nivra_sbom_program}\",\"dependsOn\":[${needs}]}]")
    file(WRITE "${file}" "${json}\n")
    # As the install gives every file, whatever the builder's umask: a .deb keeps the modes.
    file(CHMOD "${file}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()
