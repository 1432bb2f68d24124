/*
 * Shows a bitmap in a panel and turns a left press into a button-click command for the parent,
 * without waiting for the release. Painting goes through Render, which can draw on any device
 * context; the constructor binds empty handlers for the remaining mouse events so that they stop
 * here.
 */
#include "ImagePanel.h"

#include <wx/dcbuffer.h>

namespace fxsuite {

ImagePanel::ImagePanel(wxWindow* parent, wxWindowID id, const wxBitmap& picture, const wxPoint& pos, const wxSize& size,
                       long style)
    : wxPanel(parent, id, pos, size, style, "panel"), picture_(picture)
{
    // A default size sets no minimum, so a sizer stays free to choose.
    if (size != wxDefaultSize)
        SetMinSize(size);
    // The paint handler draws the background itself; together with the empty erase handler this
    // avoids flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &ImagePanel::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_LEFT_DOWN, &ImagePanel::OnLeftDown, this);
    // Every other mouse event, and a lost capture, ends here.
    for (wxEventType type :
         {wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DOWN,
          wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK, wxEVT_MOTION, wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW, wxEVT_MOUSEWHEEL})
        Bind(wxEventTypeTag<wxMouseEvent>(type), [](wxMouseEvent&) {});
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
}

// The command carries this panel's id and goes straight to the parent's handler, so handlers bound
// to the panel itself don't see it.
void ImagePanel::OnLeftDown(wxMouseEvent&)
{
    wxWindow* parent = GetParent();
    if (!parent)
        return;
    wxCommandEvent click(wxEVT_COMMAND_BUTTON_CLICKED, GetId());
    parent->GetEventHandler()->ProcessEvent(click);
}

void ImagePanel::Render(wxDC& dc, const wxSize& size) const
{
    const int w = size.x, h = size.y;
    const int bw = picture_.IsOk() ? picture_.GetWidth() : 0, bh = picture_.IsOk() ? picture_.GetHeight() : 0;
    // A transparent pen: an outline would be blended at its edges.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    // Two rectangles cover what the picture leaves free. With a 100 x 60 panel and a 40 x 30
    // picture they are 40 x 30 below it and 60 x 60 to its right. Without a picture the second one
    // covers everything.
    dc.DrawRectangle(0, bh, bw, h - bh);
    dc.DrawRectangle(bw, 0, w - bw, h);
    if (picture_.IsOk())
        dc.DrawBitmap(picture_, 0, 0, true);
}

void ImagePanel::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Render(dc, GetClientSize());
}

}  // namespace fxsuite
