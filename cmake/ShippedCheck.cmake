# The test shipped_holds_no_test_code: no module users install (the list
# fx_module() keeps) and neither program (fxhost, setup) holds test code,
# as cmake/check-shipped.sh reads it from their symbols and texts. A second
# entry runs the same reading over two test modules and must find their
# script players, so a reading that finds nothing fails too. Modules are
# defined all over the tree, so the entries are added once it is read.
include_guard(GLOBAL)

function(fx_shipped_check)
  get_property(modules GLOBAL PROPERTY FX_SHIPPED_MODULES)
  set(files)
  foreach(target IN LISTS modules ITEMS fxhost setup)
    if(TARGET ${target})
      list(APPEND files $<TARGET_FILE:${target}>)
    endif()
  endforeach()
  set(script ${CMAKE_SOURCE_DIR}/cmake/check-shipped.sh)
  add_test(NAME shipped_holds_no_test_code COMMAND bash ${script} ${files})
  set_tests_properties(shipped_holds_no_test_code PROPERTIES LABELS unit)
  set(samples)
  foreach(target fxsuite_test_module sfxtest_passthrough)
    if(TARGET ${target})
      list(APPEND samples $<TARGET_FILE:${target}>)
    endif()
  endforeach()
  if(samples)
    add_test(NAME shipped_check_finds_test_code COMMAND bash ${script} ${samples})
    set_tests_properties(shipped_check_finds_test_code PROPERTIES LABELS unit
      PASS_REGULAR_EXPRESSION "fxsuite_test_module.so holds test code: [^\n]*ParseInputScript.*sfxtest_passthrough.so holds test code: [^\n]*ScriptedWxPlatform")
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL fx_shipped_check)
