// The filter dialog calls these for every change of a built control: how a
// full parameter name splits into filter and relative name, and the
// notice that tells the effect of a change (ParameterChanged of its
// IPMEffectInterface), with the value layouts the effects read.
#pragma once

#include "host/effect/IPMEffectInterface.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace fxsuite {

// A full name "qvr3::Name.rest": the filter before the first ".", the
// relative name after it. Only names holding both "::" and "." are filter
// parameters; the parts of other names stay empty.
struct ParamNameParts {
    bool filterParam = false;
    wxString filter;
    wxString relative;
};
ParamNameParts SplitParamName(const wxString& name);

// The text after the last ".", the whole text without one.
wxString LastNamePart(const wxString& name);
// The text before the last ".", empty without one.
wxString NameWithoutLastPart(const wxString& name);
// Exact, case-sensitive prefix test.
bool NameStartsWith(const wxString& name, const char* prefix);

// The dialog's own panels: "QVR_3_0.Ctrl.View.<rest>" is a navigator-panel
// control; true with its rest.
bool NavigatorPanelControlRest(const wxString& name, wxString* rest);

// The record handed to ParameterChanged, owning the name as 8-bit text
// (UTF-8) and the two values. Layouts: one 32-bit integer, two 32-bit
// integers (x, y), three 64-bit floats (red, green, blue 0..255), or both
// pointers null.
class ParamChangeNotice {
public:
    enum class Kind { kNull, kInt, kPoint, kColour };

    static ParamChangeNotice Null(const wxString& relativeName);
    static ParamChangeNotice Int(const wxString& relativeName, int32_t oldValue, int32_t newValue);
    static ParamChangeNotice Point(const wxString& relativeName, const wxPoint& oldValue, const wxPoint& newValue);
    static ParamChangeNotice Colour(const wxString& relativeName, const double oldRgb[3], const double newRgb[3]);

    ParamChangeNotice(const ParamChangeNotice& other);
    ParamChangeNotice& operator=(const ParamChangeNotice& other);

    Kind GetKind() const { return kind_; }
    const std::string& GetName() const { return name_; }
    // Bytes behind each pointer: 0, 4, 8 or 24.
    size_t GetValueSize() const;
    // Points into this object: valid while it lives and is not assigned to.
    ParameterChange Record() const;

private:
    ParamChangeNotice(const wxString& relativeName, Kind kind);

    std::string name_;
    Kind kind_;
    alignas(8) unsigned char old_[24] = {};
    alignas(8) unsigned char new_[24] = {};
};

// Hands the notice to the effect; false when there is no effect or it has
// no ParameterChanged entry (the parameters are written all the same).
bool SendParamChangeNotice(IPMEffectInterface* effect, const ParamChangeNotice& notice);

}  // namespace fxsuite
