/*
 * Paints the quick-save rows and turns mouse releases on them into commands queued to the parent
 * window. Sizes, hit codes, row states and shortened names come from the model; the panel adds
 * fonts, colours, pictures and hover state. OnMouse stores the hovered slot and the left-button
 * state and asks for a repaint, in which Render reads them. The button pictures are made in the
 * first Render, and until then OnMouse ignores its events, since the hit test needs the button
 * size.
 */
#include "QuickSaveSlotPanel.h"

#include "ui/controls/art/BitmapAdapter.h"
#include "ui/controls/art/XpmArt.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>

namespace fxsuite {

namespace {

struct RowColours {
    wxColour top, fill, bottom;
};

// Indexed by RowState: hovered adds 1, a held left button adds 2. Entries 0 and 2 are equal, so
// holding the button changes the hovered row alone.
const RowColours kRowColours[4] = {
    {wxColour(41, 41, 41), wxColour(41, 41, 41), wxColour(34, 34, 34)},
    {wxColour(49, 49, 49), wxColour(49, 49, 49), wxColour(42, 42, 42)},
    {wxColour(41, 41, 41), wxColour(41, 41, 41), wxColour(34, 34, 34)},
    {wxColour(36, 36, 36), wxColour(34, 34, 34), wxColour(30, 30, 30)},
};
const wxColour kShadowText(25, 25, 25);
const wxColour kText(145, 145, 145);
const wxColour kTextHot(225, 225, 225);
constexpr ArtColour kMagenta{255, 0, 255};

ArtColour SlotGrey(int v) { return {uint8_t(v), uint8_t(v), uint8_t(v)}; }

// The button's pieces, 14 pixels high: a lighter rim that sets the button
// off its row round a face dark enough for the grey label to read on, the
// cut corners magenta.
BitmapImage ButtonPiece(int width, bool left, bool middle, int face)
{
    // The gradient leaves the rim at rows 0 and 13 but covers the outer column, so a cap paints
    // that column again and cuts its corners last. Face 30 gives a rim of 88 and a gradient from
    // 42 to 24; a face outside 6 to 197 would wrap in the 8-bit greys.
    XpmArt art(width, 14);
    const ArtColour rim = SlotGrey(face + 58);
    art.Rect(0, 0, width, 14, rim);
    art.VerticalGradient(0, 1, width, 12, SlotGrey(face + 12), SlotGrey(face - 6));
    if (!middle) {
        art.Rect(left ? 0 : width - 1, 0, 1, 14, rim);
        art.RoundCorners(3, left, !left, left, !left, kMagenta);
    }
    return ReadXpm(art.Text().Lines());
}

// A pixel height is the height of the font's em. The toolkit's own pixel
// size here fits the whole line, descent and gap too, into it, which left
// the 8-pixel button label at two thirds of that.
wxFont SlotFont(const wxFont& base, int pixels, bool italic)
{
    wxFont font = base.IsOk() ? base : *wxNORMAL_FONT;
    font.SetFaceName("Arial");
    font.SetWeight(wxFONTWEIGHT_NORMAL);
    const int ppi = wxScreenDC().GetPPI().y;
    // A point is 1/72 inch, so 9 pixels at 96 ppi are 6.75 points, a fraction that an integer size
    // would lose.
    font.SetFractionalPointSize(pixels * 72.0 / (ppi > 0 ? ppi : 96));
    if (italic)
        font.SetStyle(wxFONTSTYLE_ITALIC);
    return font;
}

}  // namespace

QuickSaveSlotPanel::QuickSaveSlotPanel(wxWindow* parent, wxWindowID id, const QuickSaveSlotPanelSetup& setup)
    : model_(setup.slotCount, setup.hasDefaultRow, setup.defaultLabel, setup.emptyLabel),
      showNumbers_(setup.showNumbers),
      setLabel_(setup.setLabel)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, setup.position, setup.size, setup.style, setup.name);
    // The fonts derive from the window's own font, so Create has to run first. UpdateSizeHints
    // then replaces the size given in the setup.
    nameFont_ = SlotFont(GetFont(), 9, false);
    emptyFont_ = SlotFont(GetFont(), 9, true);
    buttonFont_ = SlotFont(GetFont(), 8, false);
    UpdateSizeHints();
    Bind(wxEVT_PAINT, &QuickSaveSlotPanel::OnPaint, this);
    for (wxEventType type :
         {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MOTION, wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW})
        Bind(wxEventTypeTag<wxMouseEvent>(type), &QuickSaveSlotPanel::OnMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { hoverSlot_ = -1; });
}

void QuickSaveSlotPanel::UpdateSizeHints()
{
    const wxSize best = model_.BestSize();
    // Equal minimum and maximum fix the panel at its best size: four slots and a default row give
    // 5 * 15 = 75 pixels of height.
    SetSizeHints(best, best);
    SetSize(best);
    InvalidateBestSize();
}

void QuickSaveSlotPanel::SetSlotCount(int count)
{
    model_.SetSlotCount(count);
    UpdateSizeHints();
    Refresh();
}

void QuickSaveSlotPanel::SetSlotName(int slot, const wxString& name)
{
    if (model_.SetSlotName(slot, name))
        Refresh();
}

void QuickSaveSlotPanel::SetActiveSlot(int slot)
{
    if (slot == activeSlot_)
        return;
    activeSlot_ = slot;
    Refresh();
}

void QuickSaveSlotPanel::BuildButtons()
{
    wxMemoryDC measure;
    measure.SetFont(buttonFont_);
    labelSize_ = measure.GetTextExtent(setLabel_);
    const int width = QuickSaveSlotModel::StoreButtonWidth(labelSize_.x);
    // Dark faces: the label is drawn in (145, 145, 145), hovered in (225, 225, 225).
    const int faces[3] = {30, 84, 52};
    // The order is normal, hovered, pressed. The pressed picture has a left cap of 5 pixels
    // instead of 4, so its middle is one column shorter at the same total width.
    for (int i = 0; i < 3; ++i) {
        const BitmapImage picture =
            ComposeStoreButton(width, ButtonPiece(i == 2 ? 5 : 4, true, false, faces[i]),
                               ButtonPiece(1, false, true, faces[i]), ButtonPiece(4, false, false, faces[i]));
        buttons_[i] = ToWxBitmap(picture);
    }
}

wxString QuickSaveSlotPanel::ShownName(int slot) const
{
    // Before the first Render no label has been measured, so the width for a label of 0 pixels is
    // used and the result may differ later. The rest must match Render: 200 pixels with a 32-pixel
    // button put x0 at 156 and leave the name 130.
    const int buttonWidth = buttons_[0].IsOk() ? buttons_[0].GetWidth() : QuickSaveSlotModel::StoreButtonWidth(0);
    const int x0 = QuickSaveSlotModel::ButtonX(GetClientSize().x, buttonWidth);
    wxMemoryDC dc;
    dc.SetFont(model_.IsEmptySlot(slot) ? emptyFont_ : nameFont_);
    return QuickSaveSlotModel::Shorten(model_.RowText(slot), x0 - QuickSaveSlotModel::kNameGap,
                                       [&](const wxString& t) { return dc.GetTextExtent(t).x; });
}

void QuickSaveSlotPanel::OnPaint(wxPaintEvent&)
{
    wxBufferedPaintDC dc(this);
    Render(dc);
}

void QuickSaveSlotPanel::Render(wxDC& dc)
{
    if (!buttons_[0].IsOk())
        BuildButtons();
    const int W = GetClientSize().x;
    const int x0 = QuickSaveSlotModel::ButtonX(W, buttons_[0].GetWidth());
    const int rows = model_.GetSlotCount() + (model_.HasDefaultRow() ? 1 : 0);
    int y = 0;
    for (int row = 0; row < rows; ++row, y += QuickSaveSlotModel::kRowHeight) {
        const int slot = model_.HasDefaultRow() ? row : row + 1;
        const RowColours& c = kRowColours[QuickSaveSlotModel::RowState(slot == hoverSlot_, leftDown_)];
        dc.SetPen(wxPen(c.top));
        dc.DrawLine(0, y, W, y);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(c.fill));
        dc.DrawRectangle(0, y + 1, W, 13);
        dc.SetPen(wxPen(c.bottom));
        dc.DrawLine(0, y + 14, W, y + 14);

        if (slot > 0) {
            // hoverOnButton_ keeps its last value when the pointer leaves, so it counts only
            // together with the hovered slot.
            const bool hot = slot == hoverSlot_ && hoverOnButton_;
            const wxBitmap& button = buttons_[hot ? (leftDown_ ? 2 : 1) : 0];
            dc.DrawBitmap(button, x0, y, true);
            dc.SetFont(buttonFont_);
            dc.SetTextForeground(hot ? kTextHot : kText);
            dc.DrawText(setLabel_, x0 + (button.GetWidth() - labelSize_.x) / 2, y + 2);
        }

        dc.SetFont(model_.IsEmptySlot(slot) ? emptyFont_ : nameFont_);
        const wxString text = QuickSaveSlotModel::Shorten(model_.RowText(slot), x0 - QuickSaveSlotModel::kNameGap,
                                                          [&](const wxString& t) { return dc.GetTextExtent(t).x; });
        // Clipped at the button, so a name never runs over it.
        dc.SetClippingRegion(0, y, x0, QuickSaveSlotModel::kRowHeight);
        dc.SetTextForeground(kShadowText);
        dc.DrawText(text, QuickSaveSlotModel::kNameX, y + 1);
        dc.SetTextForeground(kText);
        dc.DrawText(text, QuickSaveSlotModel::kNameX, y + 2);
        // Clipping regions intersect, so without this the next row's region would be empty.
        dc.DestroyClippingRegion();

        if (slot > 0 && showNumbers_) {
            dc.SetFont(nameFont_);
            const wxString number = wxString::Format("%d", slot);
            // Right-aligned to end at x 15, 8 pixels before the name: a 6-pixel number starts at
            // 9, a 12-pixel one at 3.
            const int x = 15 - dc.GetTextExtent(number).x;
            dc.SetTextForeground(kShadowText);
            dc.DrawText(number, x, y + 1);
            dc.SetTextForeground(kText);
            dc.DrawText(number, x, y + 2);
        }
    }
}

void QuickSaveSlotPanel::OnMouse(wxMouseEvent& event)
{
    if (!buttons_[0].IsOk())
        return;
    leftDown_ = event.LeftIsDown();
    const wxEventType type = event.GetEventType();
    const QuickSaveSlotModel::HitResult hit = model_.HitTest(event.GetPosition(), GetClientSize().x, ButtonSize());
    if (hit.code != QuickSaveSlotModel::kNothing) {
        hoverSlot_ = hit.slot;
        hoverOnButton_ = hit.code == QuickSaveSlotModel::kStoreButton;
        Refresh(false);
    }
    if (type == wxEVT_LEFT_UP && hit.code != QuickSaveSlotModel::kNothing) {
        // QueueEvent takes ownership, hence the delete when there is no parent. The parent handles
        // the event later, after SetActiveSlot below has run.
        auto* command = new wxCommandEvent(wxEVT_COMMAND_ENTER, GetId());
        command->SetEventObject(this);
        command->SetString(QuickSaveSlotModel::Command(hit.code));
        command->SetInt(hit.slot);
        if (wxWindow* parent = GetParent())
            parent->GetEventHandler()->QueueEvent(command);
        else
            delete command;
        if (hit.code != QuickSaveSlotModel::kStoreButton)
            SetActiveSlot(hit.slot);
    }
    // Must follow the hit test, which may have set the hover slot again from the leave event's own
    // position.
    if (type == wxEVT_LEAVE_WINDOW) {
        hoverSlot_ = -1;
        Refresh(false);
    }
}

}  // namespace fxsuite
