/*
 * Shows and edits the curves held by a spline model: mouse and parameter input change the model,
 * and Render draws everything anew from it at each paint. Model coordinates start at the top left
 * corner of the curve area, and the window adds a margin around that area, so mouse positions lose
 * the margin on the way in and drawing adds it on the way out. What the model announces goes to
 * the parent as a queued command event. The constructor fixes the window size to match the model's
 * area.
 */
#include "SplineControl.h"

#include "ui/controls/art/BitmapAdapter.h"
#include "ui/controls/art/XpmArt.h"
#include "ui/controls/art/XpmReader.h"
#include "params/ParamValues.h"
#include "ui/controls/values/ParamValueRecords.h"

#include <wx/dcbuffer.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace fxsuite {

namespace {

const wxColour kCurveColour(240, 232, 232);
const wxColour kAreaColour(32, 32, 32);
const wxColour kFrameColour(56, 56, 56);
// Finest level first, so the coarser lines are drawn over the finer ones.
struct GridLevel {
    // Tested against gridLevels_, so each level can be switched on by itself.
    int bit;
    int divisions;
    wxColour colour;
};
const GridLevel kGridLevels[] = {
    {8, 16, wxColour(36, 36, 36)},
    {4, 8, wxColour(40, 40, 40)},
    {2, 4, wxColour(43, 43, 43)},
};
constexpr int kHalfGridBit = 1;
const wxColour kHalfGridColour(48, 48, 48);

constexpr ArtColour kKnobLight{255, 255, 255};
constexpr ArtColour kKnobDark{0x42, 0x42, 0x42};
constexpr ArtColour kOutline{0x33, 0x33, 0x33};
constexpr ArtColour kOutlineSelected{0xdd, 0x33, 0x33};

// A grey knob shaded from the top left to the bottom right inside an
// ellipse filling the picture, with a one-pixel rim and clear corners.
wxBitmap Marker(int width, int height, bool selected)
{
    XpmArt art(width, height);
    // For 10 pixels the centre is 4.5, between pixels 4 and 5, which keeps the ellipse symmetric.
    const double cx = (width - 1) / 2.0, cy = (height - 1) / 2.0;
    const double rx = width / 2.0, ry = height / 2.0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double dx = x - cx, dy = y - cy;
            if ((dx * dx) / (rx * rx) + (dy * dy) / (ry * ry) > 1)
                continue;
            // The rim is what lies inside the full ellipse but outside one with radii a pixel
            // shorter. In a 10 by 10 marker, pixel (0, 4) gives 0.82 for the outer and 1.28 for
            // the inner one, so it is rim. Both sizes must be above 2, or the inner radius reaches
            // 0.
            const bool rim = (dx * dx) / ((rx - 1) * (rx - 1)) + (dy * dy) / ((ry - 1) * (ry - 1)) > 1;
            // Runs from 0 at the top left corner to 1 at the bottom right: in 10 by 10, pixel (3,
            // 6) gives 9 / 18 = 0.5.
            const double t = static_cast<double>(x + y) / (width + height - 2);
            art.Pixel(x, y, rim ? (selected ? kOutlineSelected : kOutline) : Mix(kKnobLight, kKnobDark, t));
        }
    }
    return wxBitmap(ToWxImage(ReadXpm(art.Text().Lines())));
}

wxStockCursor StockCursor(SplineCursor cursor)
{
    switch (cursor) {
    case SplineCursor::kSizing: return wxCURSOR_SIZING;
    case SplineCursor::kSizeVertical: return wxCURSOR_SIZENS;
    case SplineCursor::kNoEntry: return wxCURSOR_NO_ENTRY;
    default: return wxCURSOR_ARROW;
    }
}

}  // namespace

SplineControl::SplineControl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& area, long style,
                             const wxValidator& validator, int marginX, int marginY)
    : model_(area.x, area.y), marginX_(marginX), marginY_(marginY)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The size passed in is that of the curve area alone: a width of 200 with margins of 5 makes a
    // window 210 wide.
    const wxSize full(area.x + 2 * marginX, area.y + 2 * marginY);
    Create(parent, id, pos, full, style | wxNO_BORDER, validator, "SplineControl");
    SetMinSize(full);
    // Equal minimum and maximum keep a sizer from stretching the window away from the model's
    // fixed area.
    SetMaxSize(full);
    // The order is used as an index in Render: 2 is added for a vertical point and 1 for a
    // selected one.
    markers_ = {Marker(10, 10, false), Marker(10, 10, true), Marker(6, 10, false), Marker(6, 10, true)};
    model_.SetAnnounce([this](int channel) { Announce(channel); });

    for (const wxEventTypeTag<wxMouseEvent>& type :
         {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_MIDDLE_DCLICK,
          wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK, wxEVT_MOTION, wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW,
          wxEVT_MOUSEWHEEL})
        Bind(type, &SplineControl::HandleMouse, this);
    Bind(wxEVT_PAINT, &SplineControl::HandlePaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    // wxWidgets asserts when a window that captures the mouse does not handle this event. There is
    // nothing to undo, since HandleMouse asks HasCapture before it releases.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
}

void SplineControl::AddChannel(const wxString& name) { model_.AddChannel(name.ToStdString(wxConvUTF8)); }

void SplineControl::SelectChannel(int index)
{
    if (model_.SelectChannel(index))
        Refresh();
}

void SplineControl::Announce(int channel)
{
    wxWindow* parent = GetParent();
    if (!parent)
        return;
    wxCommandEvent event(wxEVT_COMMAND_ENTER, GetId());
    event.SetEventObject(this);
    event.SetString(curveName_);
    event.SetInt(channel);
    // Queued rather than sent, so the parent's handler runs later from the event loop and not in
    // the middle of the model call that announced.
    parent->GetEventHandler()->AddPendingEvent(event);
}

bool SplineControl::SetParamValue(const wxString& name, int type, const void* value)
{
    const ParamValueIn in(type, value);
    const std::string key = name.ToStdString(wxConvUTF8);
    bool changed = false;
    // A point is tried only when the value does not read as an integer; a value that is neither
    // leaves changed false and repaints nothing.
    if (int32_t number = 0; in.ReadInt(number))
        changed = model_.SetInt(key, number);
    else if (wxPoint point; in.ReadPoint(point))
        changed = model_.SetPoint(key, point.x, point.y);
    if (changed)
        Refresh();
    return changed;
}

bool SplineControl::GetParamValue(const wxString& name, int type, void* out)
{
    const ParamValueOut to(type, out);
    const std::string key = name.ToStdString(wxConvUTF8);
    if (type == kValueInt) {
        int32_t value = 0;
        // The write happens only after the model has answered, so out stays untouched when it does
        // not know the key.
        return model_.GetInt(key, value) && to.WriteInt(value);
    }
    if (type == kValuePoint) {
        int32_t x = 0, y = 0;
        return model_.GetPoint(key, x, y) && to.WritePoint(wxPoint(x, y));
    }
    return false;
}

void SplineControl::HandleMouse(wxMouseEvent& event)
{
    // During a capture positions outside the window arrive too, even negative ones. With a margin
    // of 5 and an area 200 wide, an event at 230 becomes 200.
    const double x = std::clamp(event.GetX() - marginX_, 0, model_.Width());
    const double y = std::clamp(event.GetY() - marginY_, 0, model_.Height());
    if (event.LeftDown()) {
        // Captures at most once, so that the single ReleaseMouse on button up matches it. The
        // capture keeps a drag going beyond the window's edge.
        if (!HasCapture())
            CaptureMouse();
        model_.LeftDown(x, y, event.AltDown());
        Refresh();
    } else if (event.Dragging() && event.LeftIsDown()) {
        const SplineCurve* curve = model_.GetCurrentCurve();
        // Without a selection there is nothing to move, so the drag is dropped before it reaches
        // the model.
        if (curve && curve->GetSelectedKind() != 0) {
            model_.Drag(x, y);
            Refresh();
        }
    } else if (event.LeftUp() && HasCapture()) {
        // Releasing a mouse that is not captured is an error in wxWidgets, hence the HasCapture
        // test above.
        ReleaseMouse();
    }
    // Comes after the model has handled the event, so the cursor fits the new state.
    SetCursor(wxCursor(StockCursor(model_.Cursor(event.LeftIsDown()))));
    event.Skip();
}

void SplineControl::HandlePaint(wxPaintEvent&)
{
    wxBufferedPaintDC dc(this);
    Render(dc);
}

void SplineControl::DrawGrid(wxDC& dc) const
{
    const int w = model_.Width(), h = model_.Height();
    const int x0 = marginX_, y0 = marginY_;
    for (const GridLevel& level : kGridLevels) {
        if (!(gridLevels_ & level.bit))
            continue;
        dc.SetPen(wxPen(level.colour));
        // Only odd steps are drawn, because even ones fall on coarser lines: 2/16 is 1/8. For an
        // area 160 wide, step 3 of 16 lies 30 pixels from its left edge.
        for (int k = 1; k < level.divisions; k += 2) {
            const int x = static_cast<int>(x0 + static_cast<double>(w) * k / level.divisions);
            const int y = static_cast<int>(y0 + static_cast<double>(h) * k / level.divisions);
            dc.DrawLine(x, y0, x, y0 + h);
            dc.DrawLine(x0, y, x0 + w, y);
        }
    }
    if (gridLevels_ & kHalfGridBit) {
        const wxSize full = GetSize();
        dc.SetPen(wxPen(kHalfGridColour));
        // Equal margins on both sides put the middle of the window on the middle of the area: 210
        // / 2 = 105 = 5 + 100.
        dc.DrawLine(full.x / 2, y0, full.x / 2, y0 + h);
        dc.DrawLine(x0, full.y / 2, x0 + w, full.y / 2);
    }
}

void SplineControl::Render(wxDC& dc)
{
    const int w = model_.Width(), h = model_.Height();
    const int x0 = marginX_, y0 = marginY_;
    const wxSize full(w + 2 * x0, h + 2 * y0);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(kAreaColour));
    dc.DrawRectangle(0, 0, full.x, full.y);
    DrawGrid(dc);

    dc.SetPen(wxPen(kFrameColour));
    dc.DrawLine(x0, y0, x0 + w, y0);
    dc.DrawLine(x0 + w, y0, x0 + w, y0 + h);
    dc.DrawLine(x0 + w, y0 + h, x0, y0 + h);
    dc.DrawLine(x0, y0 + h, x0, y0);

    const SplineCurve* curve = model_.GetCurrentCurve();
    if (!curve)
        return;
    // Keeps a curve that swings past the area out of the margins. The extra pixel takes in the
    // right and bottom frame lines at w and h.
    dc.SetClippingRegion(x0, y0, w + 1, h + 1);
    if (curve->IsValid() && curve->GetPointCount() > 0) {
        std::vector<wxPoint> line;
        line.reserve(static_cast<size_t>(w) + 1);
        // Both ends are included, which makes w + 1 points. Evaluate works in model coordinates,
        // so the margins are added outside it.
        for (int i = 0; i <= w; ++i)
            line.emplace_back(x0 + i, y0 + static_cast<int>(curve->Evaluate(i)));
        dc.SetPen(wxPen(kCurveColour));
        dc.DrawLines(static_cast<int>(line.size()), line.data());
    } else {
        dc.SetFont(GetFont());
        const wxSize text = dc.GetTextExtent(kNoViewText);
        const int tx = (full.x - text.x) / 2 + 1, ty = (full.y - text.y) / 2 + 1;
        // The text is drawn twice, dark first and then light one pixel up and left, which leaves a
        // shadow.
        dc.SetTextForeground(kFrameColour);
        dc.DrawText(kNoViewText, tx, ty);
        dc.SetTextForeground(kCurveColour);
        dc.DrawText(kNoViewText, tx - 1, ty - 1);
    }
    // Lifted before the markers are drawn, so that a point on the border shows its whole marker.
    dc.DestroyClippingRegion();

    for (uint32_t i = 0; i < curve->GetPointCount(); ++i) {
        const SplinePoint& point = *curve->PointAt(static_cast<int>(i));
        const bool selected = curve->GetSelectedPoint() == static_cast<int>(i);
        // A selected vertical point gives 2 + 1 = 3, the narrow marker with the red rim.
        const wxBitmap& marker = markers_[(point.kind == kSplinePointVertical ? 2 : 0) + (selected ? 1 : 0)];
        // Half the marker's size is taken off to centre it on the point, and the last argument
        // keeps its corners transparent.
        dc.DrawBitmap(marker, static_cast<int>(x0 + point.x - marker.GetWidth() / 2),
                      static_cast<int>(y0 + point.y - marker.GetHeight() / 2), true);
    }
}

}  // namespace fxsuite
