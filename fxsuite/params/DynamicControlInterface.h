// What a control that shows a parameter offers the parameter model.
#pragma once

#include <wx/string.h>

namespace fxsuite {

class DynamicControlInterface {
public:
    virtual ~DynamicControlInterface() {}

    // name: the full dotted name, an empty name, or a component name
    // ("x", "y", "w", "h", "r", "g", "b"); value points to the value in the
    // form its type id gives (a text arrives as NUL-terminated UTF-8). The
    // parameter model ignores the result.
    virtual bool SetParamValue(const wxString& name, int type, const void* value) = 0;
    virtual bool GetParamValue(const wxString& name, int type, void* out) = 0;
    // Returns bool so that a window class's Enable is overridden by the same function.
    virtual bool Enable(bool enable = true) = 0;
};

}  // namespace fxsuite
