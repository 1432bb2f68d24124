// The quick-save row list: a default row and one 15-pixel row per numbered
// slot, each slot showing its name (or an italic placeholder) and a small
// store button. It only reports what the user asks for: a release on a row
// posts a wxEVT_COMMAND_ENTER to the parent with the command as its string
// and the slot as its integer. Reading and writing the slots is the
// dialog's work.
#pragma once

#include "QuickSaveSlotModel.h"

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/panel.h>

#include <array>

namespace fxsuite {

struct QuickSaveSlotPanelSetup {
    int slotCount = 0;
    bool showNumbers = false;
    wxPoint position = wxDefaultPosition;
    wxSize size = wxDefaultSize;
    long style = 0;
    wxString name = "QuickSaveSlotPanel";
    bool hasDefaultRow = true;
    wxString defaultLabel = "Default";
    // Shown in italics on a slot without a name.
    wxString emptyLabel = "Available";
    // The store button's text.
    wxString setLabel = "Set";
};

class QuickSaveSlotPanel : public wxPanel {
public:
    QuickSaveSlotPanel(wxWindow* parent, wxWindowID id, const QuickSaveSlotPanelSetup& setup);

    void SetSlotCount(int count);
    int GetSlotCount() const { return model_.GetSlotCount(); }
    void SetSlotName(int slot, const wxString& name);
    wxString GetSlotName(int slot) const { return model_.GetSlotName(slot); }
    void SetActiveSlot(int slot);
    void ClearActiveSlot() { SetActiveSlot(-1); }
    int GetActiveSlot() const { return activeSlot_; }
    bool IsNameAvailable(const wxString& name, int slot) const { return model_.IsNameAvailable(name, slot); }
    int SlotNamed(const wxString& name, int slot) const { return model_.SlotNamed(name, slot); }

    int GetHoverSlot() const { return hoverSlot_; }
    bool IsHoverOnButton() const { return hoverOnButton_; }
    const QuickSaveSlotModel& Model() const { return model_; }
    // The store button's size; (0, 0) before the first paint.
    wxSize ButtonSize() const { return buttons_[0].IsOk() ? buttons_[0].GetSize() : wxSize(0, 0); }
    // The text a row shows after shortening.
    wxString ShownName(int slot) const;
    // Builds the button pictures when missing and paints every row.
    void Render(wxDC& dc);

    bool AcceptsFocusFromKeyboard() const override { return false; }

protected:
    wxSize DoGetBestSize() const override { return model_.BestSize(); }

private:
    void BuildButtons();
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void UpdateSizeHints();

    QuickSaveSlotModel model_;
    int activeSlot_ = -1;
    int hoverSlot_ = -1;
    bool hoverOnButton_ = false;
    bool showNumbers_;
    wxString setLabel_;
    wxFont nameFont_, emptyFont_, buttonFont_;
    wxSize labelSize_;
    bool leftDown_ = false;
    std::array<wxBitmap, 3> buttons_;  // normal, hovered, pressed
};

}  // namespace fxsuite
