# SPDX-License-Identifier: MIT
# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) on the staging directory, the installed files the
# package is made of, before it packs them: what Debian's own build tools would have done.
#
# - Directories 0755: CMake creates the directories it installs into with the umask of
#   whoever runs cpack, so a umask of 077 would make a package whose files no user can reach.
# - Programs stripped also of the compiler's .comment and the .note section, as dh_strip
#   strips them; CMake's own strip (CPACK_STRIP_FILES) keeps both.
#
# CPACK_TEMPORARY_DIRECTORY is the staging directory, the package's root; CPACK_ORUVEL_STRIP
# the strip program of the build (binutils).
if(NOT IS_DIRECTORY "${CPACK_TEMPORARY_DIRECTORY}")
  message(FATAL_ERROR "no staging directory '${CPACK_TEMPORARY_DIRECTORY}'")
endif()
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(entry "${CPACK_TEMPORARY_DIRECTORY}" ${entries})
  if(IS_DIRECTORY "${entry}" AND NOT IS_SYMLINK "${entry}")
    file(CHMOD "${entry}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
         GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()

file(GLOB programs "${CPACK_TEMPORARY_DIRECTORY}/usr/bin/*")
if(NOT programs)
  message(FATAL_ERROR "no programs in ${CPACK_TEMPORARY_DIRECTORY}/usr/bin")
endif()
foreach(program IN LISTS programs)
  execute_process(COMMAND "${CPACK_ORUVEL_STRIP}" --remove-section=.comment --remove-section=.note
                          "${program}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CPACK_ORUVEL_STRIP} could not strip ${program}")
  endif()
endforeach()
