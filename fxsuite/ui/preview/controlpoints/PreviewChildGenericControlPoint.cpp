/*
 * Puts a control point on the preview and turns mouse input into changes of its position, size and
 * values. PanelIn rebuilds the layout from the current data on each call, and hit tests, drags and
 * drawing work from it. Enter, move, release and right press go through TakePart, which stores the
 * hit in part_ and index_ and lets ShowPart derive cursor and highlight. OnLeftDown records the
 * start values OnDrag measures from, so a drag must begin there. Changes leave through
 * NotifyChange and NotifyValue, and Draw reads the same fields to choose pictures, circle and
 * tooltip.
 */
#include "PreviewChildGenericControlPoint.h"

#include <algorithm>
#include <cmath>

#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/window.h>

#include "host/filterlist/ControlPointItem.h"
#include "host/filterlist/ControlPointType.h"
#include "ui/controls/art/BitmapAdapter.h"
#include "ui/controls/art/XpmArt.h"
#include "ui/controls/art/XpmBitmaps.h"
#include "ui/controls/art/XpmReader.h"
#include "ControlPointArt.h"
#include "ControlPointTooltips.h"

namespace fxsuite {

namespace cg = control_point_geometry;

namespace {

const wxColour kLineColour(41, 41, 41);
const wxColour kCircleColour(40, 40, 40);
const wxColour kCircleDots(204, 204, 204);
const wxColour kFill(170, 170, 170);
const wxColour kTrackColour(127, 127, 127);
const wxColour kOutsideProposed(170, 40, 60);
const wxColour kEndTicks(130, 130, 130);

wxFont PointFont()
{
    // Sized in pixels, not points, because the panel around the text is laid out in pixels; width
    // 0 leaves the width to the font.
    wxFontInfo info(wxSize(0, 10));
    info.Family(wxFONTFAMILY_SWISS).FaceName("Arial");
    return wxFont(info);
}

// The value as its slider labels it: unit, and the end's text at an end.
wxString ValueLabel(const ControlPointItem& item, double value)
{
    // The cast drops the fraction of a whole-number item: 7.9 would read 7.
    wxString text =
        item.HasIntegerValues() ? wxString::Format("%d", static_cast<int>(value)) : wxString::Format("%.2f", value);
    text += item.GetUnit();
    // An exact comparison works because a clamped value equals its end exactly. If both ends are
    // the same number, the lower end's text is tried first.
    if (value == item.GetMin() && !item.GetMinDescription().empty())
        text += " (" + item.GetMinDescription() + ")";
    else if (value == item.GetMax() && !item.GetMaxDescription().empty())
        text += " (" + item.GetMaxDescription() + ")";
    return text;
}

// The handle's move cursor, 12 x 21 with the hot spot at (1, 2); the Alt
// form carries a plus beside the arrow.
wxCursor MoveCursor(bool alt)
{
    XpmArt art(12, 21);
    art.Triangle(1, 2, 1, 17, 11, 12, ArtColour{255, 255, 255});
    art.Triangle(2, 5, 2, 14, 8, 11, ArtColour{0, 0, 0});
    if (alt) {
        art.Rect(6, 16, 5, 1, ArtColour{0, 0, 0});
        art.Rect(8, 14, 1, 5, ArtColour{0, 0, 0});
    }
    const XpmText text = art.Text();
    wxImage image = ToWxImage(ReadXpm(text.Lines()));
    // wxCursor takes its hot spot from these image options, so they have to be set before the
    // cursor is built.
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, 1);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, 2);
    return wxCursor(image);
}

// Knob, track and picture of a slider share one code, so moving between them does not count as a
// new highlight. 3 is the handle, 1 the size slider and 2 a value slider; index_ tells which value
// it is.
int32_t HighlightOf(int32_t part)
{
    switch (part) {
    case cg::kPartHandle: return 3;
    case cg::kPartSizeKnob:
    case cg::kPartSizeTrack:
    case cg::kPartSizeImage: return 1;
    case cg::kPartValueKnob:
    case cg::kPartValueTrack:
    case cg::kPartValueImage: return 2;
    default: return 0;
    }
}

}  // namespace

// Looks up the type, builds the embedded data to match its item count, then measures and loads
// what drawing needs. The type pointer is borrowed from the map, so the type must outlive the
// point.
PreviewChildGenericControlPoint::PreviewChildGenericControlPoint(PreviewChildObjectList* list, const wxRect& bounds,
                                                                 const wxFont& font, const wxPoint& position,
                                                                 ControlPointTypeMap* types, const wxString& typeName)
    : PreviewChildObject(list, bounds, font), types_(types), typeName_(typeName)
{
    // type_ stays null for a missing map, an empty name or an unknown one, and the code below then
    // works with a count of 0 and the default size item.
    if (types_ && !typeName_.empty()) {
        const auto it = types_->find(typeName_);
        if (it != types_->end())
            type_ = it->second;
    }
    const int count = type_ ? type_->GetItemCount() : 0;
    // This assignment replaces the whole embedded ControlPoint, since the count is known only now.
    // The scale must be set after it or it would be overwritten.
    ControlPoint::operator=(ControlPoint(count, position, 0, 1, nullptr));
    SetExactScale(SizeItem()->GetMax());
    font_ = PointFont();
    {
        // Text can be measured only through a DC with a bitmap selected; one pixel is enough for
        // that.
        wxBitmap probe(1, 1, 24);
        wxMemoryDC measure(probe);
        measure.SetFont(font_);
        for (int32_t i = 0; i < count; ++i) {
            const ControlPointItem* item = Item(i);
            // Just the two ends are measured, as only they can carry a description. A range of 0
            // to 100 with unit % compares the widths of "0%" and "100%". The widest feeds the
            // choice of orientation in PanelIn.
            for (double end : {item->GetMin(), item->GetMax()})
                widestLabel_ = std::max(widestLabel_, measure.GetTextExtent(ValueLabel(*item, end)).x);
        }
        measure.SelectObject(wxNullBitmap);
    }
    namespace art = fxsuite::point_art;
    handle_[0] = MaskedBitmapFromXpm(art::Handle(false).Lines());
    handle_[1] = MaskedBitmapFromXpm(art::Handle(true).Lines());
    sizeKnob_ = MaskedBitmapFromXpm(art::SizeKnob().Lines());
    valueKnob_ = MaskedBitmapFromXpm(art::ValueKnob().Lines());
    iconFrame_ = MaskedBitmapFromXpm(art::IconFrame().Lines());
    labelLeft_ = MaskedBitmapFromXpm(art::LabelLeft().Lines());
    labelRight_ = MaskedBitmapFromXpm(art::LabelRight().Lines());
    // Kept as an image, not a bitmap, because DrawLabel stretches it to the width of each text.
    labelMiddle_ = ToWxImage(ReadXpm(art::LabelMiddle().Lines()));
    ClearReference();
    SetOnlyWhenPointed(true);
    // Attached last, when type, values and pictures are in place.
    AttachToList();
}

// The size item sits at index -1 of the type, outside its item count, and the panel likewise uses
// row -1 for it. Callers such as PanelIn and SetValue use the result unchecked, so it must not be
// null.
ControlPointItem* PreviewChildGenericControlPoint::SizeItem() const
{
    return type_ ? type_->GetItem(-1) : GetDefaultSizeItem();
}

ControlPointItem* PreviewChildGenericControlPoint::Item(int32_t index) const
{
    return type_ ? type_->GetItem(index) : nullptr;
}

IPMPoint PreviewChildGenericControlPoint::InView(const PreviewViewGeometry& geometry) const
{
    const wxPoint at = ControlPoint::GetPosition();
    return ImageToWindow(geometry, {at.x, at.y});
}

// Takes a snapshot of the point in view pixels. The value count comes from the type, so Item(i)
// has an entry for each i, and without a type the loop does not run. Rows in items keep the order
// of the type's items, which lets index_ address both.
cg::Panel PreviewChildGenericControlPoint::PanelIn(const PreviewViewGeometry& g) const
{
    cg::Panel p;
    p.point = InView(g);
    const int32_t count = GetValueCount();
    // Orientation depends on place, label width, row count, zoom and visible area, not on size or
    // values. Dragging a slider therefore cannot flip the panel under the pointer, while dragging
    // the handle may.
    p.orientation = cg::Orientation(p.point, widestLabel_, count, g.zoomNumerator, g.zoomDenominator, g.visibleRect.w,
                                    g.visibleRect.h);
    p.size = GetExactSize();
    p.maxSize = GetExactScale();
    p.sizeHasImage = SizeItem()->GetBitmap().IsOk();
    for (int32_t i = 0; i < count; ++i) {
        const ControlPointItem* item = Item(i);
        p.items.push_back({ControlPoint::GetValue(static_cast<unsigned>(i)), item->GetMin(), item->GetMax(),
                           item->GetBitmap().IsOk()});
    }
    return p;
}

// Image pixels around the point alone: a point at (10, 20) gives x 9, y 19, 3 x 3. Handle picture
// and panel extend beyond it in view pixels.
wxRect PreviewChildGenericControlPoint::GetRect()
{
    const wxPoint at = ControlPoint::GetPosition();
    return wxRect(at.x - 1, at.y - 1, 3, 3);
}

void PreviewChildGenericControlPoint::SetPosition(const wxPoint& point)
{
    // The last allowed pixel is one short of the far edge: x 0 with width 600 allows 0 to 599.
    // Taking at least 1 for the width keeps the upper limit from falling below the lower, which
    // std::clamp does not allow.
    const int x = std::clamp(point.x, bounds_.x, bounds_.x + std::max(1, bounds_.width) - 1);
    const int y = std::clamp(point.y, bounds_.y, bounds_.y + std::max(1, bounds_.height) - 1);
    ControlPoint::SetPosition(wxPoint(x, y));
}

bool PreviewChildGenericControlPoint::IsShownIn(const PreviewViewGeometry& g)
{
    const wxPoint at = ControlPoint::GetPosition();
    const IPMRect& v = g.visibleRect;
    // The far edges are excluded: a visible area from 50 with width 100 shows points at 50 to 149.
    return at.x >= v.x && at.x < v.x + v.w && at.y >= v.y && at.y < v.y + v.h;
}

void PreviewChildGenericControlPoint::SetValue(const wxString& name, double value)
{
    // The size item is tried first, so its name takes precedence over a value item of the same
    // name. GetValue searches in the same order and finds the same item.
    if (name == SizeItem()->GetName()) {
        SetExactSize(std::clamp(value, 0.0, std::max(0.0, GetExactScale())));
        return;
    }
    for (int32_t i = 0; i < GetValueCount(); ++i) {
        const ControlPointItem* item = Item(i);
        if (item->GetName() == name) {
            // The inner max keeps std::clamp valid for a reversed range: with minimum 5 and
            // maximum 3 both limits become 5 and so does the value.
            ControlPoint::SetValue(static_cast<unsigned>(i),
                                   std::clamp(value, item->GetMin(), std::max(item->GetMin(), item->GetMax())));
            return;
        }
    }
}

double PreviewChildGenericControlPoint::GetValue(const wxString& name)
{
    if (name == SizeItem()->GetName())
        return GetExactSize();
    // The first item with the name wins, as in SetValue.
    for (int32_t i = 0; i < GetValueCount(); ++i)
        if (Item(i)->GetName() == name)
            return ControlPoint::GetValue(static_cast<unsigned>(i));
    return -1;
}

PreviewChildObject* PreviewChildGenericControlPoint::Clone()
{
    // The constructor looks the type up again by name and attaches the copy to the same owner
    // list, so the caller need not add it. It starts with fresh values, which is why size and
    // values are copied afterwards; press and highlight are not carried over.
    auto* copy =
        new PreviewChildGenericControlPoint(owner_, bounds_, font_, ControlPoint::GetPosition(), types_, typeName_);
    copy->SetSize(GetSize());
    for (int32_t i = 0; i < GetValueCount(); ++i)
        copy->ControlPoint::SetValue(static_cast<unsigned>(i), ControlPoint::GetValue(static_cast<unsigned>(i)));
    return copy;
}

bool PreviewChildGenericControlPoint::HitTest(const wxPoint& point, const PreviewViewGeometry& g, bool)
{
    // The selection state goes along because the sliders are there only while the point is
    // selected.
    return cg::HitPart(PanelIn(g), {point.x, point.y}, GetState() != 0).part != cg::kPartNone;
}

// Settles which part is held, stores the start that OnDrag adds the pointer's travel to, then
// updates cursor and highlight. Pressing the handle selects the point.
void PreviewChildGenericControlPoint::OnLeftDown(const wxPoint& point, const PreviewViewGeometry& g, wxWindow* preview,
                                                 bool)
{
    pressed_ = true;
    press_ = point;
    const cg::Panel panel = PanelIn(g);
    // part_ is -1 only until the first mouse event reaches the point; then each hit overwrites it,
    // so an existing point is hit-tested here.
    if (part_ == -1) {
        // Just made by this press: the point follows the pointer at once.
        part_ = cg::kPartHandle;
    } else {
        const cg::Hit hit = cg::HitPart(panel, {point.x, point.y}, GetState() != 0);
        part_ = hit.part;
        index_ = hit.index;
    }
    bool dragNow = false;
    if (part_ == cg::kPartSizeTrack || part_ == cg::kPartValueTrack) {
        // The knob jumps under the pointer.
        const bool size = part_ == cg::kPartSizeTrack;
        // From here on a track press is a knob drag, the only slider form OnDrag knows. Setting
        // press_ to the knob's centre makes the distance to the pointer count as travel: a knob at
        // x 200, 5 wide, has its centre at 202, so a press at 230 gives a travel of 28.
        part_ = size ? cg::kPartSizeKnob : cg::kPartValueKnob;
        const IPMRect knob = size ? cg::SizeKnobRect(panel) : cg::ValueKnobRect(panel, index_);
        press_ = wxPoint(knob.x + knob.w / 2, knob.y + knob.h / 2);
        dragNow = true;
    }
    switch (part_) {
    case cg::kPartHandle:
        SetStateAt(GetRect(), 1);
        // Image pixels, while press_ is in view pixels; DragHandle receives the zoom to bring them
        // together.
        startPosition_ = ControlPoint::GetPosition();
        break;
    case cg::kPartSizeKnob: startValue_ = GetExactSize(); break;
    case cg::kPartValueKnob: startValue_ = ControlPoint::GetValue(static_cast<unsigned>(index_)); break;
    default: NotifyChange(GetRect(), 0, false, 0); break;
    }
    ShowPart(preview, (g.modifiers & 1) != 0);
    // Runs only after the switch has stored startValue_, which OnDrag needs.
    if (dragNow)
        OnDrag(point, g, preview);
}

// Works from the total travel since the press, not from the last step, so rounding does not add up
// over a long drag and returning to the press point returns to the start.
void PreviewChildGenericControlPoint::OnDrag(const wxPoint& point, const PreviewViewGeometry& g, wxWindow*)
{
    const int32_t dx = point.x - press_.x;
    // A panel on the left is mirrored, so the direction has to go along with the travel.
    const bool right = cg::IsRight(PanelIn(g).orientation);
    if (part_ == cg::kPartHandle) {
        const IPMPoint at = cg::DragHandle({startPosition_.x, startPosition_.y}, {press_.x, press_.y},
                                           {point.x, point.y}, g.zoomNumerator, g.zoomDenominator, g.visibleRect);
        ControlPoint::SetPosition(wxPoint(at.x, at.y));
        ClearReference();
    } else if (part_ == cg::kPartSizeKnob) {
        // The exact size is stored at every step, but the owner hears of it only when the
        // whole-number size changes. A step from 10.1 to 10.2 passes without a value event.
        const int before = GetSize();
        const double size = cg::DragSize(startValue_, dx, right, GetExactScale());
        SetExactSize(size);
        if (GetSize() != before)
            NotifyValue(SizeItem()->GetName(), size, 0);
    } else if (part_ == cg::kPartValueKnob && index_ >= 0 && index_ < GetValueCount()) {
        const ControlPointItem* item = Item(index_);
        const double v = cg::DragValue(startValue_, dx, right, item->GetMin(), item->GetMax(), item->GetIncrement(),
                                       item->HasIntegerValues());
        // A step that leaves the value as it was sends no value event.
        if (v != ControlPoint::GetValue(static_cast<unsigned>(index_))) {
            ControlPoint::SetValue(static_cast<unsigned>(index_), v);
            NotifyValue(item->GetName(), v, 0);
        }
    }
    NotifyChange(GetRect(), 1, false, 0);
}

void PreviewChildGenericControlPoint::OnLeftUp(const wxPoint& point, const PreviewViewGeometry& g, wxWindow* preview,
                                               bool)
{
    // Cleared before the notifications below, so that a redraw they cause no longer shows the
    // circle and the held slider.
    pressed_ = false;
    TakePart(point, g, preview);
    // TakePart has just lit the part under the pointer; this turns it off again until the next
    // mouse move takes a part.
    SetHighlight(0);
    NotifyChange(GetRect(), 1, true, 0);
}

void PreviewChildGenericControlPoint::OnRightDown(const wxPoint& point, const PreviewViewGeometry& g, wxWindow* preview,
                                                  bool)
{
    // Takes the part without setting pressed_ or any start value, so a right press begins no drag.
    TakePart(point, g, preview);
}

void PreviewChildGenericControlPoint::OnMouseEnter(const wxPoint& point, const PreviewViewGeometry& g,
                                                   wxWindow* preview, bool)
{
    // Also moves part_ away from its initial -1, which OnLeftDown would read as a point made by
    // that very press.
    TakePart(point, g, preview);
}

void PreviewChildGenericControlPoint::OnMouseMove(const wxPoint& point, const PreviewViewGeometry& g, wxWindow* preview,
                                                  bool)
{
    TakePart(point, g, preview);
}

void PreviewChildGenericControlPoint::OnMouseLeave(const wxPoint&, const PreviewViewGeometry&, wxWindow*)
{
    // index_ may keep its old value, since it is used only together with a value part.
    part_ = cg::kPartNone;
    SetHighlight(0);
}

// Hit-tests against the current panel and keeps the result for the press, the drag and the tooltip
// that may follow.
void PreviewChildGenericControlPoint::TakePart(const wxPoint& point, const PreviewViewGeometry& g, wxWindow* preview)
{
    const cg::Hit hit = cg::HitPart(PanelIn(g), {point.x, point.y}, GetState() != 0);
    part_ = hit.part;
    index_ = hit.index;
    ShowPart(preview, (g.modifiers & 1) != 0);
}

void PreviewChildGenericControlPoint::ShowPart(wxWindow* preview, bool alt)
{
    // 1 is the move cursor, 2 its Alt form and 3 the hand. 0 leaves the cursor as it is, which
    // also covers the pictures at the slider ends.
    int32_t cursor = 0;
    if (part_ == cg::kPartHandle)
        cursor = alt ? 2 : 1;
    else if (part_ == cg::kPartSizeKnob || part_ == cg::kPartSizeTrack || part_ == cg::kPartValueKnob ||
             part_ == cg::kPartValueTrack)
        cursor = 3;
    if (cursor != 0 && cursor != cursor_ && preview) {
        preview->SetCursor(cursor == 3 ? wxCursor(wxCURSOR_HAND) : MoveCursor(cursor == 2));
        cursor_ = cursor;
    }
    SetHighlight(HighlightOf(part_));
}

void PreviewChildGenericControlPoint::SetHighlight(int32_t highlight)
{
    // Mouse moves arrive in quick succession; without this test each would notify the owner even
    // when nothing looks different.
    if (highlight == highlight_)
        return;
    highlight_ = highlight;
    NotifyChange(GetRect(), 0, false, 0);
}

// Paints from back to front: handle, panel lines, size circle, sliders, and the tooltip last so
// that no slider covers it. An unselected point gets only handle and tooltip.
void PreviewChildGenericControlPoint::Draw(wxDC& dc, const wxRect&, const PreviewViewGeometry& g, bool, bool,
                                           bool pointerInside)
{
    const bool selected = GetState() != 0;
    if (IsOnlyWhenPointed() && !pointerInside && !selected)
        return;
    // DrawTooltip and the slider labels measure with this font, so it has to be set before them.
    dc.SetFont(font_);
    dc.SetTextForeground(*wxBLACK);
    const cg::Panel panel = PanelIn(g);
    const wxPoint at(panel.point.x, panel.point.y);
    const wxBitmap& handle = handle_[highlight_ == 3 ? 1 : 0];
    dc.DrawBitmap(handle, at.x - handle.GetWidth() / 2, at.y - handle.GetHeight() / 2, true);
    if (!selected) {
        DrawTooltip(dc, panel, g);
        return;
    }
    const bool right = cg::IsRight(panel.orientation);
    // The x where the rows begin, on the panel's side of the handle. side is the sign that turns
    // an offset along a row into a step right or left, so one set of formulas serves both.
    const int32_t start = right ? at.x + cg::kHandleRadius + cg::kPanelGap : at.x - cg::kHandleRadius - cg::kPanelGap;
    const int32_t side = right ? 1 : -1;
    dc.SetPen(wxPen(kLineColour));
    dc.DrawLine(at.x + side * cg::kHandleRadius, at.y, start, at.y);
    const int32_t lastRow = static_cast<int32_t>(panel.items.size()) - 1;
    // The upright line joins the size row to the row farthest from it: the last one in a panel
    // going down, row 0 in one going up. Without value rows there is nothing to join.
    if (lastRow >= 0)
        dc.DrawLine(start, cg::RowY(panel, -1), start, cg::RowY(panel, cg::IsDown(panel.orientation) ? lastRow : 0));
    const bool dragging =
        pressed_ && (part_ == cg::kPartHandle || part_ == cg::kPartSizeKnob || part_ == cg::kPartValueKnob);
    if (dragging) {
        // The size is in image pixels and the circle in view pixels: size 40 gives radius 80 at
        // 2:1 and 20 at 1:2. The limits avoid a division by zero and keep a circle for size 0.
        const int32_t radius =
            std::max(1, static_cast<int32_t>(GetExactSize() / std::max(1, g.zoomDenominator) * g.zoomNumerator));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(kCircleColour));
        dc.DrawCircle(at, radius);
        // Light dots over the dark ring keep it visible on both dark and bright images.
        dc.SetPen(wxPen(kCircleDots, 1, wxPENSTYLE_DOT));
        dc.DrawCircle(at, radius);
    }
    dc.SetBrush(wxBrush(kFill));
    // One slider: the track up to the knob (all of it while dragged), the
    // knob, the label at the outer end and the value while dragged.
    auto slider = [&](int32_t row, const IPMRect& knob, const IPMRect& track, const ControlPointItem* item,
                      double value, bool held) {
        const int32_t y = cg::RowY(panel, row);
        // The knob's edge facing the handle, where the line stops: for a knob at x 200, 5 wide,
        // 200 on the right side and 204 on the left.
        const int32_t knobNear = right ? knob.x : knob.x + knob.w - 1;
        const int32_t trackFar = right ? track.x + track.w - 1 : track.x;
        dc.SetPen(wxPen(held ? kTrackColour : kLineColour));
        dc.DrawLine(start, y, held ? trackFar : knobNear, y);
        if (held && item && item->HasProposedRange()) {
            // The proposed range is turned into two x positions on the same scale as the knob.
            // With a range of 0 to 100 and 20 to 80 proposed, the stretches below 20 and above 80
            // get the warning colour.
            const int32_t lo =
                start + side * cg::ValueKnobOffset(item->GetProposedMin(), item->GetMin(), item->GetMax());
            const int32_t hi =
                start + side * cg::ValueKnobOffset(item->GetProposedMax(), item->GetMin(), item->GetMax());
            dc.SetPen(wxPen(kOutsideProposed));
            dc.DrawLine(start, y, lo, y);
            dc.DrawLine(hi, y, trackFar, y);
            dc.SetPen(wxPen(kEndTicks));
            // wxDC leaves out a line's end point, so this tick covers y - 2 to y + 2, five pixels
            // centred on the row.
            dc.DrawLine(lo, y - 2, lo, y + 3);
            dc.DrawLine(hi, y - 2, hi, y + 3);
        }
        // Knob pictures centred on the knob's rectangle (the value knob's
        // picture has a pixel of frame beyond it).
        const wxBitmap& knobPicture = row < 0 ? sizeKnob_ : valueKnob_;
        dc.DrawBitmap(knobPicture, knob.x + (knob.w - knobPicture.GetWidth()) / 2,
                      knob.y + (knob.h - knobPicture.GetHeight()) / 2, true);
        const IPMRect end = cg::ImageRect(panel, row);
        // Text takes precedence over a picture. On the left side it is aligned to the far edge of
        // its box, so that it ends next to the track.
        if (item && !item->GetText().empty()) {
            const wxSize extent = dc.GetTextExtent(item->GetText());
            dc.DrawText(item->GetText(), right ? end.x : end.x + end.w - extent.x, y - extent.y / 2);
        } else if (item && item->GetBitmap().IsOk()) {
            const wxBitmap picture(ToWxImage(item->GetBitmap()));
            dc.DrawBitmap(iconFrame_, end.x, end.y, true);
            dc.DrawBitmap(picture, end.x + (end.w - picture.GetWidth()) / 2, end.y + (end.h - picture.GetHeight()) / 2,
                          true);
        }
        if (held && item) {
            const wxString text = ValueLabel(*item, value);
            const wxSize extent = dc.GetTextExtent(text);
            // Beyond the far end of the track; on the left the text's own width is subtracted so
            // that it grows away from the track.
            const int32_t x = right ? trackFar + cg::kLabelGap : trackFar - cg::kLabelGap - extent.x;
            dc.DrawText(text, x, y - extent.y - cg::kSizeKnobHalf);
        }
    };
    // Row -1 makes the lambda choose the size knob's picture and the size row's position.
    slider(-1, cg::SizeKnobRect(panel), cg::SizeTrackRect(panel), SizeItem(), GetExactSize(),
           pressed_ && part_ == cg::kPartSizeKnob);
    for (int32_t i = 0; i <= lastRow; ++i)
        slider(i, cg::ValueKnobRect(panel, i), cg::ValueTrackRect(panel, i), Item(i), panel.items[i].value,
               pressed_ && part_ == cg::kPartValueKnob && index_ == i);
    DrawTooltip(dc, panel, g);
}

// Relies on Draw having set the font, because the label's width comes from the DC. The handle
// shows the type's text, selected or not; sliders show theirs only on a selected point.
void PreviewChildGenericControlPoint::DrawTooltip(wxDC& dc, const cg::Panel& panel, const PreviewViewGeometry& g)
{
    const IPMRect visible = fxsuite::VisibleInView(g);
    const bool selected = GetState() != 0;
    if (highlight_ == 3) {
        if (!type_ || type_->GetTooltip().empty())
            return;
        const wxString& text = type_->GetTooltip();
        const int32_t width = dc.GetTextExtent(text).x;
        DrawLabel(dc, fxsuite::TypeTooltipRect(panel.point, width, panel.orientation, selected), visible, text);
        return;
    }
    // A slider's text while the pointer rests on it, not while it is dragged.
    if (!selected || pressed_ || (highlight_ != 1 && highlight_ != 2))
        return;
    const bool size = highlight_ == 1;
    // index_ can be -1 or come from an earlier hit, so it is checked before it selects an item.
    if (!size && (index_ < 0 || index_ >= static_cast<int32_t>(panel.items.size())))
        return;
    const ControlPointItem* item = size ? SizeItem() : Item(index_);
    if (!item || item->GetTooltip().empty())
        return;
    const IPMRect knob = size ? cg::SizeKnobRect(panel) : cg::ValueKnobRect(panel, index_);
    const int32_t width = dc.GetTextExtent(item->GetTooltip()).x;
    DrawLabel(dc, fxsuite::ItemTooltipRect(knob, width, cg::IsRight(panel.orientation)), visible, item->GetTooltip());
}

// Expects a label whose width already includes both caps, as LabelRect makes it. Nothing is drawn,
// not even clipped, when it would leave the visible area.
void PreviewChildGenericControlPoint::DrawLabel(wxDC& dc, const IPMRect& label, const IPMRect& visible,
                                                const wxString& text)
{
    if (!fxsuite::LabelFits(label, visible))
        return;
    const int32_t cap = fxsuite::point_art::kLabelCapWidth;
    dc.DrawBitmap(labelLeft_, label.x, label.y, true);
    // What remains is the text's width: a label 26 wide with two caps of 3 leaves 20. An empty
    // text leaves 0, to which an image cannot be scaled.
    const int32_t middle = label.w - 2 * cap;
    if (middle > 0 && labelMiddle_.IsOk())
        dc.DrawBitmap(wxBitmap(labelMiddle_.Scale(middle, label.h)), label.x + cap, label.y, false);
    dc.DrawBitmap(labelRight_, label.x + label.w - cap, label.y, true);
    const wxSize extent = dc.GetTextExtent(text);
    dc.DrawText(text, label.x + cap, label.y + (label.h - extent.y) / 2);
}

}  // namespace fxsuite
