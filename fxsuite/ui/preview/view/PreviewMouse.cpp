// The preview's mouse side: tools, cursors, the rubber band, the wheel,
// the split line and the objects drawn over the views.
#include <wx/image.h>

#include "Preview.h"
#include "ui/preview/children/PreviewChildObject.h"
#include "ui/preview/children/PreviewChildObjectList.h"
#include "SeparatorLine.h"
#include "ui/controls/art/BitmapAdapter.h"

namespace fxsuite {

using namespace preview_tools;

namespace {

// HitAt adds the separator and child codes itself; its other results come straight from HitTest.
enum : int32_t { kHitOutside = 0, kHitControl = 1, kHitView = 2, kHitToggle = 6, kHitSeparator = 20, kHitChild = 21 };

// A mouse event reports Alt, Shift and Ctrl but not the space bar, so that bit is carried over
// from the stored key state.
int32_t EventBits(const wxMouseEvent& e, int32_t keyBits)
{
    return (e.AltDown() ? kAlt : 0) | (e.ShiftDown() ? kShift : 0) | (e.ControlDown() ? kCtrl : 0) | (keyBits & kSpace);
}

// wxCursor reads the hot spot from the image's options. They are set on a copy, so the caller's
// image stays as it was.
wxCursor CursorFromImage(const wxImage& image, int32_t hotX, int32_t hotY)
{
    wxImage copy = image;
    copy.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, hotX);
    copy.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, hotY);
    return wxCursor(copy);
}

}  // namespace

void Preview::SetKeyState(int32_t bits)
{
    keyBits_ = bits;
    // What the wheel has gathered so far belongs to the old keys, and WheelScroll depends on the
    // keys, so it is dropped here.
    wheel_.Clear();
    UpdateCursorMode(bits);
    if (navigator_)
        navigator_->OnPreviewKeyState(bits);
}

// Without a second image the pointer outside the view is the plain arrow.
void Preview::SetPickCursors(const wxString& pickName, const wxImage& a, const wxImage* b, int32_t hotX, int32_t hotY,
                             int32_t hotXB, int32_t hotYB)
{
    const PickHotSpots hot = PickCursorHotSpots(hotX, hotY, hotXB, hotYB);
    const wxCursor inView = CursorFromImage(a, hot.inView.x, hot.inView.y);
    const wxCursor outside = b ? CursorFromImage(*b, hot.outside.x, hot.outside.y) : wxCursor(wxCURSOR_ARROW);
    SetPickMode(pickName, inView, outside);
}

void Preview::SetPickMode(const wxString& pickName, const wxCursor& inView, const wxCursor& outside)
{
    pickName_ = pickName;
    pickIn_ = inView;
    pickOut_ = outside;
    // The shape number can stay 7 or 8 while the cursor behind it is new. Without this flag
    // SetShape would return early and keep the old one.
    forceCursor_ = true;
    // Modes 1 to 4 become 4 and the rest become 5, so a second call leaves the mode where the
    // first put it.
    cursorMode_ = cursorMode_ >= 1 && cursorMode_ <= 4 ? 4 : 5;
    UpdateCursorMode(0);
}

// A negative shape is recorded without touching the cursor, which leaves it to a child object or
// the separator code. As shape_ is then negative, the next ordinary shape counts as a change and
// is set even if it was the last one shown.
void Preview::SetShape(int32_t shape)
{
    if (shape == shape_ && !forceCursor_)
        return;
    forceCursor_ = false;
    shape_ = shape;
    if (shape < 0)
        return;
    wxCursor cursor;
    switch (shape) {
    case 7: cursor = pickIn_.IsOk() ? pickIn_ : wxCursor(wxCURSOR_CROSS); break;
    case 8: cursor = pickOut_.IsOk() ? pickOut_ : wxCursor(wxCURSOR_ARROW); break;
    default: cursor = ShapeCursor(shape); break;
    }
    SetCursor(cursor);
    RefreshRect(wxRect(0, 0, 16, 16), false);
}

// Builds a drawn cursor on first use and keeps it in shapeCursors_. The test for drawn shapes
// comes before the lookup, so no other number is used as an index. An image that cannot be read is
// stored as the arrow, so it is not parsed again.
const wxCursor& Preview::ShapeCursor(int32_t shape)
{
    static const wxCursor arrow(wxCURSOR_ARROW);
    const bool drawn = (shape >= 1 && shape <= 6) || shape == 9 || shape == 10;
    if (!drawn)
        return arrow;
    wxCursor& cursor = shapeCursors_[shape];
    if (!cursor.IsOk()) {
        const IPMPoint hot = preview_art::CursorHotSpot(shape);
        const XpmText art = preview_art::CursorShape(shape);
        const wxImage image = ToWxImage(ReadXpm(art.Lines()));
        cursor = image.IsOk() ? CursorFromImage(image, hot.x, hot.y) : arrow;
    }
    return cursor;
}

// Works out the tool from mode, zoom and keys, then runs ToolMotion as a hover step at the current
// place, so that a key press alone changes the cursor without the mouse moving.
void Preview::UpdateCursorMode(int32_t bits)
{
    const int32_t tool = EffectiveTool(cursorMode_, geometry_.GetZoomMode(), bits, dragging_, tool_);
    // The last mouse event's place, else where the pointer is now.
    const wxPoint mouse = lastMouse_.x != -1 ? lastMouse_ : PointerInClient();
    // A child hovered under the old tool gets its leave call before the new tool takes over.
    if (tool != tool_ && hoverChild_) {
        LeaveChild(mouse);
    }
    tool_ = tool;
    // With Shift or Ctrl held over a child, the hover and its cursor stay as they are.
    if ((bits & (kShift | kCtrl)) && hoverChild_)
        return;
    ToolMotion(mouse, false);
}

wxPoint Preview::PointerInClient() const
{
    // A place far outside the control, so that a hit test there finds no view.
    if (!IsShownOnScreen())
        return wxPoint(-100000, -100000);
    return ScreenToClient(wxGetMousePosition());
}

// Turns a client point into one relative to a view's corner and tells which view was chosen. The
// result can be negative or past the view's size.
wxPoint Preview::ViewPoint(const wxPoint& point, int32_t* view) const
{
    int32_t v = 0;
    const int32_t mode = geometry_.GetViewMode();
    // During a drag the pressed view stays in charge even when the pointer crosses into the other
    // one, so the distances stay comparable.
    if (dragging_) {
        v = pressView_;
    } else if (mode >= 2 && mode <= 4) {
        const IPMRect& second = geometry_.GetView(1);
        const int32_t margin = frame_ ? 1 : 0;
        const bool sideBySide = mode == 2 || (mode == 4 && geometry_.GetOrientation() == PreviewGeometry::kSideBySide);
        // The gap belongs to the first view. With the second view at x = 412 and a frame, 410
        // still counts for view 0, while 411 counts for view 1 and comes out as -1.
        v = sideBySide ? (point.x < second.x - margin ? 0 : 1) : (point.y < second.y - margin ? 0 : 1);
    }
    if (view)
        *view = v;
    const IPMRect& r = geometry_.GetView(v);
    return wxPoint(point.x - r.x, point.y - r.y);
}

// Takes a point relative to a view, not to the control. No view number is needed, since the
// geometry keeps one visible area and one offset for both views.
IPMPoint Preview::ImagePointAt(const wxPoint& viewPoint) const
{
    const IPMRect& visible = geometry_.GetVisibleRect();
    return ViewToImage({viewPoint.x, viewPoint.y}, geometry_.GetDisplayOffset(), {visible.x, visible.y},
                       geometry_.GetNumerator(), geometry_.GetDenominator(),
                       geometry_.GetZoomMode() == PreviewGeometry::kZoomFree, geometry_.GetFactor());
}

// The toggle icon is given no size here, so the view's own area decides.
bool Preview::InView(const wxPoint& point) const { return geometry_.HitTest({point.x, point.y}, 0, 0) == kHitView; }

// Finds what lies under a client point, in the order separator, child objects, then view and
// control. It also keeps the hover state: it sends enter, move and leave calls to children and
// sets overSeparator_, which the drag and release code reads later.
int32_t Preview::HitAt(const wxPoint& point)
{
    const PreviewViewGeometry vg = GetViewGeometry(keyBits_);
    if (separator_) {
        const IPMRect& area = separator_->Area();
        const IPMPoint inArea{point.x - area.x, point.y - area.y};
        if (separator_->PartAt(inArea) != SeparatorLine::kPartNone) {
            if (hoverChild_)
                LeaveChild(point);
            overSeparator_ = true;
            return kHitSeparator;
        }
    }
    overSeparator_ = false;
    const wxPoint vp = ViewPoint(point, nullptr);
    PreviewChildObject* hit = nullptr;
    // There is no early exit, so the last match wins, and a later list wins over an earlier one. A
    // list that cannot be locked is passed over.
    for (PreviewChildObjectList* list : lists_) {
        if (!list->Lock())
            continue;
        for (auto it = list->Begin(); it != list->End(); ++it)
            if ((*it)->IsShown() && (*it)->HitTest(vp, vg, *it == activeChild_))
                hit = *it;
        list->Unlock();
    }
    if (hit) {
        if (hoverChild_ && hoverChild_ != hit)
            LeaveChild(point);
        // A newly hit child gets an enter call, the one already hovered a move call, so enter and
        // leave stay paired.
        if (hoverChild_ != hit) {
            hoverChild_ = hit;
            hit->OnMouseEnter(vp, vg, this, hit == activeChild_);
        } else {
            hit->OnMouseMove(vp, vg, this, hit == activeChild_);
        }
        return kHitChild;
    }
    if (hoverChild_)
        LeaveChild(point);
    return HitTest({point.x, point.y});
}

void Preview::LeaveChild(const wxPoint& point)
{
    if (!hoverChild_)
        return;
    PreviewChildObject* child = hoverChild_;
    // Cleared before the call, so a nested LeaveChild from within the child's handler finds
    // nothing and returns.
    hoverChild_ = nullptr;
    child->OnMouseLeave(ViewPoint(point, nullptr), GetViewGeometry(keyBits_), this);
}

void Preview::TellNavigatorPointer(const wxPoint& point)
{
    if (!navigator_)
        return;
    if (!InView(point)) {
        // -1, -1 tells the navigator that the pointer is over no view.
        navigator_->OnPreviewPointer({-1, -1});
        return;
    }
    navigator_->OnPreviewPointer(ImagePointAt(ViewPoint(point, nullptr)));
}

void Preview::EndCapture()
{
    // wxWidgets asserts when a window releases a mouse it has not captured.
    if (HasCapture())
        ReleaseMouse();
    dragging_ = false;
    toolDrag_ = false;
}

// Expects OnMouse to have stored the press point, view and keys already. What is hit here decides
// what later motion and the release act on.
void Preview::ToolDown(const wxPoint& point)
{
    const wxPoint vp = ViewPoint(point, nullptr);
    const PreviewViewGeometry vg = GetViewGeometry(keyBits_);
    const bool inView = InView(point);
    if (tool_ == kToolHand || tool_ == kToolSelect) {
        band_ = false;
        const int32_t hit = HitAt(point);
        if (hit == kHitSeparator) {
            // The separator and the children choose their own cursor, so the shape is only
            // recorded as negative.
            SetShape(-1);
            const IPMRect& area = separator_->Area();
            separator_->Press({point.x - area.x, point.y - area.y});
            Refresh(false);
        } else if (hit == kHitChild) {
            activeChild_ = hoverChild_;
            // Shift without Alt selects the child instead of pressing it: the owner gets a 1 x 1
            // rectangle at the child's position with flag 2, the same message a Shift band sends.
            if (pressShift_ && !pressAlt_) {
                const wxPoint at = hoverChild_->GetPosition();
                IPMRect one{at.x, at.y, 1, 1};
                Notify(3, 2, &one);
                Refresh(false);
            } else {
                SetShape(-1);
                hoverChild_->OnLeftDown(vp, vg, this, true);
            }
        } else if (hit == kHitToggle) {
            ToggleOrientation();
        } else if (hit == kHitView && tool_ == kToolHand) {
            // There is something to drag only if the filter rectangle is larger than the visible
            // area in at least one direction.
            const bool canScroll = geometry_.GetVisibleRect().w < geometry_.GetFilterRect().w ||
                                   geometry_.GetVisibleRect().h < geometry_.GetFilterRect().h;
            if (geometry_.GetViewMode() == 1) {
                // The source shows while the hand drags: bring it up to date.
                handShowsSource_ = true;
                UpdateTiles(false);
                RefreshViewArea();
            }
            SetShape(canScroll ? 2 : 0);
        } else {
            SetShape(0);
        }
        // Alt on a child asks for a copy, but it is made at the first drag step, so a plain Alt
        // click makes none.
        duplicatePending_ = pressAlt_ && hoverChild_ != nullptr;
    } else if (tool_ == kToolZoom) {
        band_ = false;
        if (HitTest({point.x, point.y}) == kHitToggle)
            ToggleOrientation();
    } else if (tool_ == kToolPick) {
        if (hoverChild_)
            LeaveChild(point);
        IPMPoint image = ImagePointAt(vp);
        // The pick tool reports press, drag and release as 4, 5 and 6, with 1 or 0 for inside or
        // outside the view. The point is a local, so the pointer is good only during the call.
        Notify(4, inView ? 1 : 0, &image, pickName_);
        if (HitTest({point.x, point.y}) == kHitToggle)
            ToggleOrientation();
        band_ = false;
    }
}

void Preview::ToolUp(const wxPoint& point)
{
    const wxPoint vp = ViewPoint(point, nullptr);
    const PreviewViewGeometry vg = GetViewGeometry(keyBits_);
    const bool inView = InView(point);
    const bool shiftOnly = pressShift_ && !pressAlt_;
    if (tool_ == kToolHand || tool_ == kToolSelect) {
        if (overSeparator_) {
            separator_->Release();
            Refresh(false);
        } else if (hoverChild_) {
            // With Shift alone the child never got a press, so it gets no release either.
            if (!shiftOnly)
                hoverChild_->OnLeftUp(vp, vg, this, hoverChild_ == activeChild_);
        } else if (tool_ == kToolSelect) {
            if (band_) {
                // The press point is kept in client pixels and has to be made relative to the view
                // it was pressed in.
                const IPMPoint a = ImagePointAt(
                    pressPoint_ - wxPoint(geometry_.GetView(pressView_).x, geometry_.GetView(pressView_).y));
                const IPMPoint b = ImagePointAt(vp);
                // The band may be drawn in any direction: from 120,80 to 100,95 gives 100,80 with
                // size 20 x 15.
                IPMRect rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
                // Alt adds 1 and Shift adds 2, so both together give 3. A release without a band
                // is reported as message 2 with no rectangle.
                Notify(3, (pressAlt_ ? 1 : 0) + (pressShift_ ? 2 : 0), &rect);
            } else {
                Notify(2, 0, nullptr);
            }
            Refresh(false);
        }
        if (tool_ == kToolHand) {
            if (!hoverChild_ && handShowsSource_) {
                // Ends the source display that the press switched on, and repaints so the views go
                // back to their normal content.
                handShowsSource_ = false;
                RefreshViewArea();
            }
            Notify(10, 0, nullptr);
        }
        band_ = false;
    } else if (tool_ == kToolZoom) {
        hoverChild_ = nullptr;
        const wxPoint pressVp = pressPoint_ - wxPoint(geometry_.GetView(pressView_).x, geometry_.GetView(pressView_).y);
        // The band flag, Alt and both points go in together, so a click and a drawn band are
        // settled in one place. When no zoom results, the plain cursor is put back.
        const ZoomClick click = ZoomOnRelease(band_, pressAlt_, inView, {pressVp.x, pressVp.y}, {vp.x, vp.y});
        band_ = false;
        if (click.act) {
            const IPMPoint at = ImagePointAt(wxPoint(click.viewPoint.x, click.viewPoint.y));
            ZoomStep(click.zoomIn, at);
        } else {
            SetShape(0);
        }
        Refresh(false);
    } else if (tool_ == kToolPick) {
        if (hoverChild_)
            hoverChild_->OnLeftUp(vp, vg, this, true);
        IPMPoint image = ImagePointAt(vp);
        Notify(6, inView ? 1 : 0, &image, pickName_);
        band_ = false;
    }
}

// With dragging set, the branches are tried in order: pick, separator, child, hand, then band, and
// the first that applies ends the call. Otherwise it is a hover step that updates the hit state
// and the cursor.
void Preview::ToolMotion(const wxPoint& point, bool dragging)
{
    const wxPoint vp = ViewPoint(point, nullptr);
    const PreviewViewGeometry vg = GetViewGeometry(keyBits_);
    const bool inView = InView(point);
    if (dragging) {
        if (tool_ == kToolPick) {
            IPMPoint image = ImagePointAt(vp);
            Notify(5, inView ? 1 : 0, &image, pickName_);
            if (hoverChild_)
                hoverChild_->OnDrag(vp, vg, this);
            return;
        }
        if (overSeparator_ && (tool_ == kToolHand || tool_ == kToolSelect)) {
            const IPMRect& area = separator_->Area();
            separator_->Drag({point.x - area.x, point.y - area.y});
            Refresh(false);
            return;
        }
        if (hoverChild_ && (tool_ == kToolHand || tool_ == kToolSelect)) {
            // Cleared first, so one drag asks for one copy.
            if (duplicatePending_) {
                duplicatePending_ = false;
                PreviewChildObject* child = hoverChild_;
                // The owner may put another object into child. If it leaves the pointer alone or
                // clears it, the original is dragged on.
                Notify(7, 0, &child);
                if (child && child != hoverChild_) {
                    hoverChild_->OnMouseLeave(vp, vg, this);
                    hoverChild_ = child;
                    activeChild_ = child;
                    // The copy is entered and pressed at the original press point, so the drag
                    // that follows covers the whole way from there and not just the last step.
                    const wxPoint pressVp = ViewPoint(pressPoint_, nullptr);
                    child->OnMouseEnter(pressVp, vg, this, true);
                    child->OnLeftDown(pressVp, vg, this, true);
                }
            }
            if (pressShift_ && !pressAlt_) {
                // The delta runs from the press point to the current point, not from the previous
                // event, so the receiver must not add the deltas up.
                IPMPoint delta = ShiftDragDelta({pressPoint_.x, pressPoint_.y}, {point.x, point.y},
                                                geometry_.GetNumerator(), geometry_.GetDenominator());
                Notify(8, 0, &delta);
                Refresh(false);
            } else {
                hoverChild_->OnDrag(vp, vg, this);
            }
            return;
        }
        const IPMRect& view = geometry_.GetView(pressView_);
        const wxPoint pressVp(pressPoint_.x - view.x, pressPoint_.y - view.y);
        if (tool_ == kToolHand && pressInView_) {
            double cx, cy;
            // The new centre is worked out from the centre at the press and the whole distance
            // moved, so rounding at one step does not build up over the drag.
            HandDragCentre(pressCentreX_, pressCentreY_, {pressPoint_.x, pressPoint_.y}, {point.x, point.y},
                           geometry_.GetNumerator(), geometry_.GetDenominator(),
                           geometry_.GetZoomMode() == PreviewGeometry::kZoomFree, geometry_.GetFactor(), &cx, &cy);
            ScrollToAndLayout(cx, cy, PreviewGeometry::kCentreBoth);
        } else if ((tool_ == kToolSelect || (tool_ == kToolZoom && !pressAlt_)) && pressInView_) {
            // A small movement does not start a band, so a slightly shaky click stays a click.
            // Once started, the band stays on until the release, even if the pointer returns.
            if (!band_ && BandStarts({pressPoint_.x, pressPoint_.y}, {point.x, point.y}))
                band_ = true;
            if (band_) {
                const Band band = BandTo({pressVp.x, pressVp.y}, {vp.x, vp.y}, view.w, view.h);
                const wxRect old = bandRect_;
                bandRect_ = wxRect(band.rect.x, band.rect.y, band.rect.w, band.rect.h);
                SetShape(band.shape);
                // Old and new band are repainted together, or the old outline would stay behind.
                // The rectangle is relative to the view, so it is moved to client pixels and grown
                // by one on each side for the border.
                wxRect dirty = old.Union(bandRect_);
                dirty.Offset(view.x, view.y);
                RefreshRect(dirty.Inflate(1), false);
            }
        }
        return;
    }
    // Hover.
    if (tool_ == kToolHand || tool_ == kToolSelect) {
        const int32_t hit = HitAt(point);
        const bool toggle = hit == kHitToggle;
        // Repaints only when the pointer enters or leaves the toggle icon, not at each motion.
        if (toggle != toggleHover_) {
            toggleHover_ = toggle;
            Refresh(false);
        }
        if (hit == kHitChild || hit == kHitSeparator) {
            SetShape(-1);
            if (hit == kHitSeparator) {
                const IPMRect& area = separator_->Area();
                const SeparatorLine::Cursor c =
                    separator_->CursorFor(separator_->PartAt({point.x - area.x, point.y - area.y}));
                if (c == SeparatorLine::Cursor::kSizing)
                    SetCursor(wxCursor(wxCURSOR_SIZING));
                else if (c == SeparatorLine::Cursor::kMoveVertical)
                    SetCursor(ShapeCursor(9));
                else if (c == SeparatorLine::Cursor::kMoveHorizontal)
                    SetCursor(ShapeCursor(10));
                else if (c == SeparatorLine::Cursor::kHand)
                    SetCursor(wxCursor(wxCURSOR_HAND));
                else if (c == SeparatorLine::Cursor::kArrow)
                    SetCursor(wxCursor(wxCURSOR_ARROW));
            }
        } else if (hit == kHitView && tool_ == kToolHand) {
            const bool canScroll = geometry_.GetVisibleRect().w < geometry_.GetFilterRect().w ||
                                   geometry_.GetVisibleRect().h < geometry_.GetFilterRect().h;
            SetShape(canScroll ? 1 : 0);
        } else {
            SetShape(0);
        }
    } else if (tool_ == kToolZoom) {
        if (hoverChild_)
            LeaveChild(point);
        // Reads the stored keys, not the event's, which is why OnMouse updates keyBits_ before it
        // asks for the cursor.
        SetShape(inView ? ((keyBits_ & kAlt) ? 6 : 5) : 0);
    } else if (tool_ == kToolPick) {
        if (hoverChild_)
            LeaveChild(point);
        SetShape(inView ? 7 : 8);
    }
}

// Sorts mouse events into press, drag, release, hover and wheel. dragging_ is set while a button
// holds the mouse, and toolDrag_ marks the left button's drags, which are the ones that reach the
// tools.
void Preview::OnMouse(wxMouseEvent& event)
{
    const wxPoint point = event.GetPosition();
    // Kept before lastMouse_ is overwritten, so the release can tell whether the pointer moved
    // since the last event.
    const wxPoint previous = lastMouse_;
    lastMouse_ = point;
    const int32_t bits = EventBits(event, keyBits_);
    if (event.LeftDown() && !dragging_) {
        UpdateCursorMode(bits);
        pressPoint_ = point;
        // Must run before dragging_ is set: during a drag ViewPoint returns the stored view
        // instead of finding the one under the pointer.
        ViewPoint(point, &pressView_);
        pressInView_ = InView(point);
        // The hand tool measures its scroll from this centre for the whole drag.
        geometry_.GetViewCentre(&pressCentreX_, &pressCentreY_);
        pressAlt_ = event.AltDown();
        pressShift_ = event.ShiftDown();
        // With the mouse captured, motion and release still arrive when the pointer is outside the
        // control.
        if (!HasCapture())
            CaptureMouse();
        dragging_ = true;
        toolDrag_ = true;
        ToolDown(point);
        event.Skip();
    } else if (event.LeftUp() && dragging_) {
        // A quick drag ends where the button was released, even when the
        // toolkit folded the last motion into the release: the view under
        // the hand, and a dragged child object or separator line.
        const bool handOrSelect = tool_ == kToolHand || tool_ == kToolSelect;
        if ((toolDrag_ && tool_ == kToolHand) || (point != previous && handOrSelect && (overSeparator_ || hoverChild_)))
            ToolMotion(point, true);
        // Comes before EndCapture, since ViewPoint relies on dragging_ to stay with the pressed
        // view. The cursor update comes after it, since the tool depends on the drag being over.
        ToolUp(point);
        EndCapture();
        UpdateCursorMode(bits);
        if (navigator_)
            TellNavigatorPointer(point);
        event.Skip();
    } else if (event.RightDown() && !dragging_) {
        if (HitAt(point) == kHitChild) {
            if (!pressShift_ && !pressAlt_) {
                SetShape(-1);
                hoverChild_->OnRightDown(ViewPoint(point, nullptr), GetViewGeometry(bits), this,
                                         hoverChild_ == activeChild_);
            }
        } else {
            if (!HasCapture())
                CaptureMouse();
            // Blocks a left press until the right button is up. With toolDrag_ off, motion in
            // between is handled as hover.
            dragging_ = true;
            toolDrag_ = false;
            IPMPoint image = ImagePointAt(ViewPoint(point, nullptr));
            Notify(9, InView(point) ? 1 : 0, &image);
        }
        event.Skip();
    } else if (event.RightUp() && dragging_ && !toolDrag_) {
        EndCapture();
    } else if (event.Dragging() || event.Moving()) {
        if (!toolDrag_) {
            // Takes Alt, Shift and Ctrl from the event and keeps the stored space bit: with Space
            // stored and Alt just pressed, the result holds both.
            keyBits_ = (keyBits_ & kSpace) | (bits & ~kSpace);
            UpdateCursorMode(bits);
        } else {
            ToolMotion(point, true);
        }
        if (navigator_ && (!dragging_ || tool_ == kToolPick))
            TellNavigatorPointer(point);
    } else if (event.Entering()) {
        if (!toolDrag_)
            Refresh(false);
    } else if (event.Leaving()) {
        if (!toolDrag_) {
            // Marks that no mouse place is known, so UpdateCursorMode asks for the pointer's
            // position instead.
            lastMouse_ = wxPoint(-1, -1);
            if (navigator_)
                navigator_->OnPreviewPointer({-1, -1});
            LeaveChild(point);
            Refresh(false);
        }
    } else if (event.LeftDClick()) {
        if ((cursorMode_ == 1 || cursorMode_ == 2) && InView(point)) {
            // A double click goes to fit, or from fit zooms to the clicked image point.
            if (geometry_.GetZoomMode() != PreviewGeometry::kZoomFit)
                ZoomToFit();
            else
                ZoomTo(ImagePointAt(ViewPoint(point, nullptr)));
        }
    } else if (event.GetEventType() == wxEVT_MOUSEWHEEL) {
        const IPMRect& visible = geometry_.GetVisibleRect();
        const IPMRect& filter = geometry_.GetFilterRect();
        if (visible.w < filter.w || visible.h < filter.h) {
            const int32_t steps = wheel_.Add(event.GetWheelRotation(), event.GetWheelDelta());
            // A turn can yield no step; the view then stays where it is.
            if (steps != 0) {
                double cx, cy;
                geometry_.GetViewCentre(&cx, &cy);
                WheelScroll(steps, bits, geometry_.GetNumerator(), geometry_.GetDenominator(), &cx, &cy);
                ScrollToAndLayout(cx, cy, PreviewGeometry::kCentreBoth);
            }
        } else {
            // Nothing to scroll: the parents may.
            event.ResumePropagation(65);
            event.Skip();
        }
    } else {
        event.Skip();
    }
}

// wxWidgets needs this handler in a window that captures the mouse. The capture is already gone,
// so it is not released here, and the state that ToolUp and EndCapture would reset is reset
// directly.
void Preview::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    if (hoverChild_)
        hoverChild_->OnLeftUp(ViewPoint(pressPoint_, nullptr), GetViewGeometry(keyBits_), this,
                              hoverChild_ == activeChild_);
    if (overSeparator_ && separator_)
        separator_->Release();
    // Makes the next SetShape put the cursor in place even if the number has not changed.
    forceCursor_ = true;
    dragging_ = false;
    toolDrag_ = false;
    band_ = false;
    if (handShowsSource_) {
        handShowsSource_ = false;
        RefreshViewArea();
    }
}

}  // namespace fxsuite
