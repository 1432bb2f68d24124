# The layer check's data for a small tree (cmake/LayerCheckTest.cmake):
# `base`, the header-only `lib`, and `app`, one component over the folders
# app/a, app/b and app/b/deep, whose links cannot tell them apart. `app/b`
# includes `app/a`; FX_LAYER_CASE adds a file that includes back:
#   clean    nothing: app/a/testing and app/a/A_test.cpp include app/b,
#            and app/b and app/b/deep include each other, yet no cycle
#   cycle    app/a/Back.cpp includes app/b/deep
#   headers  app/a/UsesLoop.cpp reaches lib/Loop.h, which includes app/b
#   upward   base/Up.cpp includes app/a and its test code
set(FX_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}")
set(root "${CMAKE_CURRENT_LIST_DIR}")
set(FX_COMPONENTS base lib app)
set(FX_LINKS_base)
set(FX_OWNED_base ${root}/base)
set(FX_SOURCES_base ${root}/base/Base.cpp)
set(FX_INCLUDES_base ${root})
set(FX_LINKS_lib base)
set(FX_OWNED_lib)
set(FX_SOURCES_lib)
set(FX_INCLUDES_lib ${root})
set(FX_LINKS_app base lib)
set(FX_OWNED_app ${root}/app/a ${root}/app/a/testing ${root}/app/b ${root}/app/b/deep)
set(FX_SOURCES_app ${root}/app/a/A.cpp ${root}/app/a/A_test.cpp ${root}/app/b/B.cpp ${root}/app/b/deep/Deep.cpp)
if(FX_LAYER_CASE STREQUAL "cycle")
  list(APPEND FX_SOURCES_app ${root}/app/a/Back.cpp)
elseif(FX_LAYER_CASE STREQUAL "headers")
  list(APPEND FX_SOURCES_app ${root}/app/a/UsesLoop.cpp)
endif()
set(FX_INCLUDES_app ${root})
if(FX_LAYER_CASE STREQUAL "upward")
  list(APPEND FX_SOURCES_base ${root}/base/Up.cpp)
endif()
set(FX_ALL_INCLUDES ${root})
