# singlefx_plugin(NAME <module> EFFECT_SOURCES <files...> [SHARPENING]
#                 [SERVICES_SOURCES <files...>] [LINKS <libs...>])
#
# One single-effect plug-in module: the framework (general build, or the
# sharpening build with SHARPENING) plus one effect, whose sources define
# singlefx::ThisEffect(). SERVICES_SOURCES define singlefx::ModuleServices()
# (dialog runner and message boxes); without them the module runs headless.
include_guard(GLOBAL)

function(singlefx_plugin)
  cmake_parse_arguments(A "SHARPENING" "NAME" "EFFECT_SOURCES;SERVICES_SOURCES;LINKS" ${ARGN})
  if(NOT A_NAME OR NOT A_EFFECT_SOURCES)
    message(FATAL_ERROR "singlefx_plugin needs NAME and EFFECT_SOURCES")
  endif()
  set(core_dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/core)
  if(A_SHARPENING)
    set(core singlefx_core_sharp)
  else()
    set(core singlefx_core)
  endif()
  if(NOT A_SERVICES_SOURCES)
    set(A_SERVICES_SOURCES ${core_dir}/entry/HeadlessServices.cpp)
  endif()
  fx_module(${A_NAME} ${core_dir}/entry/ModuleExports.cpp ${A_SERVICES_SOURCES} ${A_EFFECT_SOURCES})
  target_link_libraries(${A_NAME} PRIVATE ${core} ${A_LINKS})
endfunction()
