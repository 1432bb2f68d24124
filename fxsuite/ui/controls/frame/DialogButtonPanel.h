// The bar along the bottom of the system's dialogs: push buttons in fixed
// places, an optional "not again" check box and the resize grip. While the
// check box is ticked, OK (5100) and Yes (5103) reach the dialog as 5113.
#pragma once

#include "DialogBarModel.h"

#include <wx/image.h>
#include <wx/panel.h>

#include <map>

namespace fxsuite {

class CheckBox;
class DialogButton;

constexpr int kDialogNotAgainId = 5113;

struct DialogButtonDesc {
    int slot = 0;
    int id = -1;  // -1 for the check box and the grip
    wxString label{};
    wxString tooltip{};
    int enabled = 1;  // slot 4 only: zero makes the button disabled
};

class DialogButtonPanel : public wxPanel {
public:
    DialogButtonPanel(wxWindow* parent, const std::map<int, DialogButtonDesc>& descriptions, int flags);

    bool AcceptsFocus() const override { return false; }

    // The window in a place, or null.
    wxWindow* SlotWindow(int slot) const;
    DialogButton* Button(int slot) const;
    CheckBox* GetCheckBox() const { return checkBox_; }
    const wxImage& Background() const { return background_; }

    // Paints the whole panel.
    void Render(wxDC& dc, const wxSize& size) const;

private:
    void OnButton(wxCommandEvent& event);
    void OnPaint(wxPaintEvent& event);

    wxImage background_;
    CheckBox* checkBox_ = nullptr;
    std::map<int, wxWindow*> slots_;
};

}  // namespace fxsuite
