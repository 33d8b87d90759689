# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack once it has made the packages: writes each .tar.gz again so that it is the same
# bytes wherever and whenever it is built. CPack's archives record the builder's user and the
# order in which the file system happened to list the folders; these hold the entries in name
# order, owned by root, at the source date, with the permissions the files are installed with
# whatever the umask, and gzip keeps no name or time.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.tar\\.gz$")
        continue()
    endif()
    set(unpacked ${package}.unpacked)
    file(REMOVE_RECURSE ${unpacked})
    file(MAKE_DIRECTORY ${unpacked})
    execute_process(COMMAND tar -xzf ${package} -C ${unpacked} COMMAND_ERROR_IS_FATAL ANY)
    file(GLOB top RELATIVE ${unpacked} ${unpacked}/*)
    execute_process(
        COMMAND tar --sort=name --owner=0 --group=0 --numeric-owner --format=gnu
            --mtime=@$ENV{SOURCE_DATE_EPOCH} --mode=u+rwX,go+rX,go-w -C ${unpacked} -cf - ${top}
        COMMAND gzip -9n
        OUTPUT_FILE ${package}
        COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE ${unpacked})
endforeach()
