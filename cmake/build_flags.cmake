# SPDX-License-Identifier: GPL-3.0-or-later
# Native Linux builds are hardened as the release's own packages are: with the compiler and
# linker flags that dpkg-buildflags gives with every hardening feature on (stack protector,
# fortified functions, read-only relocations bound at start-up, and whatever else the release's
# dpkg adds). Its optimisation and debugging flags are left out: the build type chooses those.
# The sanitizer builds turn this off, since the sanitizers replace what fortification checks.
# NIVRA_HARDENED says whether the flags were applied.
set(NIVRA_HARDENED OFF)
# A cross build for another Debian architecture (NIVRA_DEBIAN_ARCH, from its toolchain file) takes
# that architecture's flags.
if(NOT NIVRA_DEBIAN_BUILD_FLAGS OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux"
    OR (CMAKE_CROSSCOMPILING AND NOT NIVRA_DEBIAN_ARCH))
    return()
endif()
find_program(NIVRA_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT NIVRA_DPKG_BUILDFLAGS)
    message(WARNING "dpkg-buildflags (Debian's dpkg-dev) is not installed: the build is not hardened")
    return()
endif()

set(host_arch)
if(CMAKE_CROSSCOMPILING)
    set(host_arch DEB_HOST_ARCH=${NIVRA_DEBIAN_ARCH})
endif()
function(nivra_debian_flags kind out)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${host_arch}
            ${NIVRA_DPKG_BUILDFLAGS} --get ${kind}
        # dpkg-buildflags maps the folder it runs in (-ffile-prefix-map=FOLDER=.): run here, it
        # is the source folder, so no path of the build machine's goes into the binaries.
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(O.*|g)$")
    set(${out} ${flags} PARENT_SCOPE)
endfunction()
nivra_debian_flags(CPPFLAGS cppflags)
nivra_debian_flags(CXXFLAGS cxxflags)
nivra_debian_flags(LDFLAGS ldflags)
message(STATUS "The release's hardening flags: ${cppflags} ${cxxflags} ${ldflags}")
add_compile_options(${cppflags} ${cxxflags})
add_link_options(${ldflags})
set(NIVRA_HARDENED ON)
