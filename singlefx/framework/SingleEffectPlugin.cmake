# singlefx_plugin(NAME <module> EFFECT_SOURCES <files...> [SHARPENING]
#                 [SERVICES_SOURCES <files...>] [LINKS <libs...>])
#
# One single-effect plug-in module: the framework (general build, or the
# sharpening build with SHARPENING) plus one effect, whose sources define
# singlefx::ThisEffect(). SERVICES_SOURCES define singlefx::ModuleServices()
# (dialog runner and message boxes); without them the dialog runs in a
# window on wxWidgets (started only when a dialog is shown), or headless
# where wxWidgets is missing. The module links the skin library of its
# build either way, for the effect's BuildDialog.
include_guard(GLOBAL)

function(singlefx_plugin)
  cmake_parse_arguments(A "SHARPENING" "NAME" "EFFECT_SOURCES;SERVICES_SOURCES;LINKS" ${ARGN})
  if(NOT A_NAME OR NOT A_EFFECT_SOURCES)
    message(FATAL_ERROR "singlefx_plugin needs NAME and EFFECT_SOURCES")
  endif()
  set(core_dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/core)
  if(A_SHARPENING)
    set(core singlefx_core_sharp)
    set(skin singlefx_skin_sharpening)
  else()
    set(core singlefx_core)
    set(skin singlefx_skin)
  endif()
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
  fx_module(${A_NAME} ${core_dir}/entry/ModuleExports.cpp ${A_SERVICES_SOURCES} ${A_EFFECT_SOURCES})
  target_link_libraries(${A_NAME} PRIVATE ${skin} ${window} ${core} ${A_LINKS})
endfunction()
