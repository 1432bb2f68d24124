/*
 * Draws a frame and ring around an EditText and connects that editor to the window. The
 * constructor creates the window first, then the editor, then pushes the editor as event handler,
 * so it sees events before the box does. Focus events activate or deactivate it, size events move
 * its rectangle, and Render paints the border before the editor. A default-constructed box has no
 * editor, hence the null checks throughout.
 */
#include "TextCtrl.h"

#include <wx/dcbuffer.h>

namespace fxsuite {

wxIMPLEMENT_DYNAMIC_CLASS(TextCtrl, wxControl);

TextCtrl::TextCtrl(wxWindow* parent, wxWindowID id, const wxString& text, int maxLength, const wxPoint& pos,
                   const wxSize& size, int flags)
{
    // wxAutoBufferedPaintDC in OnPaint requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, pos, size, wxNO_BORDER | wxWANTS_CHARS, wxDefaultValidator, "control");
    // With no size given, a 12 x 12 placeholder yields an 8 x 8 editor until a size event brings
    // the real client area.
    editorRect_ = EditorRectFor(size == wxDefaultSize ? wxSize(12, 12) : size);
    editor_ = new EditText(this, GetId(), text, maxLength, editorRect_, GetFont(), flags | EditTextModel::kAutoAdvance);
    // Has to follow the editor's creation: the text, selection and caret colours are passed on to
    // it and not stored in the box.
    SetLook(kDark);
    PushEventHandler(editor_);
    // A best size cached during Create would come from the branch without an editor.
    InvalidateBestSize();
    Bind(wxEVT_PAINT, &TextCtrl::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_SIZE, &TextCtrl::OnSize, this);
    Bind(wxEVT_SET_FOCUS, &TextCtrl::OnSetFocus, this);
    Bind(wxEVT_KILL_FOCUS, &TextCtrl::OnKillFocus, this);
}

TextCtrl::~TextCtrl()
{
    // The toolkit insists that no pushed handler outlives the window, and
    // that a window going away holds no capture (a drag selection may run).
    if (HasCapture())
        ReleaseMouse();
    if (editor_) {
        // Pops the topmost handler without deleting it, so anything pushed after the editor must
        // be popped before the box is destroyed.
        PopEventHandler();
        delete editor_;
    }
}

// Takes the ring and the one-pixel frame off each side: 120 x 20 becomes 116 x 16 at (2, 2).
// DoGetBestSize adds the same margins back.
wxRect TextCtrl::EditorRectFor(const wxSize& client) const
{
    return wxRect(client).Deflate(borderX_ + 1, borderY_ + 1);
}

void TextCtrl::SetLook(int look)
{
    switch (look) {
    case kDark:
        SetColours(wxColour(150, 150, 150), wxColour(48, 48, 48), *wxBLACK, wxColour(81, 81, 81), wxColour(70, 70, 70),
                   *wxWHITE);
        break;
    case kLight:
        SetColours(*wxBLACK, wxColour(219, 219, 219), wxColour(200, 200, 200), wxColour(233, 233, 233),
                   wxColour(179, 179, 179), *wxBLACK);
        break;
    default: break;
    }
}

void TextCtrl::SetColours(const wxColour& text, const wxColour& ring, const wxColour& topLeft,
                          const wxColour& bottomRight, const wxColour& selection, const wxColour& caret)
{
    ring_ = ring;
    topLeft_ = topLeft;
    bottomRight_ = bottomRight;
    if (editor_)
        editor_->SetColours(text, text, ring, selection, caret);
    Refresh(false);
}

void TextCtrl::SetValue(const wxString& text)
{
    if (!editor_)
        return;
    editor_->SetText(text);
    RefreshRect(editorRect_, false);
}

bool TextCtrl::SetFont(const wxFont& font)
{
    const bool changed = wxControl::SetFont(font);
    // Passes GetFont() rather than the argument, so the editor gets the font the window actually
    // ended up with.
    if (editor_)
        editor_->SetFont(GetFont());
    return changed;
}

// Forwards the request as it is; a disabled box stays disabled until enabled again.
bool TextCtrl::Enable(bool enable) { return wxControl::Enable(enable); }

void TextCtrl::SetFocusFromKbd()
{
    // Raised before the base call because the focus event may arrive within it. OnSetFocus uses it
    // once, so a later focus by other means does not select all.
    focusFromKeyboard_ = true;
    wxControl::SetFocusFromKbd();
}

void TextCtrl::OnSetFocus(wxFocusEvent& event)
{
    const bool selectAll = focusFromKeyboard_;
    focusFromKeyboard_ = false;
    if (editor_ && !editor_->IsActive())
        editor_->Activate(selectAll);
    event.Skip();
}

void TextCtrl::OnKillFocus(wxFocusEvent& event)
{
    focusFromKeyboard_ = false;
    if (editor_)
        editor_->Deactivate();
    event.Skip();
}

wxSize TextCtrl::DoGetBestSize() const
{
    if (!editor_)
        return wxSize(10, 10);
    const wxSize extent = editor_->GetTextExtent();
    return wxSize(extent.x + 2 * borderX_ + 2, extent.y + 2 * borderY_ + 2);
}

void TextCtrl::OnSize(wxSizeEvent& event)
{
    editorRect_ = EditorRectFor(GetClientSize());
    if (editor_)
        editor_->SetRect(editorRect_);
    Refresh(false);
    event.Skip();
}

// The size should match the client area last seen by OnSize, since the border follows the argument
// but the editor is drawn at editorRect_.
void TextCtrl::Render(wxDC& dc, const wxSize& size)
{
    const int w = size.x, h = size.y, bx = borderX_, by = borderY_;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ring_));
    dc.DrawRectangle(1, 1, w - 2, by);
    dc.DrawRectangle(1, h - by - 1, w - 2, by);
    dc.DrawRectangle(1, by + 1, bx, h - 2 * by - 2);
    dc.DrawRectangle(w - bx - 1, by + 1, bx, h - 2 * by - 2);
    dc.SetBrush(wxBrush(topLeft_));
    // The strips do not overlap: the top one stops a pixel short and the left one ends above the
    // last row, leaving three corners to the bottom-right colour.
    dc.DrawRectangle(0, 0, w - 1, 1);
    dc.DrawRectangle(0, 1, 1, h - 2);
    dc.SetBrush(wxBrush(bottomRight_));
    dc.DrawRectangle(w - 1, 0, 1, h);
    dc.DrawRectangle(0, h - 1, w - 1, 1);
    if (editor_) {
        wxDCClipper clip(dc, editorRect_);
        editor_->Draw(dc);
    }
}

void TextCtrl::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Render(dc, GetClientSize());
}

}  // namespace fxsuite
