# fx_component(NAME <target> [DIR <dir>] [SUBDIRS <folders...>] [LINKS <libs...>]
#              [TEST_LINKS <libs...>] [GUI_TESTS])
#
# A static library from every *.cpp in the folder (and in its SUBDIRS, folders
# of it by role) except *_test.cpp, and one GoogleTest program from the
# *_test.cpp files beside them. New files are picked up at the next build
# without editing CMake.
function(fx_component)
  cmake_parse_arguments(A "GUI_TESTS" "NAME;DIR" "LINKS;TEST_LINKS;INCLUDES;SUBDIRS" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(globs ${A_DIR}/*.cpp ${A_DIR}/*.c)
  set(test_globs ${A_DIR}/*_test.cpp)
  foreach(sub IN LISTS A_SUBDIRS)
    list(APPEND globs ${A_DIR}/${sub}/*.cpp ${A_DIR}/${sub}/*.c)
    list(APPEND test_globs ${A_DIR}/${sub}/*_test.cpp)
  endforeach()
  file(GLOB srcs CONFIGURE_DEPENDS ${globs})
  file(GLOB tests CONFIGURE_DEPENDS ${test_globs})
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
  # The folder whose files are this component's (cmake/FxLayerCheck.cmake).
  set_property(TARGET ${A_NAME} PROPERTY FX_COMPONENT_DIR ${A_DIR})
  if(FX_TESTS AND tests)
    set(gui)
    if(A_GUI_TESTS)
      set(gui GUI)
    endif()
    fx_test(NAME ${A_NAME}_test SOURCES ${tests} LINKS ${A_NAME} ${A_TEST_LINKS} ${gui})
  endif()
endfunction()

# fx_test(NAME <exe> SOURCES <files...> [LINKS <libs...>] [GUI] [GUI_FILTER <pattern>]
#         [PER_CASE] [PREFIX <prefix>] [SHARDS <n>] [GUI_SHARDS <n>])
#
# One CTest entry per program: starting a process under the sanitizers costs
# more than most cases, and GoogleTest names every failing case in the
# output. Window tests (GUI, or the cases matching the GoogleTest pattern
# GUI_FILTER) are labelled "gui" and run under xvfb-run from
# scripts/test.sh; a GUI program's cases share one toolkit start too.
# PER_CASE gives each case of a GUI program an entry of its own (a fresh
# process, its own time limit and its own retry), for tests that start
# programs on X servers of their own and mostly wait on them; the cases
# matching GUI_FILTER have one unless GUI_SHARDS groups them into n entries
# <exe>_windows/<i> (for cases whose windows live in child processes or
# private servers, so they need no fresh test process). PREFIX tells apart
# the entries of two builds of the same tests. SHARDS splits a long program
# into n entries (GoogleTest sharding), so it runs beside the others and
# each entry stays well within its time limit.
#
# The sources are compiled in units of up to FX_TEST_UNITY_BATCH files
# (fx_unity_sources), so file-local names must be unique per program. Paths the tests need at run time
# come from fxtest::RuntimePath() (tests/support/FxTestPaths.h), never from
# compile definitions, so the objects do not depend on where the tree is.
function(fx_test)
  cmake_parse_arguments(A "GUI;PER_CASE" "NAME;GUI_FILTER;PREFIX;SHARDS;GUI_SHARDS" "SOURCES;LINKS" ${ARGN})
  if(NOT FX_TESTS)
    return()
  endif()
  fx_unity_sources(${A_NAME} unity ${A_SOURCES})
  add_executable(${A_NAME} ${unity})
  target_include_directories(${A_NAME} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${A_NAME} PRIVATE ${A_LINKS} fx_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  fx_test_precompiled(${A_NAME})
  set(name ${A_PREFIX}${A_NAME})
  set(labels unit)
  if(A_GUI AND A_PER_CASE)
    gtest_discover_tests(${A_NAME} TEST_PREFIX "${A_PREFIX}"
      PROPERTIES LABELS gui
      DISCOVERY_TIMEOUT 60)
    return()
  elseif(A_GUI)
    set(labels gui)
  endif()
  set(args)
  fx_test_cost(${A_NAME} cost)
  if(A_GUI_FILTER)
    set(args --gtest_filter=-${A_GUI_FILTER})
    if(A_GUI_SHARDS)
      fx_test_entries(${name}_windows ${A_NAME} "${A_GUI_SHARDS}" gui "${cost}" --gtest_filter=${A_GUI_FILTER})
    else()
      gtest_discover_tests(${A_NAME} TEST_FILTER "${A_GUI_FILTER}" TEST_PREFIX "${A_PREFIX}"
        PROPERTIES LABELS gui
        DISCOVERY_TIMEOUT 60)
    endif()
  endif()
  fx_test_entries(${name} ${A_NAME} "${A_SHARDS}" "${labels}" "${cost}" ${args})
endfunction()

# fx_test_entries(<entry> <program> <shards> <labels> <cost> <args...>): one
# entry running the program, or <entry>/<i> for i below <shards> when that
# is over 1, each running its share of the cases (GoogleTest sharding).
function(fx_test_entries entry program shards labels cost)
  if(shards GREATER 1)
    math(EXPR last "${shards} - 1")
    foreach(i RANGE ${last})
      add_test(NAME ${entry}/${i} COMMAND ${program} ${ARGN})
      set_tests_properties(${entry}/${i} PROPERTIES LABELS "${labels}" COST "${cost}"
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}")
    endforeach()
  else()
    add_test(NAME ${entry} COMMAND ${program} ${ARGN})
    set_tests_properties(${entry} PROPERTIES LABELS "${labels}" COST "${cost}")
  endif()
endfunction()

# Seconds an entry of these programs takes, roughly, in a sanitized build.
# ctest starts the costliest entries first; in a fresh build folder it has
# no timings of its own yet and would start them in the order they were
# declared, so one of them could start last and hold up the end of the run.
set(FX_TEST_COSTS
  fxsuite_imaging_pixels_test=20 fx_e2e_test=16 fxsuite_ui_host_dialog_gui_test=14
  fuzz_seeds_modules=15 fxsuite_descriptors_e2e_test=14 fxsuite_effects_film_test=13
  fxsuite_ui_preview_gui_test=12 fxsuite_ui_dialog_builder_gui_test=10
  fxsuite_ui_host_dialog_realinput_test=9 fxhost_filterhost_test=7 fxhost_imagefile_test=5)

# fx_test_cost(<program> <out-var>): the program's entry in FX_TEST_COSTS, or 0.
function(fx_test_cost program out)
  set(cost 0)
  foreach(entry IN LISTS FX_TEST_COSTS)
    if(entry MATCHES "^${program}=(.*)$")
      set(cost ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${out} ${cost} PARENT_SCOPE)
endfunction()

# fx_test_path(<target> <macro> <folder>): the test program's macro names
# the folder, a path under the source or the build tree, read at run time
# (fxtest::TreePath), so the objects stay the same in every checkout.
function(fx_test_path target macro folder)
  # The build tree first: it may lie inside the source tree.
  foreach(key FX_BUILD_DIR FX_SOURCE_DIR)
    if(key STREQUAL FX_SOURCE_DIR)
      set(top ${CMAKE_SOURCE_DIR})
    else()
      set(top ${CMAKE_BINARY_DIR})
    endif()
    cmake_path(IS_PREFIX top ${folder} NORMALIZE inside)
    if(inside)
      file(RELATIVE_PATH rel ${top} ${folder})
      target_compile_definitions(${target} PRIVATE "${macro}=(::fxtest::TreePath(\"${key}\",\"${rel}\"))")
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "fx_test_path: ${folder} is in neither the source nor the build tree")
endfunction()

# fx_unity_sources(<name> <out-var> <sources...>): the sources grouped into
# FX_TEST_UNITY_UNITS units of about equal size, each a generated file that
# includes them by their path in the tree. Paths relative to the top (found
# through an include directory) keep the generated files and the compiler's
# command line the same in every checkout, so a cache shared between clones
# hits.
function(fx_unity_sources name out)
  list(LENGTH ARGN total)
  fx_test_unity_units(${total} units_wanted)
  set(units)
  set(body)
  set(count 0)
  set(index 0)
  foreach(src IN LISTS ARGN)
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${abs})
    # Unit of this file: the files spread evenly over the units.
    math(EXPR unit_of "(${count} * ${units_wanted}) / ${total}")
    if(NOT unit_of EQUAL index)
      set(unit ${CMAKE_CURRENT_BINARY_DIR}/${name}_unity_${index}.cpp)
      file(CONFIGURE OUTPUT ${unit} CONTENT "${body}" @ONLY)
      list(APPEND units ${unit})
      set(body)
      set(index ${unit_of})
    endif()
    string(APPEND body "#include \"${rel}\"\n")
    math(EXPR count "${count} + 1")
  endforeach()
  if(body)
    set(unit ${CMAKE_CURRENT_BINARY_DIR}/${name}_unity_${index}.cpp)
    file(CONFIGURE OUTPUT ${unit} CONTENT "${body}" @ONLY)
    list(APPEND units ${unit})
  endif()
  # The sources are not marked header-only: a test may share one with a
  # module of the same folder, which must still compile it.
  set(${out} ${units} PARENT_SCOPE)
endfunction()

# fx_test_unity_units(<files> <out-var>): how many units a test program of
# that many files compiles in: one per FX_TEST_UNITY_BATCH files, rounded up.
function(fx_test_unity_units files out)
  math(EXPR n "(${files} + ${FX_TEST_UNITY_BATCH} - 1) / ${FX_TEST_UNITY_BATCH}")
  if(n LESS 1)
    set(n 1)
  endif()
  set(${out} ${n} PARENT_SCOPE)
endfunction()

# fx_module(<target> <sources...>): a plug-in module (shared object without
# the "lib" prefix) placed in FX_MODULE_DIR, the folder users install from,
# and listed in the global property FX_SHIPPED_MODULES, which the installer
# package copies.
function(fx_module name)
  fx_module_target(${name} ${FX_MODULE_DIR} ${ARGN})
  set_property(GLOBAL APPEND PROPERTY FX_SHIPPED_MODULES ${name})
endfunction()

# fx_test_module(<target> <sources...>): a module that exists only for the
# tests (and benchmarks), built with FX_TESTS or FX_BENCH and placed in
# FX_TEST_MODULE_DIR. Returns without a target otherwise; test the target
# before using it.
function(fx_test_module name)
  if(NOT FX_TESTS AND NOT FX_BENCH)
    return()
  endif()
  fx_module_target(${name} ${FX_TEST_MODULE_DIR} ${ARGN})
  set_property(GLOBAL APPEND PROPERTY FX_TEST_MODULES ${name})
endfunction()

function(fx_module_target name dir)
  add_library(${name} MODULE ${ARGN})
  set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${dir}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${name} PRIVATE pluginapi)
  # Fuzz builds, and clang's sanitizer builds, leave the sanitizer runtime
  # to the program that loads them: clang links it into programs only.
  if(NOT FX_FUZZ AND NOT ((FX_SANITIZE OR FX_SANITIZE_THREAD) AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

# fx_precompiled_header(<name> MAIN <header> HEADERS <h>... FLAGS <flag>...):
# clang precompiles the system headers HEADERS (names as in #include <...>)
# and then the system header MAIN into <name>.pch in the current binary
# folder, made by the custom target <name>; sets <name>_FILE in the caller.
# cmake/precompile-headers.sh makes it in the folder / and from system
# headers only, so its bytes hold no path of the tree or the build and the
# compiler cache, which hashes them into each unit that uses them, hits for
# a second clone too; it is made through the compiler cache where the
# build has one. The flags are the build type's, the directory's
# options, C++20 and FLAGS: they must be the using units' language flags,
# or clang refuses the header.
function(fx_precompiled_header name)
  cmake_parse_arguments(A "" "MAIN" "HEADERS;FLAGS" ${ARGN})
  set(pch ${CMAKE_CURRENT_BINARY_DIR}/${name}.pch)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  separate_arguments(flags UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${config}}")
  get_directory_property(options COMPILE_OPTIONS)
  string(JOIN " " headers ${A_HEADERS})
  set(script ${CMAKE_SOURCE_DIR}/cmake/precompile-headers.sh)
  add_custom_command(OUTPUT ${pch}
    COMMAND sh ${script} ${pch} ${pch}.d ${A_MAIN} "${headers}" ${CMAKE_CXX_COMPILER_LAUNCHER} ${CMAKE_CXX_COMPILER}
      ${flags} ${options}
      ${CMAKE_CXX20_STANDARD_COMPILE_OPTION} ${A_FLAGS}
    DEPENDS ${script}
    DEPFILE ${pch}.d
    COMMENT "Precompiling the headers of ${name}"
    COMMAND_EXPAND_LISTS VERBATIM)
  add_custom_target(${name} DEPENDS ${pch})
  set(${name}_FILE ${pch} PARENT_SCOPE)
endfunction()

# fx_use_precompiled_header(<target> <name> <file>): the target's units
# start from the header <name> made by fx_precompiled_header.
function(fx_use_precompiled_header target name pch)
  target_compile_options(${target} PRIVATE "SHELL:-include-pch ${pch}")
  add_dependencies(${target} ${name})
  # A changed header compiles the units again.
  get_target_property(srcs ${target} SOURCES)
  set_property(SOURCE ${srcs} APPEND PROPERTY OBJECT_DEPENDS ${pch})
endfunction()

# fx_test_precompiled(<target>): the target's units start from the test
# headers precompiled once for the whole build (fx_test_pch in
# tests/support, or fx_test_wx_pch for a target on wxWidgets), when there
# are any; fx_precompile_everything picks which once the tree is read. The
# units must compile as position-independent executable code, as the header
# was (an object library sets -fPIE itself), and with -pthread, as those on
# wxWidgets already did (the test programs link it anyway).
function(fx_test_precompiled target)
  set_property(TARGET ${target} PROPERTY FX_TEST_PCH_USER ON)
endfunction()

# fx_wx_precompiled(<target>): with GCC, the standard and toolkit headers
# most window sources include, compiled once for the target instead of once
# per file (CMake's own, whose users a second clone compiles again). With
# clang every target on wxWidgets starts from the toolkit's headers
# precompiled once for the whole build (fx_precompile_everything), and this
# does nothing.
function(fx_wx_precompiled target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  set(std algorithm array cmath cstdint map memory string vector)
  set(wx wx/bitmap.h wx/control.h wx/dc.h wx/dcbuffer.h wx/dcclient.h wx/dcmemory.h wx/font.h wx/image.h
    wx/panel.h)
  list(TRANSFORM std PREPEND "<")
  list(TRANSFORM std APPEND ">")
  list(TRANSFORM wx PREPEND "<")
  list(TRANSFORM wx APPEND ">")
  target_precompile_headers(${target} PRIVATE ${std} ${wx} <wx/sizer.h>)
  # ccache caches a compile that uses the header only when the compiler
  # names it in its preprocessed output.
  if(CMAKE_CXX_COMPILER_LAUNCHER AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -fpch-preprocess)
  endif()
endfunction()

# fx_uses_wx(<target> <out-var>): whether the target compiles with the
# toolkit's definitions (its own, its folder's or those that what it links
# passes on) and links the toolkit, itself or through what it links. A
# program only in a folder with the definitions must not start from the
# toolkit's header: the header's inline code would need the toolkit at its
# link.
function(fx_uses_wx target out)
  set(${out} OFF PARENT_SCOPE)
  get_target_property(defs ${target} COMPILE_DEFINITIONS)
  get_target_property(dir ${target} SOURCE_DIR)
  get_property(dir_defs DIRECTORY ${dir} PROPERTY COMPILE_DEFINITIONS)
  get_target_property(links ${target} LINK_LIBRARIES)
  set(has_defs OFF)
  if("__WXGTK__" IN_LIST defs OR "__WXGTK__" IN_LIST dir_defs)
    set(has_defs ON)
  endif()
  fx_wx_through_links("${links}" "${links}" link_defs has_links)
  if(link_defs)
    set(has_defs ON)
  endif()
  if(has_defs AND has_links)
    set(${out} ON PARENT_SCOPE)
  endif()
endfunction()

# fx_wx_through_links(<links> <passing> <defs-var> <links-var>): whether
# the link items in <passing> pass the toolkit's definitions on, and whether
# any of <links> links the toolkit.
function(fx_wx_through_links links passing defs_out links_out)
  set(has_defs OFF)
  set(has_links OFF)
  foreach(item IN LISTS links)
    list(FIND passing "${item}" passed)
    fx_wx_link_item("${item}" link)
    if(link MATCHES "wx_baseu")
      set(has_links ON)
    elseif(link)
      fx_wx_passed_on(${link} sub_defs sub_links)
      if(sub_defs AND passed GREATER_EQUAL 0)
        set(has_defs ON)
      endif()
      if(sub_links)
        set(has_links ON)
      endif()
    endif()
  endforeach()
  set(${defs_out} ${has_defs} PARENT_SCOPE)
  set(${links_out} ${has_links} PARENT_SCOPE)
endfunction()

# fx_wx_link_item(<item> <out-var>): a target named by a link item (with
# LINK_ONLY taken off), the item itself when it names the toolkit, else "".
function(fx_wx_link_item item out)
  if(item MATCHES "^\\$<LINK_ONLY:(.*)>$")
    set(item ${CMAKE_MATCH_1})
  endif()
  if(item MATCHES "wx_baseu" OR (item AND NOT item MATCHES "\\$<" AND TARGET ${item}))
    set(${out} ${item} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# fx_wx_passed_on(<target> <defs-var> <links-var>): whether the target
# passes the toolkit's definitions on to what links it, and whether linking
# it links the toolkit.
function(fx_wx_passed_on target defs_out links_out)
  get_property(known GLOBAL PROPERTY FX_WX_PASSED_${target} SET)
  if(known)
    get_property(answer GLOBAL PROPERTY FX_WX_PASSED_${target})
    list(GET answer 0 d)
    list(GET answer 1 l)
    set(${defs_out} ${d} PARENT_SCOPE)
    set(${links_out} ${l} PARENT_SCOPE)
    return()
  endif()
  # A link cycle ends here.
  set_property(GLOBAL PROPERTY FX_WX_PASSED_${target} OFF OFF)
  get_target_property(type ${target} TYPE)
  get_target_property(imported ${target} IMPORTED)
  get_target_property(idefs ${target} INTERFACE_COMPILE_DEFINITIONS)
  get_target_property(ilinks ${target} INTERFACE_LINK_LIBRARIES)
  set(links)
  # A static or object library's own links come with it too.
  if(NOT imported AND type MATCHES "^(STATIC|OBJECT)_LIBRARY$")
    get_target_property(links ${target} LINK_LIBRARIES)
  endif()
  fx_wx_through_links("${ilinks};${links}" "${ilinks}" has_defs has_links)
  if("__WXGTK__" IN_LIST idefs)
    set(has_defs ON)
  endif()
  set_property(GLOBAL PROPERTY FX_WX_PASSED_${target} ${has_defs} ${has_links})
  set(${defs_out} ${has_defs} PARENT_SCOPE)
  set(${links_out} ${has_links} PARENT_SCOPE)
endfunction()

# The toolkit's headers the window sources include most, and the standard
# ones beside them.
set(FX_WX_PCH_STD algorithm array cmath cstdint cstring functional map memory optional set string vector)
set(FX_WX_PCH_HEADERS wx/app.h wx/bitmap.h wx/colour.h wx/config.h wx/control.h wx/dc.h wx/dcbuffer.h
  wx/dcclient.h wx/dcmemory.h wx/dialog.h wx/event.h wx/fileconf.h wx/font.h wx/frame.h wx/gdicmn.h wx/image.h
  wx/log.h wx/notebook.h wx/panel.h wx/settings.h wx/sizer.h wx/sstream.h wx/stattext.h wx/string.h wx/timer.h
  wx/utils.h wx/window.h wx/xml/xml.h)

# fx_wx_precompiled_header(<name> <kind> <out-var>): the toolkit's headers
# precompiled once, for units of position-independent code of a library
# (kind PIC) or of a program (kind PIE), made in the top folder on first
# use; the header's file, or nothing where the toolkit was not found.
function(fx_wx_precompiled_header name kind out)
  set(${out} "" PARENT_SCOPE)
  if(NOT wxWidgets_FOUND)
    return()
  endif()
  if(NOT TARGET ${name})
    set(flags ${CMAKE_CXX_COMPILE_OPTIONS_${kind}} -pthread)
    # The toolkit's own definitions and folders, which are the same on
    # every machine; the tree's folders are not needed for its headers.
    set(defs ${wxWidgets_DEFINITIONS})
    list(REMOVE_DUPLICATES defs)
    foreach(def IN LISTS defs)
      list(APPEND flags -D${def})
    endforeach()
    set(main)
    foreach(dir IN LISTS wxWidgets_INCLUDE_DIRS)
      list(APPEND flags -isystem ${dir})
      if(NOT main AND EXISTS ${dir}/wx/sizer.h)
        set(main ${dir}/wx/sizer.h)
      endif()
    endforeach()
    fx_precompiled_header(${name} MAIN ${main} HEADERS ${FX_WX_PCH_STD} ${FX_WX_PCH_HEADERS} FLAGS ${flags})
    set_property(GLOBAL PROPERTY ${name}_FILE ${${name}_FILE})
  endif()
  get_property(file GLOBAL PROPERTY ${name}_FILE)
  set(${out} ${file} PARENT_SCOPE)
endfunction()

# fx_test_wx_precompiled_header(<out-var>): the test header (fx_test_pch)
# with the toolkit's headers on top, for test units on wxWidgets.
function(fx_test_wx_precompiled_header out)
  set(${out} "" PARENT_SCOPE)
  get_property(args GLOBAL PROPERTY FX_TEST_PCH_ARGS)
  if(NOT wxWidgets_FOUND OR NOT args)
    return()
  endif()
  if(NOT TARGET fx_test_wx_pch)
    cmake_parse_arguments(A "" "MAIN" "HEADERS;FLAGS" ${args})
    set(flags ${A_FLAGS})
    set(defs ${wxWidgets_DEFINITIONS})
    list(REMOVE_DUPLICATES defs)
    foreach(def IN LISTS defs)
      list(APPEND flags -D${def})
    endforeach()
    foreach(dir IN LISTS wxWidgets_INCLUDE_DIRS)
      list(APPEND flags -isystem ${dir})
    endforeach()
    fx_precompiled_header(fx_test_wx_pch MAIN ${A_MAIN}
      HEADERS ${A_HEADERS} ${FX_WX_PCH_HEADERS} FLAGS ${flags})
    set_property(GLOBAL PROPERTY fx_test_wx_pch_FILE ${fx_test_wx_pch_FILE})
  endif()
  get_property(file GLOBAL PROPERTY fx_test_wx_pch_FILE)
  set(${out} ${file} PARENT_SCOPE)
endfunction()

# fx_all_targets(<out>): every target the tree has defined so far, folder
# by folder from the top.
function(fx_all_targets out)
  set(dirs ${CMAKE_SOURCE_DIR})
  set(targets)
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(sub DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    get_property(own DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND dirs ${sub})
    list(APPEND targets ${own})
  endwhile()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# fx_precompile_everything(): run once at the end of the top folder (clang
# only). Parsing the toolkit's headers took a few seconds of every unit
# that includes them, more than most units' own code: each test program
# starts from the test headers (fx_test_precompiled), with the toolkit's
# on top where it is on wxWidgets, and each library and program on
# wxWidgets from the toolkit's headers, each kind precompiled once for the
# whole build. Left alone: targets built as hidden-visibility module code
# (the header would differ from their units) and FX_WX_PCH=OFF.
option(FX_WX_PCH "Precompile the toolkit's headers once for the libraries, programs and tests on it" ON)
function(fx_precompile_everything)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  fx_all_targets(targets)
  get_property(test_pch GLOBAL PROPERTY FX_TEST_PCH_FILE)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    set(wx OFF)
    if(FX_WX_PCH)
      fx_uses_wx(${target} wx)
    endif()
    get_target_property(test ${target} FX_TEST_PCH_USER)
    get_target_property(hidden ${target} CXX_VISIBILITY_PRESET)
    set(name)
    set(pch)
    if(test)
      if(NOT test_pch)
        continue()
      endif()
      set(name fx_test_pch)
      set(pch ${test_pch})
      if(wx)
        fx_test_wx_precompiled_header(wx_pch)
        if(wx_pch)
          set(name fx_test_wx_pch)
          set(pch ${wx_pch})
        endif()
      endif()
    elseif(wx AND NOT hidden)
      if(type STREQUAL "EXECUTABLE")
        fx_wx_precompiled_header(fx_wx_pie_pch PIE pch)
        set(name fx_wx_pie_pch)
      else()
        fx_wx_precompiled_header(fx_wx_pic_pch PIC pch)
        set(name fx_wx_pic_pch)
      endif()
    endif()
    if(pch)
      target_compile_options(${target} PRIVATE -pthread)
      fx_use_precompiled_header(${target} ${name} ${pch})
    endif()
  endforeach()
endfunction()

# fx_unity_everything(): run once at the end of the top folder. Every
# library, module and program of the tree has its own C++ sources compiled
# in units of up to FX_UNITY_BATCH files (a target property of that name
# overrides it), since parsing the same headers in
# every file is most of a sanitizer build's compile time. Left alone: test
# programs (fx_test groups them already), generated sources, object lists,
# sources with flags of their own, those marked SKIP_UNITY_BUILD_INCLUSION,
# and targets whose FX_UNITY property is OFF. File-local names must
# therefore be unique across the sources of one target. Each unit names its
# sources relative to itself, so a cache shared between clones still hits.
# Configure with -DFX_UNITY=OFF to compile every file alone (it shows a
# file that compiles only thanks to a neighbour's includes). A folder whose
# sources share file-local names by convention sets its FX_UNITY directory
# property OFF, which its targets and those of its subfolders inherit.
define_property(TARGET PROPERTY FX_UNITY INHERITED)
define_property(DIRECTORY PROPERTY FX_UNITY INHERITED)
function(fx_unity_everything)
  if(NOT FX_UNITY)
    return()
  endif()
  fx_all_targets(targets)
  foreach(target IN LISTS targets)
    fx_unity_target(${target})
  endforeach()
endfunction()

function(fx_unity_target target)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
    return()
  endif()
  get_target_property(wanted ${target} FX_UNITY)
  if(NOT wanted STREQUAL "wanted-NOTFOUND" AND NOT wanted)
    return()
  endif()
  get_target_property(batch ${target} FX_UNITY_BATCH)
  if(NOT batch)
    set(batch ${FX_UNITY_BATCH})
  endif()
  get_target_property(srcdir ${target} SOURCE_DIR)
  get_target_property(bindir ${target} BINARY_DIR)
  get_target_property(srcs ${target} SOURCES)
  set(kept)
  set(grouped)
  foreach(src IN LISTS srcs)
    if(src MATCHES "\\$<" OR NOT src MATCHES "\\.(cpp|cc|cxx)$")
      list(APPEND kept ${src})
      continue()
    endif()
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${srcdir})
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${abs} NORMALIZE generated)
    set(own_flags)
    foreach(prop SKIP_UNITY_BUILD_INCLUSION GENERATED COMPILE_DEFINITIONS COMPILE_OPTIONS
        COMPILE_FLAGS INCLUDE_DIRECTORIES)
      get_source_file_property(value ${abs} TARGET_DIRECTORY ${target} ${prop})
      if(value)
        set(own_flags ON)
      endif()
    endforeach()
    if(generated OR own_flags)
      list(APPEND kept ${src})
    else()
      list(APPEND grouped ${abs})
    endif()
  endforeach()
  list(LENGTH grouped count)
  if(count LESS 2)
    return()
  endif()
  # Units of even size: ten files in batches of eight make two of five.
  math(EXPR nunits "(${count} + ${batch} - 1) / ${batch}")
  math(EXPR size "(${count} + ${nunits} - 1) / ${nunits}")
  set(units)
  set(body)
  set(n 0)
  set(index 0)
  foreach(abs IN LISTS grouped)
    file(RELATIVE_PATH rel ${bindir} ${abs})
    string(APPEND body "#include \"${rel}\"\n")
    math(EXPR n "${n} + 1")
    if(n EQUAL size)
      set(unit ${bindir}/${target}_group_${index}.cpp)
      file(CONFIGURE OUTPUT ${unit} CONTENT "${body}" @ONLY)
      list(APPEND units ${unit})
      set(body)
      set(n 0)
      math(EXPR index "${index} + 1")
    endif()
  endforeach()
  if(n GREATER 0)
    set(unit ${bindir}/${target}_group_${index}.cpp)
    file(CONFIGURE OUTPUT ${unit} CONTENT "${body}" @ONLY)
    list(APPEND units ${unit})
  endif()
  set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${units})
endfunction()
