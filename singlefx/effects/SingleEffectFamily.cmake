# singlefx_effect_family(PLUGINS <modules...> SOURCES <files...> [NAME <family>]
#                        [SHARPENING] [TESTS <files...>] [TEST_LINKS <libs...>])
#
# One module per plug-in of a family: the family's sources compiled once per
# plug-in with SINGLEFX_PLUGIN naming its catalogue entry. With wxWidgets the
# dialog runs in a real window. NAME (the folder's name by default) names the
# kernel test program singlefx_<NAME>_test built from TESTS. SHARPENING
# builds the modules and the tests on the sharpening framework; the effects
# page still links their *Effect.cpp files in the general build.
#
# With tests, each plug-in's objects are linked again as the test-only
# sfxtest_<plugin>_window with the test module's scripted window services, so
# the end-to-end tests can drive its dialog; the shipped modules read no test
# switches.
include_guard(GLOBAL)

# singlefx_doc_effect(<plugin> <sources...> LINKS <libs...>)
#
# The effects page generator links every plug-in's effect at once, so it
# gets each plug-in's sources compiled again with ThisEffect named after
# the plug-in; it reads the effect module's control table from there.
function(singlefx_doc_effect plugin)
  cmake_parse_arguments(A "" "" "LINKS" ${ARGN})
  set(target singlefx_doc_${plugin})
  add_library(${target} OBJECT EXCLUDE_FROM_ALL ${A_UNPARSED_ARGUMENTS})
  target_link_libraries(${target} PRIVATE pluginapi singlefx_skin singlefx_core ${A_LINKS})
  target_compile_definitions(${target} PRIVATE SINGLEFX_PLUGIN="${plugin}" ThisEffect=ThisEffect_${plugin})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY SINGLEFX_DOC_EFFECTS ${plugin})
  set_property(GLOBAL APPEND PROPERTY SINGLEFX_DOC_OBJECTS ${target})
endfunction()

function(singlefx_effect_family)
  cmake_parse_arguments(A "SHARPENING" "NAME" "PLUGINS;SOURCES;TESTS;TEST_LINKS" ${ARGN})
  if(NOT A_NAME)
    get_filename_component(A_NAME ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  endif()
  if(A_SHARPENING)
    set(kit singlefx_effectkit_sharp)
    set(framework singlefx_skin_sharpening singlefx_core_sharp)
    set(variant SHARPENING)
  else()
    set(kit singlefx_effectkit)
    set(framework singlefx_skin singlefx_core)
    set(variant)
  endif()
  if(TARGET singlefx_platform_wx)
    set(services ${SINGLEFX_WX_SERVICES_SOURCE})
    set(links ${kit} singlefx_platform_wx)
  else()
    set(services ${SINGLEFX_SKIN_SERVICES_SOURCE})
    set(links ${kit})
  endif()
  set(scripted ${CMAKE_SOURCE_DIR}/singlefx/framework/testmodule/ScriptedDialogServices.cpp)
  # The family's other sources join the effects page generator once.
  set(doc_sources ${A_SOURCES})
  list(FILTER doc_sources INCLUDE REGEX "Effect\\.cpp$")
  set(doc_shared ${A_SOURCES})
  list(FILTER doc_shared EXCLUDE REGEX "Effect\\.cpp$")
  list(GET A_PLUGINS 0 doc_first)
  set(doc_links singlefx_effectkit)
  if(TARGET singlefx_platform_wx)
    list(APPEND doc_links singlefx_platform_wx)
  endif()
  foreach(plugin ${A_PLUGINS})
    set(objects ${A_NAME}_${plugin}_effect)
    add_library(${objects} OBJECT ${A_SOURCES})
    target_link_libraries(${objects} PRIVATE pluginapi ${framework} ${links})
    target_compile_definitions(${objects} PRIVATE SINGLEFX_PLUGIN="${plugin}")
    target_include_directories(${objects} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    set_target_properties(${objects} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    singlefx_plugin(NAME ${plugin} ${variant} EFFECT_SOURCES $<TARGET_OBJECTS:${objects}>
      SERVICES_SOURCES ${services} LINKS ${links})
    set_property(GLOBAL APPEND PROPERTY SINGLEFX_EFFECT_PLUGINS ${plugin})
    if(plugin STREQUAL doc_first)
      singlefx_doc_effect(${plugin} ${doc_sources} ${doc_shared} LINKS ${doc_links})
    else()
      singlefx_doc_effect(${plugin} ${doc_sources} LINKS ${doc_links})
    endif()
    if(FX_TESTS AND TARGET singlefx_platform_wx AND EXISTS ${scripted})
      singlefx_plugin(NAME sfxtest_${plugin}_window ${variant} TEST_ONLY EFFECT_SOURCES $<TARGET_OBJECTS:${objects}>
        SERVICES_SOURCES ${scripted} LINKS ${kit} singlefx_platform_wx)
      set_property(GLOBAL APPEND PROPERTY SINGLEFX_EFFECT_PLUGINS sfxtest_${plugin}_window)
    endif()
  endforeach()
  if(FX_TESTS AND A_TESTS)
    fx_test(NAME singlefx_${A_NAME}_test SOURCES ${A_TESTS} LINKS ${kit} ${A_TEST_LINKS})
    target_include_directories(singlefx_${A_NAME}_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
endfunction()
