# Run by CPack on the staged files of the packages before it packs them:
# what debhelper's dh_compress does to an installed tree for Debian. Manual
# pages are compressed with gzip -9n (no name, no time stamp: the same bytes
# each build). Shared libraries need no such care here: CMake on Debian
# installs them without the execute bits (CMAKE_INSTALL_SO_NO_EXE).
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
list(FILTER staged INCLUDE REGEX "/usr/share/man/[^/]+/[^/]+\\.[1-9][^/.]*$")
foreach(page IN LISTS staged)
  execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${page}")
  endif()
endforeach()
