// What the filter dialog writes for a filter besides the values its effect
// reads: each control's own values under the control's name and its dotted
// sub-values (a combo box's ".values", an eyedropper's state, a fold's
// ".open", a curve's points), and the control-point area's buttons and
// slider. Read from the filter's UI description, which the dialog is built
// from, so a replay can tell the dialog's items from unknown ones.
#pragma once

#include <wx/string.h>

#include <set>
#include <string>

namespace fxsuite {

// The control-point area's names, which the dialog adds to a panel whose
// description brings no control-point types of its own.
wxString AddPointButtonName(bool fullOpacity, bool small);
inline constexpr const char kBaseEffectSliderName[] = "SliderBaseEffect";
inline constexpr const char kControlPointFoldName[] = "controlPointTab";

class DialogNames {
public:
    explicit DialogNames(const std::string& uiDescription);
    // Whether the dialog writes `key`, a parameter name after its filter's
    // "Class." prefix.
    bool Writes(const wxString& key) const;

private:
    std::set<wxString> names_;
};

}  // namespace fxsuite
