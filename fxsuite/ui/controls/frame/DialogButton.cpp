/*
 * Draws a push button from three skin pieces and a label kept as a ready picture, with a set of
 * pieces for each of ten visual states. The constructor loads the pieces and renders the label.
 * Later changes of look, text or colour renew bitmap_, which both Draw and DoGetBestSize rely on.
 * labelColour_ carries the current colour over to a new text, and customColour_ stops look changes
 * from replacing a colour the caller has set.
 */
#include "DialogButton.h"

#include "ui/controls/art/BitmapAdapter.h"
#include "ui/controls/buttons/ButtonLook.h"
#include "DialogArt.h"
#include "ui/controls/art/XpmBitmaps.h"

#include <wx/dcmemory.h>

#include <algorithm>

namespace fxsuite {

namespace {

struct KindColours {
    wxColour normal, hot, disabled;
    double pointSize;
};

// Kinds other than 1 and 2 share the last row, where normal and hot are equal, so by this table a
// kind 0 label changes only when disabled.
KindColours ColoursOf(int kind)
{
    switch (kind) {
    case 1: return {{49, 49, 49}, {0, 0, 0}, {223, 223, 223}, 9.5};
    case 2: return {{178, 172, 172}, {223, 223, 223}, {223, 223, 223}, 9.5};
    default: return {{163, 163, 163}, {163, 163, 163}, {100, 100, 100}, 10.5};
    }
}

}  // namespace

// Folds the ten visual states into three colours: for kind 1, state 0 gives 49, 49, 49, state 6
// gives black and state 4 gives 223, 223, 223.
wxColour DialogButton::KindColour(int kind, int state)
{
    const KindColours colours = ColoursOf(kind);
    switch (state) {
    case 1:
    case 3:
    case 6:
    case 8: return colours.hot;
    case 4:
    case 9: return colours.disabled;
    default: return colours.normal;
    }
}

DialogButton::DialogButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxString& tooltip, int kind,
                           const wxPoint& pos, const wxSize& size, long style)
    : BaseButton(parent, id, label, pos, size, style), kind_(std::clamp(kind, 0, kDialogButtonKinds - 1))
{
    for (int s = 0; s < 10; ++s) {
        left_[size_t(s)] = MaskedBitmapFromXpm(DrawDialogButtonSkin(kind_, DialogSkinPiece::kLeft, s).Lines());
        middle_[size_t(s)] = ToWxImage(ReadXpm(DrawDialogButtonSkin(kind_, DialogSkinPiece::kMiddle, s).Lines()));
        right_[size_t(s)] = MaskedBitmapFromXpm(DrawDialogButtonSkin(kind_, DialogSkinPiece::kRight, s).Lines());
    }
    const KindColours colours = ColoursOf(kind_);
    // The base version is named explicitly because the override can set customColour_, which would
    // end recolouring by look.
    wxControl::SetForegroundColour(colours.normal);
    labelColour_ = colours.normal;
    // Must come before the label is rendered, since IsActive() is one of the renderer's arguments.
    if (id == kDialogOkId)
        SetActive(true);
    text_ =
        std::make_unique<TextBitmap>(label, colours.normal, GetFont(), IsActive(), colours.pointSize, 4, 5, 6, false);
    bitmap_ = text_->GetBitmap();
    Recolour(KindColour(kind_, VisualState()));
    SetToolTip(tooltip);
    // Its keys come only while the toolkit lets it hold the focus.
    SetCanFocus(true);
    Bind(wxEVT_KEY_DOWN, &DialogButton::OnKeyDown, this);
    SetInitialSize(size);
}

DialogButton::~DialogButton() = default;

void DialogButton::SetLabel(const wxString& label)
{
    BaseButton::SetLabel(label);
    if (text_) {
        text_->SetText(label);
        // The new text is rendered in the colour last used, and the cached best size is dropped
        // because it depends on the picture's width.
        text_->SetColour(labelColour_);
        bitmap_ = text_->GetBitmap();
        InvalidateBestSize();
    }
    Refresh();
}

bool DialogButton::SetForegroundColour(const wxColour& colour)
{
    if (!wxControl::SetForegroundColour(colour))
        return false;
    Recolour(colour);
    customColour_ = true;
    return true;
}

bool DialogButton::Enable(bool enable)
{
    const bool changed = BaseButton::Enable(enable);
    // Kind 1 uses these two colours here instead of the table's. Setting them after the base call
    // lets them win over a recolouring made during it.
    if (changed && kind_ == 1)
        Recolour(enable ? wxColour(0, 0, 0) : wxColour(153, 147, 147));
    return changed;
}

void DialogButton::OnLookChanged()
{
    if (!customColour_)
        Recolour(KindColour(kind_, VisualState()));
}

void DialogButton::Recolour(const wxColour& colour)
{
    labelColour_ = colour;
    if (!text_)
        return;
    text_->SetColour(colour);
    bitmap_ = text_->GetBitmap();
    Refresh();
}

// The width is the label picture plus 34 pixels, so a 60-pixel label asks for 94. The height is
// that of the current state's middle piece.
wxSize DialogButton::DoGetBestSize() const
{
    const wxImage& middle = middle_[size_t(VisualState())];
    const wxSize best((bitmap_.IsOk() ? bitmap_.GetWidth() : 0) + 34, middle.IsOk() ? middle.GetHeight() : 0);
    CacheBestSize(best);
    return best;
}

void DialogButton::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // The key is consumed once the click is sent. Other keys are skipped, so that the toolkit can
    // still act on them.
    if (GetId() == kDialogOkId && (key == WXK_RETURN || key == WXK_NUMPAD_ENTER)) {
        wxCommandEvent click = MakeEvent(wxEVT_COMMAND_BUTTON_CLICKED);
        GetEventHandler()->ProcessEvent(click);
        return;
    }
    event.Skip();
}

void DialogButton::Draw(wxDC& dc, const wxSize& size)
{
    if (size.x <= 0 || size.y <= 0)
        return;
    FillBackground(dc, wxRect(size));
    const size_t state = size_t(VisualState());
    const wxBitmap& left = left_[state];
    const wxBitmap& right = right_[state];
    const wxImage& middle = middle_[state];
    if (left.IsOk())
        dc.DrawBitmap(left, 0, 0, false);
    const int leftWidth = left.IsOk() ? left.GetWidth() : 0;
    const int rightWidth = right.IsOk() ? right.GetWidth() : 0;
    if (right.IsOk())
        dc.DrawBitmap(right, size.x - rightWidth, 0, false);
    // Only the first pixel column of the middle piece is used: each row's colour is stretched
    // between the end pieces. With 10-pixel ends in a 100-pixel button, a row fills x from 10 to
    // 89. The transparent pen keeps an outline from covering these one-pixel strips.
    if (middle.IsOk()) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        for (int y = 0; y < middle.GetHeight(); ++y) {
            dc.SetBrush(wxBrush(wxColour(middle.GetRed(0, y), middle.GetGreen(0, y), middle.GetBlue(0, y))));
            dc.DrawRectangle(leftWidth, y, size.x - leftWidth - rightWidth, 1);
        }
    }
    if (bitmap_.IsOk())
        dc.DrawBitmap(bitmap_, (size.x - bitmap_.GetWidth()) / 2, (size.y - bitmap_.GetHeight()) / 2, true);
}

}  // namespace fxsuite
