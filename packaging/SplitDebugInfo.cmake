# Run by cpack after it has installed the files and before it packs them
# (CPACK_PRE_BUILD_SCRIPTS), as dh_strip does for Debian's own packages: the
# program's debug symbols go to a file beside the package, the packed program
# is stripped and names that file (its build ID names it too, for gdb).
set(program ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/lib/brenviks/brenviks)
# The link the program keeps holds the file's name, so it is made under the name
# it has once installed (/usr/lib/debug/usr/lib/brenviks/brenviks.debug).
set(debug ${CPACK_TOPLEVEL_DIRECTORY}/brenviks.debug)
foreach(step
        "${CPACK_BRENVIK_OBJCOPY};--only-keep-debug;--compress-debug-sections;${program};${debug}"
        "${CPACK_BRENVIK_STRIP};--remove-section=.comment;--remove-section=.note;--strip-unneeded;${program}"
        "${CPACK_BRENVIK_OBJCOPY};--add-gnu-debuglink=${debug};${program}")
    execute_process(COMMAND ${step} WORKING_DIRECTORY ${CPACK_TOPLEVEL_DIRECTORY} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(COPY_FILE ${debug} ${CPACK_PACKAGE_DIRECTORY}/${CPACK_BRENVIK_DEBUG_FILE})
file(CHMOD ${CPACK_PACKAGE_DIRECTORY}/${CPACK_BRENVIK_DEBUG_FILE} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
message(STATUS "Symbole do debugowania: ${CPACK_PACKAGE_DIRECTORY}/${CPACK_BRENVIK_DEBUG_FILE}")
