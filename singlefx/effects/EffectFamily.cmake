# singlefx_effect_family(NAME <family> PLUGINS <modules...> SOURCES <files...>
#                        [TESTS <files...>])
#
# One module per plug-in of a family, each the family's sources built with
# SINGLEFX_PLUGIN naming its catalogue entry; with wxWidgets the dialog runs
# in a real window. With FX_TESTS: the family's kernel tests, and each
# plug-in again as sfxtest_<module>_window with the test module's scripted
# window services, so the end-to-end tests can drive its dialog (never
# installed; the shipped modules read no test switches).
include_guard(GLOBAL)

function(singlefx_effect_family)
  cmake_parse_arguments(A "" "NAME" "PLUGINS;SOURCES;TESTS" ${ARGN})
  if(TARGET singlefx_platform_wx)
    set(services ${SINGLEFX_WX_SERVICES_SOURCE})
    set(links singlefx_effectkit singlefx_platform_wx)
  else()
    set(services ${SINGLEFX_SKIN_SERVICES_SOURCE})
    set(links singlefx_effectkit)
  endif()
  foreach(plugin ${A_PLUGINS})
    singlefx_plugin(NAME ${plugin} EFFECT_SOURCES ${A_SOURCES} SERVICES_SOURCES ${services} LINKS ${links})
    target_compile_definitions(${plugin} PRIVATE SINGLEFX_PLUGIN="${plugin}")
    target_include_directories(${plugin} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY SINGLEFX_EFFECT_PLUGINS ${plugin})
  endforeach()
  if(NOT FX_TESTS)
    return()
  endif()
  if(A_TESTS)
    fx_test(NAME singlefx_${A_NAME}_test SOURCES ${A_TESTS} LINKS singlefx_effectkit singlefx_platform_headless)
    target_include_directories(singlefx_${A_NAME}_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(scripted ${CMAKE_SOURCE_DIR}/singlefx/framework/testmodule/ScriptedDialogServices.cpp)
  if(TARGET singlefx_platform_wx AND EXISTS ${scripted})
    foreach(plugin ${A_PLUGINS})
      singlefx_plugin(NAME sfxtest_${plugin}_window EFFECT_SOURCES ${A_SOURCES} SERVICES_SOURCES ${scripted}
        LINKS singlefx_effectkit singlefx_platform_wx)
      target_compile_definitions(sfxtest_${plugin}_window PRIVATE SINGLEFX_PLUGIN="${plugin}")
      target_include_directories(sfxtest_${plugin}_window PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
      set_property(GLOBAL APPEND PROPERTY SINGLEFX_EFFECT_PLUGINS sfxtest_${plugin}_window)
    endforeach()
  endif()
endfunction()
