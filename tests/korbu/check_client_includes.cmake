cmake_minimum_required(VERSION 3.25)
# cmake -DCLIENT=korbu -DINCLUDES=dir|dir -DIMPLICIT=dir|dir -DCOMPILER=c++ -DPROJECT_DIR=...
#       -DOWN_DIR=tools/korbu -DOTHER_DIR=viewer -DWORK_DIR=...
#       -P check_client_includes.cmake
#
# Compiles, with the include directories a client's sources get, one-line
# sources that include a header each. The public header and every header of
# clients/common must compile. A header of each library folder, by the name
# the library's own code uses ("parsing/entry.h") and from the top
# ("library/parsing/entry.h"), and every header of the other client must fail
# because the file is not found.
string(REPLACE "|" ";" includes "${INCLUDES}")
string(REPLACE "|" ";" implicit "${IMPLICIT}")
set(flags -std=c++20 -fsyntax-only)
foreach(dir IN LISTS includes)
  # The compiler's own folders stay where it puts them, as in the build.
  if(NOT dir IN_LIST implicit)
    list(APPEND flags -I${dir})
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

set(failures "")
set(serial 0)
# probe(header expect): expect is "compiles" or "not found".
function(probe header expect)
  math(EXPR n "${serial} + 1")
  set(serial ${n} PARENT_SCOPE)
  set(source ${WORK_DIR}/probe${n}.cpp)
  file(WRITE ${source} "#include \"${header}\"\n")
  execute_process(COMMAND ${COMPILER} ${flags} ${source}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(expect STREQUAL "compiles")
    if(NOT result EQUAL 0)
      set(failures "${failures}\n  ${CLIENT} cannot include \"${header}\", which it may use:\n${output}" PARENT_SCOPE)
    endif()
  elseif(result EQUAL 0)
    set(failures "${failures}\n  ${CLIENT} can include \"${header}\", which it must not" PARENT_SCOPE)
  elseif(NOT output MATCHES "No such file or directory|file not found")
    set(failures "${failures}\n  ${CLIENT} including \"${header}\" fails, but not for want of the file:\n${output}" PARENT_SCOPE)
  else()
    message(STATUS "${CLIENT}: \"${header}\" not found, as it must be")
  endif()
endfunction()

probe(vkbcore.h compiles)
file(GLOB common RELATIVE ${PROJECT_DIR}/clients ${PROJECT_DIR}/clients/common/*.h)
if(NOT common)
  message(FATAL_ERROR "clients/common holds no header to probe")
endif()
foreach(header IN LISTS common)
  probe(${header} compiles)
endforeach()

file(GLOB folders LIST_DIRECTORIES true RELATIVE ${PROJECT_DIR}/library ${PROJECT_DIR}/library/*)
set(probed 0)
foreach(folder IN LISTS folders)
  file(GLOB headers RELATIVE ${PROJECT_DIR}/library ${PROJECT_DIR}/library/${folder}/*.h)
  if(NOT IS_DIRECTORY ${PROJECT_DIR}/library/${folder} OR NOT headers)
    continue()
  endif()
  list(SORT headers)
  list(GET headers 0 header)
  if(NOT folder STREQUAL "include")
    probe(${header} "not found")
  endif()
  probe(library/${header} "not found")
  math(EXPR probed "${probed} + 1")
endforeach()
if(probed LESS 2)
  message(FATAL_ERROR "library/ holds too few folders with headers to probe")
endif()

file(GLOB own RELATIVE ${OWN_DIR} ${OWN_DIR}/*.h)
file(GLOB other RELATIVE ${OTHER_DIR} ${OTHER_DIR}/*.h)
foreach(header IN LISTS other)
  # A name both clients use for a header of their own is found, as it must.
  if(NOT header IN_LIST own)
    probe(${header} "not found")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "The include directories of ${CLIENT} reach too far:${failures}")
endif()
