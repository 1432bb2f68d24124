// What the filter dialog writes for a filter besides the values its effect
// reads: each control's own values under the control's name and its dotted
// sub-values (a combo box's ".values", an eyedropper's state, a fold's
// ".open", a curve's points), and the control-point area's buttons and
// slider. Read from the filter's UI description, which the dialog is built
// from, so a replay can tell the dialog's items from unknown ones.
#pragma once

#include <wx/string.h>

#include <map>
#include <optional>
#include <set>
#include <string>

namespace GUI_Common {
class DOMElement;
}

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
    // The entries of the combo box that writes `key`, if one does.
    std::optional<int> Choices(const wxString& key) const;
    // Whether `control` names a curve editor, whose sub-values are its
    // channels' points, counts and tables.
    bool IsCurve(const wxString& control) const { return curves_.count(control) != 0; }

private:
    void Collect(const GUI_Common::DOMElement& element);

    std::set<wxString> names_;
    std::map<wxString, int> choices_;
    std::set<wxString> curves_;
};

}  // namespace fxsuite
