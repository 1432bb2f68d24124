# fx_component(NAME <target> [DIR <dir>] [LINKS <libs...>] [TEST_LINKS <libs...>] [GUI_TESTS])
#
# A static library from every *.cpp in the folder except *_test.cpp, and one
# GoogleTest program from the *_test.cpp files beside it. New files are picked
# up at the next build without editing CMake.
function(fx_component)
  cmake_parse_arguments(A "GUI_TESTS" "NAME;DIR" "LINKS;TEST_LINKS;INCLUDES" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${A_DIR}/*.cpp ${A_DIR}/*.c)
  file(GLOB tests CONFIGURE_DEPENDS ${A_DIR}/*_test.cpp)
  if(tests)
    list(REMOVE_ITEM srcs ${tests})
  endif()
  if(srcs)
    add_library(${A_NAME} STATIC ${srcs})
    target_include_directories(${A_NAME} PUBLIC ${A_DIR} ${A_INCLUDES})
    target_link_libraries(${A_NAME} PUBLIC ${A_LINKS})
  else()
    add_library(${A_NAME} INTERFACE)
    target_include_directories(${A_NAME} INTERFACE ${A_DIR} ${A_INCLUDES})
    target_link_libraries(${A_NAME} INTERFACE ${A_LINKS})
  endif()
  if(FX_TESTS AND tests)
    set(gui)
    if(A_GUI_TESTS)
      set(gui GUI)
    endif()
    fx_test(NAME ${A_NAME}_test SOURCES ${tests} LINKS ${A_NAME} ${A_TEST_LINKS} ${gui})
  endif()
endfunction()

# fx_test(NAME <exe> SOURCES <files...> [LINKS <libs...>] [GUI] [GUI_FILTER <pattern>])
# GUI tests get the label "gui" and run under xvfb-run from scripts/test.sh.
# GUI_FILTER labels only the tests matching a GoogleTest filter pattern
# "gui", for a program that mixes window tests with others.
function(fx_test)
  cmake_parse_arguments(A "GUI" "NAME;GUI_FILTER" "SOURCES;LINKS" ${ARGN})
  if(NOT FX_TESTS)
    return()
  endif()
  add_executable(${A_NAME} ${A_SOURCES})
  target_link_libraries(${A_NAME} PRIVATE ${A_LINKS} GTest::gtest GTest::gmock GTest::gtest_main)
  # Where tests find fixtures, plug-in modules and the host program.
  target_compile_definitions(${A_NAME} PRIVATE
    FX_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
    FX_MODULE_DIR="${FX_MODULE_DIR}"
    FXHOST_PATH="${FX_BIN_DIR}/fxhost")
  set(labels unit)
  if(A_GUI)
    set(labels gui)
  endif()
  if(A_GUI_FILTER)
    gtest_discover_tests(${A_NAME} TEST_FILTER "-${A_GUI_FILTER}"
      PROPERTIES LABELS "${labels}"
      DISCOVERY_TIMEOUT 60)
    gtest_discover_tests(${A_NAME} TEST_FILTER "${A_GUI_FILTER}"
      PROPERTIES LABELS gui
      DISCOVERY_TIMEOUT 60)
    return()
  endif()
  gtest_discover_tests(${A_NAME}
    PROPERTIES LABELS "${labels}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# fx_module(<target> <sources...>): a plug-in module (shared object without
# the "lib" prefix) placed in FX_MODULE_DIR, and listed in the global
# property FX_SHIPPED_MODULES, which the installer package copies.
function(fx_module name)
  add_library(${name} MODULE ${ARGN})
  set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${FX_MODULE_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${name} PRIVATE pluginapi)
  target_link_options(${name} PRIVATE -Wl,--no-undefined)
  set_property(GLOBAL APPEND PROPERTY FX_SHIPPED_MODULES ${name})
endfunction()
