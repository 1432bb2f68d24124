/*
 * Builds a button bar from a map of slots to descriptions, then filters the clicks that pass
 * through it. The constructor works in stages that depend on each other: it creates the slot
 * windows, gives a group of buttons one shared width, and lays out the row with its separators and
 * stretches. The bar model decides the heights, the order and which buttons share a width; slots_
 * links its slot numbers to the real windows. Button clicks travel up through OnButton, which may
 * change their id before the dialog sees them.
 */
#include "DialogButtonPanel.h"

#include "ui/controls/art/BitmapAdapter.h"
#include "ui/controls/buttons/CheckBox.h"
#include "DialogArt.h"
#include "DialogButton.h"
#include "ui/controls/panels/Separator.h"
#include "ui/controls/panels/SizeButton.h"

#include <wx/dcbuffer.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

namespace fxsuite {

namespace {

constexpr int kDialogYesId = 5103;

// Sizer flags and border of each place in the row.
int SlotFlags(int slot)
{
    switch (slot) {
    case kSlotHelp:
    case kSlotCancel:
    case kSlotYes: return wxEXPAND | wxLEFT;
    case kSlotSettings:
    case kSlotOk:
    case kSlotNo: return wxEXPAND | wxRIGHT;
    case kSlotBrush: return wxEXPAND | wxLEFT | wxRIGHT;
    case kSlotCheckBox: return wxALIGN_CENTER_VERTICAL | wxLEFT;
    default: return 0;
    }
}

}  // namespace

DialogButtonPanel::DialogButtonPanel(wxWindow* parent, const std::map<int, DialogButtonDesc>& descriptions, int flags)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL, "panel")
{
    // wxAutoBufferedPaintDC in OnPaint requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(wxColour(50, 50, 50));
    const DialogBarLook look = DialogBarLookFor(flags);
    background_ = ToWxImage(ReadXpm(DrawDialogBarBackground(look.height).Lines()));
    // Equal minimum and maximum heights fix the bar's height, while -1 leaves its width free.
    SetMinSize(wxSize(-1, look.height));
    SetMaxSize(wxSize(-1, look.height));

    std::set<int> slots;
    for (const auto& [slot, description] : descriptions)
        slots.insert(slot);
    wxTopLevelWindow* top = wxDynamicCast(wxGetTopLevelParent(parent), wxTopLevelWindow);
    std::map<int, int> bestWidths;
    // The map key alone chooses the slot; the slot field inside the description is not read here.
    for (const auto& [slot, d] : descriptions) {
        wxWindow* window = nullptr;
        if (slot == kSlotCheckBox) {
            checkBox_ = new CheckBox(this, wxID_ANY, d.label, false);
            window = checkBox_;
        } else if (slot == kSlotGrip) {
            window = new SizeButton(this, wxID_ANY, parent, 0);
        } else if (slot == kSlotOk || slot == kSlotCancel || slot == kSlotHelp || slot == kSlotSettings ||
                   slot == kSlotBrush || slot == kSlotYes || slot == kSlotNo) {
            auto* button = new DialogButton(this, d.id, d.label, d.tooltip, look.buttonKind);
            if (slot == kSlotBrush && d.enabled == 0)
                button->Enable(false);
            if (slot == kSlotYes)
                button->SetActive(true);
            // The map runs in ascending slot order, so if both OK and Yes are present, the one
            // with the higher slot number ends up as the default. Without a top-level window there
            // is no default item.
            if ((slot == kSlotOk || slot == kSlotYes) && top)
                top->SetDefaultItem(button);
            bestWidths[slot] = button->GetBestSize().x;
            window = button;
        }
        if (window)
            slots_[slot] = window;
    }
    // The shared width is worked out from the natural widths gathered above, before any button is
    // constrained. Equal minimum and maximum widths then pin it, while the open maximum height
    // still lets the row stretch the buttons vertically.
    const int shared = DialogBarEqualWidth(bestWidths);
    for (int slot : DialogBarEqualWidthSlots(slots)) {
        wxWindow* button = slots_.at(slot);
        button->SetMinSize(wxSize(shared, button->GetBestSize().y));
        button->SetMaxSize(wxSize(shared, -1));
    }

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (const DialogBarItem& item : DialogBarRow(slots)) {
        if (item.kind == DialogBarItem::kStretch) {
            row->AddStretchSpacer(1);
        } else if (item.kind == DialogBarItem::kSeparator) {
            auto* separator = new Separator;
            separator->Create(this, wxID_ANY, wxVERTICAL, Separator::kDark);
            row->Add(separator, 0, wxEXPAND | wxALL, 2);
        } else {
            // at() throws if the row names a slot that has no window, so a new slot needs a branch
            // in the creation loop as well as a place in the model.
            row->Add(slots_.at(item.slot), 0, SlotFlags(item.slot), item.slot == kSlotCheckBox ? 11 : 4);
        }
    }
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->AddSpacer(look.above);
    column->Add(row, 1, wxEXPAND);
    column->AddSpacer(look.below);
    auto* outer = new wxBoxSizer(wxHORIZONTAL);
    outer->Add(column, 1, wxEXPAND);
    // The grip sits beside the column, not in it, so the spacer below the buttons does not lift it
    // off the bottom edge.
    if (wxWindow* grip = SlotWindow(kSlotGrip))
        outer->Add(grip, 0, wxALIGN_BOTTOM);
    SetSizer(outer);

    Bind(wxEVT_COMMAND_BUTTON_CLICKED, &DialogButtonPanel::OnButton, this);
    Bind(wxEVT_PAINT, &DialogButtonPanel::OnPaint, this);
    // The empty handler suppresses the separate background erase, as Render paints the bar itself.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
}

wxWindow* DialogButtonPanel::SlotWindow(int slot) const
{
    const auto found = slots_.find(slot);
    return found == slots_.end() ? nullptr : found->second;
}

// The cast also turns the check box, the grip and an empty slot into null.
DialogButton* DialogButtonPanel::Button(int slot) const { return dynamic_cast<DialogButton*>(SlotWindow(slot)); }

void DialogButtonPanel::OnButton(wxCommandEvent& event)
{
    const int id = event.GetId();
    // The id is changed on the event itself, and Skip lets that same event travel on to the
    // parent, where handlers match the new id. Without Skip the click would end here.
    if ((id == kDialogOkId || id == kDialogYesId) && checkBox_ && checkBox_->GetValue())
        event.SetId(kDialogNotAgainId);
    event.Skip();
}

void DialogButtonPanel::Render(wxDC& dc, const wxSize& size) const
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    // Each row repeats the colour of the background's first pixel column across the full width.
    // Rows beyond the picture's height are left unpainted.
    for (int y = 0; y < background_.GetHeight() && y < size.y; ++y) {
        dc.SetBrush(wxBrush(wxColour(background_.GetRed(0, y), background_.GetGreen(0, y), background_.GetBlue(0, y))));
        dc.DrawRectangle(0, y, size.x, 1);
    }
}

void DialogButtonPanel::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Render(dc, GetClientSize());
}

}  // namespace fxsuite
