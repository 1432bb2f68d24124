// The strip at the top of the filter dialog: the current effect's name with
// the category's name beneath it, and two small buttons that step to the
// effect before and after it in that category. A step is reported as a
// button-clicked event with the panel's id and the target's class name.
#pragma once

#include <wx/arrstr.h>
#include <wx/panel.h>

namespace fxsuite {

class IconicButton;
class ShadowLabel;

constexpr int kPreviousFilterId = 5000;
constexpr int kNextFilterId = 5001;

class IPMHostFilterNamePanel : public wxPanel {
public:
    IPMHostFilterNamePanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                           const wxString& name);

    // The category's lists, in the browser's order, and its name.
    void SetList(const wxArrayString& classNames, const wxArrayString& displayNames, const wxString& category);
    // Shows the effect when the lists hold it; otherwise nothing changes.
    void SetFilter(const wxString& className);
    // SetFilter, then points both buttons at the neighbours.
    void SetCurrentFilter(const wxString& className);

    int CurrentIndex() const { return current_; }
    IconicButton* PreviousButton() const { return previous_; }
    IconicButton* NextButton() const { return next_; }
    ShadowLabel* Label() const { return label_; }

private:
    void OnStep(wxCommandEvent& event);

    int current_ = -1;
    wxArrayString displayNames_;
    wxArrayString classNames_;
    IconicButton* previous_ = nullptr;
    IconicButton* next_ = nullptr;
    ShadowLabel* label_ = nullptr;
};

}  // namespace fxsuite
