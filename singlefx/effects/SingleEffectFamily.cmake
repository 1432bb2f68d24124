# singlefx_effect_family(SOURCE <file> PLUGINS <names...> [TESTS <files...>])
#
# One effect source built once per plug-in, each build taking its constants
# from the catalogue by the name in SINGLEFX_PLUGIN. With wxWidgets the
# dialog runs in a real window. TESTS build singlefx_<folder>_test.
#
# With tests, each plug-in is built again as sfxtest_<plugin>_window with the
# test module's scripted window services, so the end-to-end tests can drive
# its dialog; the shipped modules read no test switches. Never installed.
include_guard(GLOBAL)

function(singlefx_effect_family)
  cmake_parse_arguments(A "" "SOURCE" "PLUGINS;TESTS" ${ARGN})
  if(TARGET singlefx_platform_wx)
    set(services ${SINGLEFX_WX_SERVICES_SOURCE})
    set(links singlefx_effectkit singlefx_platform_wx)
  else()
    set(services ${SINGLEFX_SKIN_SERVICES_SOURCE})
    set(links singlefx_effectkit)
  endif()
  set(builds)
  foreach(plugin ${A_PLUGINS})
    singlefx_plugin(NAME ${plugin} EFFECT_SOURCES ${A_SOURCE} SERVICES_SOURCES ${services} LINKS ${links})
    target_compile_definitions(${plugin} PRIVATE SINGLEFX_PLUGIN="${plugin}")
    list(APPEND builds ${plugin})
  endforeach()

  if(FX_TESTS)
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    if(A_TESTS)
      fx_test(NAME singlefx_${folder}_test SOURCES ${A_TESTS} LINKS singlefx_effectkit)
      target_include_directories(singlefx_${folder}_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    set(scripted ${CMAKE_SOURCE_DIR}/singlefx/framework/testmodule/ScriptedDialogServices.cpp)
    if(TARGET singlefx_platform_wx AND EXISTS ${scripted})
      foreach(plugin ${A_PLUGINS})
        singlefx_plugin(NAME sfxtest_${plugin}_window EFFECT_SOURCES ${A_SOURCE} SERVICES_SOURCES ${scripted}
          LINKS singlefx_effectkit singlefx_platform_wx)
        target_compile_definitions(sfxtest_${plugin}_window PRIVATE SINGLEFX_PLUGIN="${plugin}")
        list(APPEND builds sfxtest_${plugin}_window)
      endforeach()
    endif()
  endif()
  set_property(GLOBAL APPEND PROPERTY SINGLEFX_EFFECT_PLUGINS ${builds})
endfunction()
