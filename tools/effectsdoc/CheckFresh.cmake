# Regenerates docs/effects.md into the build tree and fails when the
# committed page differs.
execute_process(COMMAND ${GENERATOR} ${ARGS} ${FRESH} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "fxeffects_doc failed (${result})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${COMMITTED} ${FRESH} RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "docs/effects.md is out of date: cmake --build <build dir> --target effects_doc, then commit it "
                      "(fresh copy: ${FRESH})")
endif()
