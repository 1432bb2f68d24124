# cmake -P cmake/LayerCheckTest.cmake
#
# The test fx_layer_check_finds_folder_cycles: runs cmake/LayerCheck.cmake
# over the small tree in tests/data/layercheck, once clean and once with
# each planted loop, and wants each loop named with one include per edge,
# and an include up the link graph or of test code named as such.
cmake_minimum_required(VERSION 3.25)

set(check ${CMAKE_CURRENT_LIST_DIR}/LayerCheck.cmake)
set(data ${CMAKE_CURRENT_LIST_DIR}/../tests/data/layercheck/layers.cmake)

# Case, whether the check passes, then the lines its output must hold.
set(cases
  "clean|pass|their folders form no cycle"
  "cycle|fail|\n    app/a, app/b:\n|app/a -> app/b: app/a/Back.cpp:2 -> app/b/deep/Deep.h\n|app/b -> app/a: app/b/B.h:2 -> app/a/A.h"
  "headers|fail|\n    app, lib:\n|lib -> app: lib/Loop.h:3 -> app/b/B.h\n|app -> lib: app/a/A.h:3 -> lib/Lib.h"
  "upward|fail|base/Up.cpp (base): includes app/a/A.h of app, which it does not link|base/Up.cpp (base): includes test code app/a/testing/FakeA.h|\n    app, base, lib:\n|base -> app: base/Up.cpp:2 -> app/a/A.h\n")

set(failures)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(POP_FRONT fields name expect)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DFX_LAYER_DATA=${data} -DFX_LAYER_CASE=${name} -P ${check}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(expect STREQUAL "pass" AND NOT result EQUAL 0)
    list(APPEND failures "${name}: failed where it should pass:\n${output}")
    continue()
  elseif(expect STREQUAL "fail" AND result EQUAL 0)
    list(APPEND failures "${name}: passed where it should fail:\n${output}")
    continue()
  endif()
  foreach(wanted IN LISTS fields)
    string(FIND "${output}" "${wanted}" at)
    if(at LESS 0)
      list(APPEND failures "${name}: no \"${wanted}\" in:\n${output}")
    endif()
  endforeach()
  # Only the planted loop: the folders a parent holds never form one.
  if(output MATCHES "app/(b/deep|a/testing)[,:]")
    list(APPEND failures "${name}: names a folder its parent holds:\n${output}")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
message(STATUS "layer check: the planted folder cycles are found, the clean tree passes")
