cmake_minimum_required(VERSION 3.25)
# cmake -DLAYER=... -DUSES=a,b -DPUBLIC_HEADER=yes|no -DINCLUDES=dir|dir
#       -DCOMPILER=c++ -DLIBRARY_DIR=... -DWORK_DIR=... -P check_layer_includes.cmake
#
# Compiles, with the include directories of one layer's target, a one-line
# source per library folder that includes a header of that folder (and one
# that includes vkbcore.h). The layer's own folder and those in USES must
# compile; every other folder must fail because its header is not found.
set(folders platform exif parsing rendering thumbnail writers interface)
string(REPLACE "," ";" allowed "${USES}")
list(APPEND allowed ${LAYER})
string(REPLACE "|" ";" includes "${INCLUDES}")
set(flags -std=c++20 -fsyntax-only)
foreach(dir IN LISTS includes)
  list(APPEND flags -I${dir})
endforeach()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

set(failures "")
# probe(name header expect): expect is "compiles" or "not found".
function(probe name header expect)
  set(source ${WORK_DIR}/${name}.cpp)
  file(WRITE ${source} "#include \"${header}\"\n")
  execute_process(COMMAND ${COMPILER} ${flags} ${source}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(expect STREQUAL "compiles")
    if(NOT result EQUAL 0)
      set(failures "${failures}\n  ${LAYER} cannot include \"${header}\", which it may use:\n${output}" PARENT_SCOPE)
    endif()
  elseif(result EQUAL 0)
    set(failures "${failures}\n  ${LAYER} can include \"${header}\", which it must not" PARENT_SCOPE)
  elseif(NOT output MATCHES "No such file or directory|file not found")
    set(failures "${failures}\n  ${LAYER} including \"${header}\" fails, but not for want of the file:\n${output}" PARENT_SCOPE)
  else()
    message(STATUS "${LAYER}: \"${header}\" not found, as it must be")
  endif()
endfunction()

foreach(folder IN LISTS folders)
  file(GLOB headers RELATIVE ${LIBRARY_DIR} ${LIBRARY_DIR}/${folder}/*.h)
  list(SORT headers)
  list(LENGTH headers count)
  if(count EQUAL 0)
    message(FATAL_ERROR "library/${folder} holds no header to probe")
  endif()
  list(GET headers 0 header)
  if(folder IN_LIST allowed)
    probe(${folder} ${header} compiles)
  else()
    probe(${folder} ${header} "not found")
  endif()
endforeach()

if(PUBLIC_HEADER STREQUAL "yes")
  probe(public_header vkbcore.h compiles)
else()
  probe(public_header vkbcore.h "not found")
endif()

if(failures)
  message(FATAL_ERROR "The include roots break the layering:${failures}")
endif()
message(STATUS "${LAYER} sees exactly: ${allowed}")
