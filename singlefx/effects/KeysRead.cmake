# cmake -DEFFECTS_DIR=<singlefx/effects> -P KeysRead.cmake
#
# Fails when a family declares a key its own code never reads: each
# `constexpr Key kName` of a folder's *Keys.h must be read by name,
# `Read(block, kName)` (or through a reading function, `read(kName)`), in
# a source or header of that folder other than its tests. The compiler
# cannot see an unread key; a slider whose value no kernel uses is a fault
# the user only meets as a control that does nothing. Arrays of keys (the
# fixed values a plug-in keeps but never reads) are not judged.
cmake_minimum_required(VERSION 3.25)

if(NOT EFFECTS_DIR OR NOT IS_DIRECTORY "${EFFECTS_DIR}")
  message(FATAL_ERROR "keys read: EFFECTS_DIR names no folder (${EFFECTS_DIR})")
endif()

set(faults)
set(declared_total 0)
file(GLOB headers "${EFFECTS_DIR}/*/*Keys.h")
foreach(header IN LISTS headers)
  cmake_path(GET header PARENT_PATH dir)
  file(STRINGS "${header}" lines REGEX "constexpr Key k[A-Za-z0-9_]+[ ]*[={]")
  set(declared)
  foreach(line IN LISTS lines)
    string(REGEX MATCH "constexpr Key (k[A-Za-z0-9_]+)" _ "${line}")
    list(APPEND declared ${CMAKE_MATCH_1})
  endforeach()
  list(LENGTH declared n)
  math(EXPR declared_total "${declared_total} + ${n}")
  file(GLOB sources "${dir}/*.cpp" "${dir}/*.h")
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  set(read)
  foreach(source IN LISTS sources)
    file(READ "${source}" text)
    string(REGEX MATCHALL "[Rr]ead\\(([A-Za-z_]+, *)?k[A-Za-z0-9_]+" calls "${text}")
    foreach(call IN LISTS calls)
      string(REGEX MATCH "(k[A-Za-z0-9_]+)$" _ "${call}")
      list(APPEND read ${CMAKE_MATCH_1})
    endforeach()
  endforeach()
  file(RELATIVE_PATH rel "${EFFECTS_DIR}" "${header}")
  foreach(key IN LISTS declared)
    if(NOT key IN_LIST read)
      list(APPEND faults "${rel}: ${key} is declared but its family never reads it")
    endif()
  endforeach()
endforeach()

if(declared_total EQUAL 0)
  message(FATAL_ERROR "keys read: no key found under ${EFFECTS_DIR}")
endif()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "keys read:\n  ${text}")
endif()
message(STATUS "keys read: all ${declared_total} keys of the families are read")
