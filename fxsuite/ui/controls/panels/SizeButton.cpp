/*
 * Draws a grip picture and turns a drag on it into a new size for another window. A press captures
 * the mouse and records the point, motion while pressed resizes the target if there is one, and
 * release or loss of the capture ends the drag.
 */
#include "SizeButton.h"

#include "PanelArt.h"

#include <wx/dcclient.h>

namespace fxsuite {

SizeButton::SizeButton(wxWindow* parent, wxWindowID id, wxWindow* target, int pictureKind, const wxPoint& pos,
                       const wxSize& size, const wxString& name)
    : target_(target)
{
    Create(parent, id, pos, size, wxBORDER_NONE, wxDefaultValidator, name);
    picture_ = wxBitmap(PanelImage(SizeGripArt(pictureKind == 1 ? 1 : 0)));
    // Equal minimum, maximum and current sizes fix the control to its picture, whatever size the
    // caller passed.
    SetMinSize(picture_.GetSize());
    SetMaxSize(picture_.GetSize());
    SetSize(picture_.GetSize());
    SetCursor(wxCursor(wxCURSOR_SIZENWSE));
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &SizeButton::OnPaint, this);
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MOTION})
        Bind(wxEventTypeTag<wxMouseEvent>(type), &SizeButton::OnMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { pressed_ = false; });
}

SizeButton::~SizeButton()
{
    // The toolkit refuses to destroy a window that holds the capture.
    if (HasCapture())
        ReleaseMouse();
}

void SizeButton::OnMouse(wxMouseEvent& event)
{
    const int x = event.GetX(), y = event.GetY();
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN && !pressed_) {
        CaptureMouse();
        pressX_ = x;
        pressY_ = y;
        pressed_ = true;
    } else if (type == wxEVT_LEFT_UP && pressed_) {
        if (HasCapture())
            ReleaseMouse();
        pressed_ = false;
    } else if (type == wxEVT_MOTION && pressed_ && target_) {
        const wxSize now = target_->GetSize();
        // The offset from the press point is added to the current size: pressed at (5, 5) and
        // moved to (8, 4), a 300 x 200 target becomes 303 x 199. The -1 pair keeps its position.
        target_->SetSize(-1, -1, now.x + x - pressX_, now.y + y - pressY_);
    }
}

void SizeButton::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.DrawBitmap(picture_, 0, 0, false);
}

}  // namespace fxsuite
