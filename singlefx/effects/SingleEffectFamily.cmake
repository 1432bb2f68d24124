# singlefx_effect_family(SOURCES <files...> [NAME <family>]
#                        [TESTS <files...>] [TEST_LINKS <libs...>])
#
# One module per plug-in of a family, the catalogue's rows
# (PluginCatalogue.h) whose keys the family names: each plug-in's effect file compiled
# once with SINGLEFX_PLUGIN naming its catalogue entry, the family's other
# sources once for all its plug-ins. With wxWidgets the
# dialog runs in a real window. NAME (the folder's name by default) names the
# kernel tests singlefx_<NAME>_test built from TESTS.
#
# With tests, each plug-in's objects can be linked again as the test-only
# sfxtest_<plugin>_window with the test module's scripted window services, so
# the end-to-end tests can drive its dialog; the shipped modules read no test
# switches. Those modules are left out of the default build: the end-to-end
# program depends on the ones its window cases drive (tests/e2e).
#
# A family's kernel tests are compiled into the object library
# singlefx_<NAME>_test_objects and linked, with every other family's (and
# the other tests singlefx_family_tests collects), into the one program
# singlefx_effects_test (singlefx/effects/CMakeLists.txt): each program was
# a link of its own for a run of a tenth of a second.
#
# Only the *Effect.cpp sources depend on the plug-in; the family's other
# sources are compiled once and shared by its modules. Each plug-in's
# effect is compiled once under the name ThisEffect_<plugin>, which the
# effects page generator links beside the others, and a generated line
# gives it the name ThisEffect in the module.
include_guard(GLOBAL)

# singlefx_doc_effect(<plugin> OBJECTS <object libraries...>)
#
# The effects page generator links every plug-in's effect at once, each
# under the name ThisEffect_<plugin>, and reads the effect module's control
# table from there: the objects the module already compiled.
function(singlefx_doc_effect plugin)
  cmake_parse_arguments(A "" "" "OBJECTS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY SINGLEFX_DOC_EFFECTS ${plugin})
  set_property(GLOBAL APPEND PROPERTY SINGLEFX_DOC_OBJECTS ${A_OBJECTS})
endfunction()

# The plug-ins of a family in catalogue order: the rows whose keys are the
# family's (`<family>::k...`). Each row is one line of the catalogue.
function(singlefx_catalogue_plugins family out)
  set(catalogue ${CMAKE_SOURCE_DIR}/singlefx/effects/PluginCatalogue.h)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${catalogue})
  file(STRINGS ${catalogue} rows REGEX "catalogue::Plugin\\(\"[a-z0-9]+\",.*[ (]${family}::k")
  set(plugins)
  foreach(row IN LISTS rows)
    string(REGEX MATCH "catalogue::Plugin\\(\"([a-z0-9]+)\"" _ "${row}")
    list(APPEND plugins ${CMAKE_MATCH_1})
  endforeach()
  set(${out} ${plugins} PARENT_SCOPE)
endfunction()

function(singlefx_effect_family)
  cmake_parse_arguments(A "" "NAME" "SOURCES;TESTS;TEST_LINKS" ${ARGN})
  # The catalogue, above the families whose keys it names.
  set(catalogue_dir ${CMAKE_SOURCE_DIR}/singlefx/effects)
  if(NOT A_NAME)
    get_filename_component(A_NAME ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  endif()
  singlefx_catalogue_plugins(${A_NAME} A_PLUGINS)
  if(NOT A_PLUGINS)
    message(FATAL_ERROR "effect family ${A_NAME}: no row of singlefx/effects/PluginCatalogue.h takes its keys")
  endif()
  set(kit singlefx_effectkit)
  set(framework singlefx_skin singlefx_core)
  if(TARGET singlefx_platform_wx)
    set(services ${SINGLEFX_WX_SERVICES_SOURCE})
    set(links ${kit} singlefx_platform_wx)
  else()
    set(services ${SINGLEFX_SKIN_SERVICES_SOURCE})
    set(links ${kit})
  endif()
  set(scripted ${CMAKE_SOURCE_DIR}/singlefx/framework/testing/ScriptedDialogServices.cpp)
  # The family's other sources join the effects page generator once.
  set(doc_sources ${A_SOURCES})
  list(FILTER doc_sources INCLUDE REGEX "Effect\\.cpp$")
  set(doc_shared ${A_SOURCES})
  list(FILTER doc_shared EXCLUDE REGEX "Effect\\.cpp$")
  list(GET A_PLUGINS 0 doc_first)
  set(shared_objects)
  if(doc_shared)
    set(shared_objects ${A_NAME}_shared_effect)
    add_library(${shared_objects} OBJECT ${doc_shared})
    target_link_libraries(${shared_objects} PRIVATE pluginapi ${framework} ${links})
    target_include_directories(${shared_objects} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${catalogue_dir})
    set_target_properties(${shared_objects} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  endif()
  foreach(plugin ${A_PLUGINS})
    set(objects ${A_NAME}_${plugin}_effect)
    set(effect_sources $<TARGET_OBJECTS:${objects}>)
    if(shared_objects)
      list(APPEND effect_sources $<TARGET_OBJECTS:${shared_objects}>)
    endif()
    add_library(${objects} OBJECT ${doc_sources})
    target_link_libraries(${objects} PRIVATE pluginapi ${framework} ${links})
    target_compile_definitions(${objects} PRIVATE SINGLEFX_PLUGIN="${plugin}")
    target_include_directories(${objects} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${catalogue_dir})
    set_target_properties(${objects} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    target_compile_definitions(${objects} PRIVATE ThisEffect=ThisEffect_${plugin})
    set(named ${CMAKE_CURRENT_BINARY_DIR}/${plugin}_ThisEffect.cpp)
    file(CONFIGURE OUTPUT ${named} CONTENT
"// Generated by singlefx/effects/SingleEffectFamily.cmake.
#include \"EffectModule.h\"

namespace singlefx {
const EffectModule& ThisEffect_${plugin}();
const EffectModule& ThisEffect() { return ThisEffect_${plugin}(); }
}  // namespace singlefx
" @ONLY)
    list(APPEND effect_sources ${named})
    singlefx_plugin(NAME ${plugin} EFFECT_SOURCES ${effect_sources}
      SERVICES_SOURCES ${services} LINKS ${links})
    set_property(GLOBAL APPEND PROPERTY SINGLEFX_EFFECT_PLUGINS ${plugin})
    if(plugin STREQUAL doc_first)
      singlefx_doc_effect(${plugin} OBJECTS ${objects} ${shared_objects})
    else()
      singlefx_doc_effect(${plugin} OBJECTS ${objects})
    endif()
    if(FX_TESTS AND TARGET singlefx_platform_wx AND EXISTS ${scripted})
      set(window sfxtest_${plugin}_window)
      singlefx_plugin(NAME ${window} TEST_ONLY EFFECT_SOURCES ${effect_sources}
        SERVICES_SOURCES ${scripted} LINKS ${kit} singlefx_platform_wx_testing)
      # Built only for a test that depends on it by name.
      if(TARGET ${window})
        set_target_properties(${window} PROPERTIES EXCLUDE_FROM_ALL ON)
        get_property(test_modules GLOBAL PROPERTY FX_TEST_MODULES)
        list(REMOVE_ITEM test_modules ${window})
        set_property(GLOBAL PROPERTY FX_TEST_MODULES ${test_modules})
      endif()
    endif()
  endforeach()
  if(FX_TESTS AND A_TESTS)
    singlefx_family_tests(singlefx_${A_NAME}_test SOURCES ${A_TESTS} LINKS ${kit} ${A_TEST_LINKS})
  endif()
endfunction()

# singlefx_family_tests(<name> SOURCES <files...> LINKS <libs...>)
#
# Tests for singlefx_effects_test, compiled into
# the object library <name>_objects as fx_test would compile a program
# <name> (the same units, so the same objects), with the folder's headers.
function(singlefx_family_tests name)
  cmake_parse_arguments(A "" "" "SOURCES;LINKS" ${ARGN})
  if(NOT FX_TESTS)
    return()
  endif()
  fx_unity_sources(${name} units ${A_SOURCES})
  add_library(${name}_objects OBJECT ${units})
  target_include_directories(${name}_objects PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}
    ${CMAKE_SOURCE_DIR}/singlefx/effects)
  target_link_libraries(${name}_objects PRIVATE ${A_LINKS} fx_testsupport GTest::gtest GTest::gmock)
  # Code of the test program, as fx_test compiles it (and as the tests'
  # precompiled header is).
  set_target_properties(${name}_objects PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(${name}_objects PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
  fx_test_precompiled(${name}_objects)
  set_property(GLOBAL APPEND PROPERTY SINGLEFX_FAMILY_TESTS ${name}_objects)
endfunction()
