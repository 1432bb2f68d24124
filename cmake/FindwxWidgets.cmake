# Finding wxWidgets runs wx-config dozens of times, and many folders ask
# for it: that was most of a configure's time. CMake's own module answers
# the first question for a list of components and version; a later one for
# the same list gets the same variables back from this configure's memory.
# The list is not sorted: its order is the order of the libraries linked.
set(_fx_wx_key "${wxWidgets_FIND_COMPONENTS}")
string(REPLACE ";" "," _fx_wx_key "FX_WX_FOUND:${wxWidgets_FIND_VERSION}:${_fx_wx_key}")
get_property(_fx_wx_vars GLOBAL PROPERTY "${_fx_wx_key}")
if(_fx_wx_vars)
  foreach(_fx_wx_var IN LISTS _fx_wx_vars)
    get_property(_fx_wx_value GLOBAL PROPERTY "${_fx_wx_key}:${_fx_wx_var}")
    set(${_fx_wx_var} "${_fx_wx_value}")
  endforeach()
  unset(_fx_wx_value)
  unset(_fx_wx_var)
  unset(_fx_wx_vars)
  unset(_fx_wx_key)
  return()
endif()

include(${CMAKE_ROOT}/Modules/FindwxWidgets.cmake)

if(wxWidgets_FOUND)
  get_cmake_property(_fx_wx_vars VARIABLES)
  list(FILTER _fx_wx_vars INCLUDE REGEX "^wxWidgets_")
  # What the caller asked is the caller's, not the answer.
  list(FILTER _fx_wx_vars EXCLUDE REGEX "^wxWidgets_FIND_")
  foreach(_fx_wx_var IN LISTS _fx_wx_vars)
    set_property(GLOBAL PROPERTY "${_fx_wx_key}:${_fx_wx_var}" "${${_fx_wx_var}}")
  endforeach()
  set_property(GLOBAL PROPERTY "${_fx_wx_key}" "${_fx_wx_vars}")
endif()
unset(_fx_wx_var)
unset(_fx_wx_vars)
unset(_fx_wx_key)
