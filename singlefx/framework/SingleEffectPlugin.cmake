# singlefx_plugin(NAME <module> EFFECT_SOURCES <files...> [TEST_ONLY]
#                 [SERVICES_SOURCES <files...>] [LINKS <libs...>])
#
# One single-effect plug-in module: the framework plus one effect, whose
# sources define singlefx::ThisEffect() (which says whether it sharpens).
# SERVICES_SOURCES define singlefx::ModuleServices()
# (dialog runner and message boxes); without them the dialog runs in a
# window on wxWidgets (started only when a dialog is shown), or headless
# where wxWidgets is missing. The module links the skin library either way,
# for the effect's BuildDialog. A TEST_ONLY module is
# built only with the tests, into their modules folder (fx_test_module).
include_guard(GLOBAL)

function(singlefx_plugin)
  cmake_parse_arguments(A "TEST_ONLY" "NAME" "EFFECT_SOURCES;SERVICES_SOURCES;LINKS" ${ARGN})
  if(NOT A_NAME OR NOT A_EFFECT_SOURCES)
    message(FATAL_ERROR "singlefx_plugin needs NAME and EFFECT_SOURCES")
  endif()
  set(core_dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/core)
  set(core singlefx_core)
  set(skin singlefx_skin)
  set(window)
  # Services on the skin platform run on the windowed one where it exists.
  if(A_SERVICES_SOURCES STREQUAL SINGLEFX_SKIN_SERVICES_SOURCE AND TARGET singlefx_platform_wx)
    set(A_SERVICES_SOURCES)
  endif()
  if(NOT A_SERVICES_SOURCES)
    if(TARGET singlefx_platform_wx)
      set(A_SERVICES_SOURCES ${SINGLEFX_WX_SERVICES_SOURCE})
      set(window singlefx_platform_wx)
    else()
      set(A_SERVICES_SOURCES ${core_dir}/entry/HeadlessServices.cpp)
    endif()
  endif()
  # The entry and the services are the same in every module with the same
  # services: compiled once, into an object library that those modules share.
  # The name is hashed from paths relative to the tree, so it is the same in
  # every checkout and a cache shared between clones still hits.
  set(services)
  set(named)
  foreach(src IN LISTS A_SERVICES_SOURCES)
    get_filename_component(src ${src} ABSOLUTE)
    list(APPEND services ${src})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
    list(APPEND named ${rel})
  endforeach()
  string(MD5 key "${core};${skin};${window};${named};${A_LINKS}")
  string(SUBSTRING ${key} 0 12 key)
  set(shared singlefx_entry_${key})
  if(NOT TARGET ${shared})
    add_library(${shared} OBJECT ${core_dir}/entry/ModuleExports.cpp ${services})
    set_target_properties(${shared} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    target_link_libraries(${shared} PRIVATE pluginapi ${skin} ${window} ${core} ${A_LINKS})
  endif()
  set(sources $<TARGET_OBJECTS:${shared}> ${A_EFFECT_SOURCES})
  if(A_TEST_ONLY)
    fx_test_module(${A_NAME} ${sources})
    if(NOT TARGET ${A_NAME})
      return()
    endif()
  else()
    fx_module(${A_NAME} ${sources})
  endif()
  target_link_libraries(${A_NAME} PRIVATE ${skin} ${window} ${core} ${A_LINKS})
endfunction()
