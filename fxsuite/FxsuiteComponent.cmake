# fxsuite_component(NAME <target> [DIR <folder>] [SUBDIRS <folders...>] [LINKS <libs...>]
#                   [TEST_LINKS <libs...>])
#
# One role folder of fxsuite as a component (see fx_component). Every
# fxsuite header is included by its path from this folder, as in
# "imaging/blur/BlurService.h", so only fxsuite/ is on the include path:
# a bare name reaches nothing but a header beside the includer.
include_guard(GLOBAL)

function(fxsuite_component)
  cmake_parse_arguments(A "" "NAME;DIR" "LINKS;TEST_LINKS;SUBDIRS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  if(A_DIR)
    set(dir ${dir}/${A_DIR})
  endif()
  fx_component(NAME ${A_NAME} DIR ${dir} SUBDIRS ${A_SUBDIRS} LINKS ${A_LINKS} TEST_LINKS ${A_TEST_LINKS})
  get_target_property(type ${A_NAME} TYPE)
  set(properties INTERFACE_INCLUDE_DIRECTORIES)
  if(NOT type STREQUAL INTERFACE_LIBRARY)
    list(APPEND properties INCLUDE_DIRECTORIES)
  endif()
  foreach(property IN LISTS properties)
    get_target_property(dirs ${A_NAME} ${property})
    list(REMOVE_ITEM dirs ${dir})
    list(APPEND dirs ${CMAKE_SOURCE_DIR}/fxsuite)
    set_property(TARGET ${A_NAME} PROPERTY ${property} ${dirs})
  endforeach()
endfunction()
