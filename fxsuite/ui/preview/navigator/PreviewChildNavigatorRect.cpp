/*
 * Draws the frame over the overview and turns presses and drags into new frame positions. A press
 * sets part_ and, after any jump, records press_ and atPress_; later drags are computed from those
 * two and not from the current rect_. MoveTo stores the new frame and notifies the list, for
 * pointer moves as well as for SetRect. The rectangles stay in image pixels, and the geometry
 * passed to each call converts them.
 */
#include "PreviewChildNavigatorRect.h"

#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/dc.h>
#include <wx/image.h>
#include <wx/window.h>

#include "NavigatorGeometry.h"

namespace fxsuite {

namespace ng = navigator_geometry;

namespace {

IPMRect ToIpm(const wxRect& r) { return {r.x, r.y, r.width, r.height}; }
wxRect ToWx(const IPMRect& r) { return wxRect(r.x, r.y, r.w, r.h); }
IPMPoint ToIpm(const wxPoint& p) { return {p.x, p.y}; }

}  // namespace

PreviewChildNavigatorRect::PreviewChildNavigatorRect(PreviewChildObjectList* list, const wxRect& bounds,
                                                     const wxFont& font, const wxRect& rect, const wxRect& imageRect,
                                                     const wxColour& colour)
    : PreviewChildObject(list, bounds, font), rect_(rect), imageRect_(imageRect), colour_(colour)
{
    // Done in the body, when the rectangles and the colour are already set for whatever the list
    // asks of the new object.
    AttachToList();
}

void PreviewChildNavigatorRect::Draw(wxDC& dc, const wxRect&, const PreviewViewGeometry& geometry, bool, bool, bool)
{
    const IPMRect shown = ng::FrameInView(geometry, ToIpm(imageRect_));
    if (shown.w <= 0 || shown.h <= 0)
        return;
    IPMRect frame = ng::FrameInView(geometry, ToIpm(rect_));
    // The overlay's pixel (0, 0) is the image's top-left corner, so the frame has to be made
    // relative to it.
    frame.x -= shown.x;
    frame.y -= shown.y;
    wxImage overlay(shown.w, shown.h);
    overlay.InitAlpha();
    unsigned char* rgb = overlay.GetData();
    unsigned char* alpha = overlay.GetAlpha();
    for (int32_t y = 0; y < shown.h; ++y)
        for (int32_t x = 0; x < shown.w; ++x) {
            const size_t i = static_cast<size_t>(y) * shown.w + x;
            const uint8_t a = ng::OverlayAlpha(x, y, frame);
            alpha[i] = a;
            // OverlayAlpha returns 255 for the outline alone, so the alpha also selects the
            // colour. Outside the frame, black at 64 of 255 takes away about a quarter of the
            // brightness; inside, 0 leaves the picture as it is.
            const bool outline = a == 255;
            rgb[3 * i] = outline ? colour_.Red() : 0;
            rgb[3 * i + 1] = outline ? colour_.Green() : 0;
            rgb[3 * i + 2] = outline ? colour_.Blue() : 0;
        }
    dc.DrawBitmap(wxBitmap(overlay, 32), shown.x, shown.y, true);
}

bool PreviewChildNavigatorRect::HitTest(const wxPoint&, const PreviewViewGeometry&, bool) { return true; }

void PreviewChildNavigatorRect::OnLeftDown(const wxPoint& point, const PreviewViewGeometry& geometry, wxWindow* preview,
                                           bool)
{
    part_ = ng::PartAt(geometry, ToIpm(rect_), ToIpm(point));
    if (part_ == ng::kPartBeside) {
        MoveTo(ToWx(ng::JumpTo(geometry, ToIpm(rect_), ToIpm(imageRect_), ToIpm(point))), 0);
        // The drag carries on from the new place without another press.
        part_ = ng::kPartOnFrame;
    }
    SetStateAt(rect_, 1);
    press_ = point;
    // Must follow the jump above: taken earlier, it would make the first drag step throw the frame
    // back to where it was before the press.
    atPress_ = rect_;
    SetPart(part_, preview);
}

void PreviewChildNavigatorRect::OnDrag(const wxPoint& point, const PreviewViewGeometry& geometry, wxWindow*)
{
    if (part_ != ng::kPartOnFrame)
        return;
    // Starting from atPress_ keeps the frame under the pointer when it returns from beyond an
    // edge, since clamped steps do not add up.
    MoveTo(ToWx(ng::DragTo(ToIpm(atPress_), ToIpm(press_), ToIpm(point), geometry.zoomNumerator,
                           geometry.zoomDenominator, ToIpm(imageRect_))),
           1);
}

void PreviewChildNavigatorRect::OnRightDown(const wxPoint& point, const PreviewViewGeometry& geometry,
                                            wxWindow* preview, bool)
{
    TakePart(point, geometry, preview);
}

void PreviewChildNavigatorRect::OnLeftUp(const wxPoint& point, const PreviewViewGeometry& geometry, wxWindow* preview,
                                         bool)
{
    TakePart(point, geometry, preview);
}

void PreviewChildNavigatorRect::OnMouseEnter(const wxPoint& point, const PreviewViewGeometry& geometry,
                                             wxWindow* preview, bool)
{
    TakePart(point, geometry, preview);
}

void PreviewChildNavigatorRect::OnMouseMove(const wxPoint& point, const PreviewViewGeometry& geometry,
                                            wxWindow* preview, bool)
{
    TakePart(point, geometry, preview);
}

void PreviewChildNavigatorRect::OnMouseLeave(const wxPoint&, const PreviewViewGeometry&, wxWindow* preview)
{
    // Clearing the part makes OnDrag do nothing until another handler sets it, and lets SetPart
    // choose the cursor afresh when the pointer comes back.
    part_ = ng::kPartNone;
    SetPart(part_, preview);
}

void PreviewChildNavigatorRect::SetRect(const wxRect& rect)
{
    // An unchanged frame sends no notice, so a listener that answers a change by setting the same
    // frame again does not start another round.
    if (rect == rect_)
        return;
    MoveTo(rect, 1);
}

void PreviewChildNavigatorRect::SetImageRect(const wxRect& rect)
{
    if (rect == imageRect_)
        return;
    imageRect_ = rect;
    NotifyChange(rect_, 1, false, 0);
}

void PreviewChildNavigatorRect::TakePart(const wxPoint& point, const PreviewViewGeometry& geometry, wxWindow* preview)
{
    part_ = ng::PartAt(geometry, ToIpm(rect_), ToIpm(point));
    SetPart(part_, preview);
}

void PreviewChildNavigatorRect::SetPart(int32_t part, wxWindow* preview)
{
    // Pointer moves arrive in quick succession, and this builds a cursor only when the part
    // changes. The initial -1 matches no part, so the first one gets through.
    if (part == cursorPart_)
        return;
    cursorPart_ = part;
    if (!preview || part == ng::kPartNone)
        return;
    preview->SetCursor(wxCursor(part == ng::kPartOnFrame ? wxCURSOR_SIZING : wxCURSOR_ARROW));
}

void PreviewChildNavigatorRect::MoveTo(const wxRect& rect, uint8_t flag)
{
    const wxRect old = rect_;
    rect_ = rect;
    // The union covers the place left as well as the place reached: from (150, 110, 160, 120) to
    // (190, 130, 160, 120) it is (150, 110, 200, 140).
    NotifyChange(old.Union(rect_), flag, false, 0);
}

}  // namespace fxsuite
