/*
 * Turns client size, frame, view mode and zoom into the visible part of the image and the
 * rectangles it is drawn in. The setters store their input, ComputeDisplayArea derives the room
 * for one view, and SetZoom picks a ratio and scrolls. ScrollTo then finds the visible area and
 * offset per axis and ends in ComputeViewRects. The mappings, hit test and grids read that state,
 * so they are right only after a scroll has followed the last change. A zoom n/d shows d image
 * pixels on n display pixels, and free mode multiplies this by a further factor.
 */
#include "PreviewGeometry.h"

#include <algorithm>
#include <cmath>

namespace fxsuite {

namespace {

// C++ division cuts toward zero, so a quotient with a remainder and differing signs is lowered by
// one: -7 / 2 gives -3 and becomes -4. b must not be 0.
int64_t FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Rounding up is rounding down mirrored: for 7 and 2, FloorDiv(-7, 2) is -4, which gives 4.
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Right and bottom edges are exclusive, so a rectangle ending at x 10 does not meet one starting
// there. The sums are 64-bit because x + w may exceed 32 bits.
bool Meets(const IPMRect& a, const IPMRect& b)
{
    return int64_t{a.x} < int64_t{b.x} + b.w && int64_t{b.x} < int64_t{a.x} + a.w &&
           int64_t{a.y} < int64_t{b.y} + b.h && int64_t{b.y} < int64_t{a.y} + a.h;
}

}  // namespace

// The visible area and view rectangles stay as they were until the next scroll.
void PreviewGeometry::SetImage(int32_t imageWidth, int32_t imageHeight, const IPMRect& filterRect)
{
    imageWidth_ = imageWidth;
    imageHeight_ = imageHeight;
    filter_ = filterRect;
    hasImage_ = imageWidth >= 1 && imageHeight >= 1 && filterRect.w >= 1 && filterRect.h >= 1;
    // Wide images get their two views stacked, tall and square ones side by side. It matters in
    // view mode 4 alone, and a choice made by ToggleOrientation is replaced here.
    orientation_ = imageWidth > imageHeight ? kStacked : kSideBySide;
}

void PreviewGeometry::SetClientSize(int32_t width, int32_t height)
{
    clientWidth_ = width;
    clientHeight_ = height;
    ComputeDisplayArea();
}

// Losing the frame clears the captions for good: setting the frame again does not bring them back.
// The display area is not recomputed here, so ComputeDisplayArea has to follow.
void PreviewGeometry::SetFrame(bool frame, int32_t insetWidth, int32_t insetHeight)
{
    frame_ = frame;
    frameInsetWidth_ = insetWidth;
    frameInsetHeight_ = insetHeight;
    if (!frame_)
        caption1_ = caption2_ = false;
}

// Call it after SetFrame, since captions asked for without a frame are dropped, not remembered.
void PreviewGeometry::SetCaptions(bool first, bool second)
{
    // Captions belong to the frame.
    caption1_ = frame_ && first;
    caption2_ = frame_ && second;
}

bool PreviewGeometry::IsSideBySide() const { return viewMode_ == 2 || (viewMode_ == 4 && orientation_ == kSideBySide); }

bool PreviewGeometry::IsStacked() const { return viewMode_ == 3 || (viewMode_ == 4 && orientation_ == kStacked); }

void PreviewGeometry::ComputeDisplayArea()
{
    int32_t w = clientWidth_;
    int32_t h = clientHeight_;
    // The frame takes room only in fit mode. In the other modes the views may use the whole
    // client, which is why SetZoomMode recomputes the display area.
    if (frame_ && zoomMode_ == kZoomFit) {
        w -= frameInsetWidth_;
        h -= frameInsetHeight_;
    }
    if (caption1_)
        h -= 8;
    if (caption2_)
        h -= 6;
    // Framed views share the width less the gap: 325 gives (325 - 25) / 2 = 150 each. A small
    // client can make the result zero or negative, which FitScale checks for.
    if (IsSideBySide())
        w = frame_ ? (w - kViewGap) / 2 : (w - 1) / 2;
    if (IsStacked())
        h = frame_ ? (h - kViewGap) / 2 : (h - 1) / 2;
    displayWidth_ = w;
    displayHeight_ = h;
}

int32_t PreviewGeometry::FitScale() const
{
    if (!hasImage_ || displayWidth_ < 1 || displayHeight_ < 1)
        return 1;
    // The tighter axis decides: 1000 x 600 in 300 x 200 needs 4 across and 3 down, so 4. The floor
    // of 1 means a small filter rectangle is not enlarged.
    return static_cast<int32_t>(
        std::max<int64_t>({1, CeilDiv(filter_.w, displayWidth_), CeilDiv(filter_.h, displayHeight_)}));
}

// Finds the largest entry not above the zoom, in a table ordered from small to large. With 0/0,
// 1/4, 1/2, 1/1, 2/1 a zoom of 1/3 gives index 1 (1/4) and 3/1 gives index 4. A zoom below the
// smallest ratio, such as 1/8, gives 0, the fit entry.
int32_t PreviewGeometry::TableIndexOf(PreviewZoom zoom) const
{
    if (table_.empty())
        return 0;
    const int32_t count = static_cast<int32_t>(table_.size());
    // The fit entry has denominator 0 and would end the loop at once, so the search starts behind
    // it.
    int32_t index = table_[0] == PreviewZoom{0, 0} ? 1 : 0;
    while (index < count && table_[index].denominator >= zoom.denominator) {
        if (zoom.numerator < table_[index].numerator)
            return std::max(index - 1, 0);
        ++index;
    }
    // The loop stops one past the match. An index of 1 means either that the first entry matched
    // or that nothing behind the fit entry did, and both answer 0.
    return index >= 2 ? index - 1 : 0;
}

bool PreviewGeometry::SetZoom(int32_t numerator, int32_t denominator, double factor)
{
    const PreviewZoom old = zoom_;
    const double oldFactor = factor_;
    double cx = 0, cy = 0;
    // Must come before zoom_ and factor_ change, because the centre is computed from them and from
    // the view they produced.
    GetViewCentre(&cx, &cy);

    PreviewZoom z{numerator, denominator};
    if (!hasImage_) {
        z = {1, 1};
    } else if (!table_.empty()) {
        if (z.numerator < 1) {
            z = Fit();
        } else if (z.denominator > 0 && (z.numerator == 1 || z.denominator == 1)) {
            // A ratio missing from the table is lowered to the entry below it. Landing on 0/0
            // means fit, and that pair must not be stored, since later code divides by both parts.
            z = table_[TableIndexOf(z)];
            if (z == PreviewZoom{0, 0})
                z = Fit();
        }
    }
    // Outside free mode one side of the ratio has to be 1, so 3/2 falls back to fit here.
    if (z.numerator < 1 || z.denominator < 1 || (z.numerator != 1 && z.denominator != 1))
        z = Fit();

    factor_ = 1.0;
    // Free mode takes the caller's ratio as it is, past the table and the checks above. The factor
    // is cut to steps of 1 / (256 * d): 1.3 at denominator 2 becomes 665 / 512.
    if (zoomMode_ == kZoomFree && factor > 0.0 && numerator >= 1 && denominator >= 1) {
        z = {numerator, denominator};
        const double steps = double(denominator) * 256.0;
        factor_ = std::trunc(factor * steps) / steps;
        // A factor cut to 0 would later be a divisor, so the smallest step replaces it.
        if (factor_ <= 0.0)
            factor_ = 1.0 / steps;
    }
    zoom_ = z;
    // An unchanged zoom returns without scrolling, so a caller that changed something else has to
    // update the views itself.
    if (zoom_ == old && factor_ == oldFactor)
        return false;
    ScrollTo(cx, cy, kCentreBoth);
    return true;
}

bool PreviewGeometry::SetZoomMode(int32_t mode)
{
    if (mode == zoomMode_)
        return false;
    zoomMode_ = mode;
    ComputeDisplayArea();
    return true;
}

// The step stops at the ends of the table and still answers true there. From 1/3 with 0/0, 1/4,
// 1/2, 1/1 the current index is 1, so zooming in gives 1/2 and zooming out gives fit.
bool PreviewGeometry::ZoomStep(bool zoomIn, double x, double y)
{
    if (table_.empty())
        return false;
    const int32_t last = static_cast<int32_t>(table_.size()) - 1;
    const int32_t index = std::clamp(ZoomTableIndex() + (zoomIn ? 1 : -1), 0, last);
    const PreviewZoom entry = table_[index];
    // The mode goes first: it changes the display area that Fit measures, and SetZoom itself looks
    // at the mode. An entry 0/0 reaches SetZoom with numerator 0, which it turns into the fit
    // ratio.
    SetZoomMode(entry == PreviewZoom{0, 0} ? kZoomFit : kZoomRatio);
    SetZoom(entry.numerator, entry.denominator, factor_);
    ScrollTo(x, y, kCentreBoth);
    return true;
}

void PreviewGeometry::ZoomToFit()
{
    SetZoomMode(kZoomFit);
    const PreviewZoom fit = Fit();
    SetZoom(fit.numerator, fit.denominator, 1.0);
    // Needed when the ratio was already the fitting one: SetZoom then returns early, yet the
    // change of mode can have moved the views through CaptionShift.
    ComputeViewRects();
}

void PreviewGeometry::ZoomTo(double x, double y)
{
    SetZoomMode(kZoomRatio);
    SetZoom(1, 1, 1.0);
    ScrollTo(x, y, kCentreBoth);
}

// Works in image pixels with fractions and then handles three cases: against the start, against
// the end, or in between. The offset is the number of display pixels hidden from the first visible
// image pixel, which is nonzero only when enlarging.
void PreviewGeometry::ScrollAxis(double pos, bool centre, bool far, int32_t filterStart, int32_t filterSize,
                                 int32_t display, int32_t* visibleStart, int32_t* visibleSize, int32_t* offset) const
{
    const int64_t n = zoom_.numerator;
    const int64_t d = zoom_.denominator;
    const bool free = zoomMode_ == kZoomFree;
    pos = std::clamp(pos, double(filterStart), double(filterStart) + filterSize);
    double size = double(display) * double(d) / double(n);
    if (free)
        size = std::trunc(size / factor_);
    size = std::min(double(filterSize), size);
    // Centring wins over the far edge when both are asked for.
    const double start = centre ? pos - size / 2 : far ? pos - size : pos;
    const double end = start + size;

    // Display pixels rounded up to whole image steps.
    auto span = [&] {
        // A partly shown pixel counts as visible: 10 display pixels at 4/1 give (10 + 3) / 4 = 3
        // image pixels, the last one half shown.
        const int64_t covered = (int64_t{display} + n - 1) * d / n;
        const int64_t wanted = free ? std::llround(double(covered) / factor_) : covered;
        return static_cast<int32_t>(std::min<int64_t>(filterSize, wanted));
    };
    if (start <= filterStart) {
        *visibleStart = filterStart;
        *visibleSize = span();
        *offset = 0;
    } else if (end >= double(filterStart) + filterSize) {
        *visibleSize = span();
        *visibleStart = Clamp32(int64_t{filterStart} + filterSize - *visibleSize);
        // Makes the last image pixel end flush with the display. At 4/1 in 10 pixels the rest is
        // 2, so 2 are hidden at the start and 3 * 4 - 2 = 10.
        const int32_t rest = static_cast<int32_t>(display % n);
        *offset = rest != 0 ? static_cast<int32_t>(n - rest) : 0;
        // Nothing may be hidden when the visible part fits in full, which gets here if the centre
        // asked for lies near the end.
        if (int64_t{display} >= n * CeilDiv(*visibleSize, d))
            *offset = 0;
    } else {
        // For example, a start of 10.6 at 4/1 shows from pixel 10 with trunc(0.6 * 4) = 2 display
        // pixels hidden. The end is rounded up so that a partly shown last pixel is included.
        const double whole = std::trunc(start);
        *offset = static_cast<int32_t>(std::trunc((start - whole) * double(n)));
        *visibleStart = static_cast<int32_t>(whole);
        *visibleSize = static_cast<int32_t>(std::ceil(end) - whole);
    }
}

void PreviewGeometry::ScrollTo(double x, double y, int32_t flags)
{
    // Without an image the state is emptied, so the mappings and view rectangles hold no leftovers
    // from an earlier one.
    if (!hasImage_) {
        visible_ = {0, 0, 0, 0};
        offset_ = {0, 0};
        ComputeViewRects();
        return;
    }
    ScrollAxis(x, (flags & kCentreX) != 0, (flags & kRightEdge) != 0, filter_.x, filter_.w, displayWidth_, &visible_.x,
               &visible_.w, &offset_.x);
    ScrollAxis(y, (flags & kCentreY) != 0, (flags & kBottomEdge) != 0, filter_.y, filter_.h, displayHeight_,
               &visible_.y, &visible_.h, &offset_.y);
    ComputeViewRects();
}

IPMRect PreviewGeometry::CentreOnRect(const IPMRect& rect)
{
    ScrollTo(rect.x + rect.w / 2.0, rect.y + rect.h / 2.0, kCentreBoth);
    return visible_;
}

// Goes back from the middle of the first view to image pixels, adding the hidden offset before
// undoing the zoom. It relies on view1_, offset_, visible_ and zoom_ belonging to the same scroll.
void PreviewGeometry::GetViewCentre(double* x, double* y) const
{
    const double n = zoom_.numerator;
    const double d = zoom_.denominator;
    double dx = (view1_.w * 0.5 + offset_.x) * d / n;
    double dy = (view1_.h * 0.5 + offset_.y) * d / n;
    if (zoomMode_ == kZoomFree) {
        dx = std::round(dx / factor_);
        dy = std::round(dy / factor_);
    }
    *x = dx + visible_.x;
    *y = dy + visible_.y;
}

int32_t PreviewGeometry::ViewExtent(int32_t visible, int32_t display) const
{
    const int64_t n = zoom_.numerator;
    const int64_t d = zoom_.denominator;
    if (zoomMode_ == kZoomFree)
        return static_cast<int32_t>(std::trunc(double(n) * double(visible + d - 1) * factor_ / double(d)));
    // The cap cuts off the part of a pixel that does not fit: 3 pixels at 4/1 need 12 and get 10
    // in a display of 10.
    return static_cast<int32_t>(std::min<int64_t>(display, n * CeilDiv(visible, d)));
}

int32_t PreviewGeometry::CaptionShift() const
{
    if (!frame_ || zoomMode_ != kZoomFit)
        return 0;
    // Half of the 8 and 6 pixels that ComputeDisplayArea takes for the captions, so the views are
    // centred in what is left above them.
    return (caption1_ ? -4 : 0) + (caption2_ ? -3 : 0);
}

void PreviewGeometry::ComputeViewRects()
{
    const int32_t w = ViewExtent(visible_.w, displayWidth_);
    const int32_t h = ViewExtent(visible_.h, displayHeight_);
    const int32_t s = CaptionShift();
    view1_ = {(clientWidth_ - w) / 2, s + (clientHeight_ - h) / 2, w, h};
    // With one view both rectangles are equal, so GetView(1) still answers a usable place.
    view2_ = view1_;
    if (!twoView_)
        return;
    if (IsStacked()) {
        view1_.y = s + (clientHeight_ - 2 * h - kViewGap) / 2;
        view2_.y = view1_.y + h + kViewGap;
    } else {
        // Both views and the gap are centred as one block: two views of 150 in a client of 425
        // start at (425 - 325) / 2 = 50, and the second at 50 + 150 + 25 = 225.
        view1_.x = (clientWidth_ - 2 * w - kViewGap) / 2;
        view2_.x = view1_.x + w + kViewGap;
    }
}

PreviewGeometry::ViewModeChange PreviewGeometry::SetViewMode(int32_t mode)
{
    ViewModeChange change;
    if (mode == viewMode_)
        return change;
    change.changed = true;
    double cx = 0, cy = 0;
    // Taken before the mode changes, so the same image point can be centred in the new layout.
    GetViewCentre(&cx, &cy);
    const bool wasTwo = twoView_;
    const bool wasSplit = split_;
    viewMode_ = mode;
    twoView_ = mode >= 2 && mode <= 4;
    split_ = mode >= 5 && mode <= 8;
    // Entering, leaving or switching two-view modes changes the room per view. Changes among the
    // other modes keep zoom and scroll position.
    if (wasTwo || twoView_) {
        ComputeDisplayArea();
        if (zoomMode_ == kZoomFit) {
            const PreviewZoom fit = Fit();
            if (!(fit == zoom_)) {
                // Set directly because SetZoom would look in the table and scroll by itself, while
                // the scroll below has to happen even if the zoom stays.
                zoom_ = fit;
                factor_ = 1.0;
            }
        }
        if (hasImage_)
            ScrollTo(cx, cy, kCentreBoth);
        else
            ComputeViewRects();
        change.relayout = true;
    } else {
        ComputeViewRects();
    }
    // Going from one split mode to another repaints just the view area, but leaving split for a
    // single view repaints everything.
    change.repaintAll = wasTwo || twoView_ || (wasSplit && !split_);
    return change;
}

PreviewGeometry::ViewModeChange PreviewGeometry::ToggleOrientation()
{
    orientation_ = orientation_ == kStacked ? kSideBySide : kStacked;
    // The orientation values 2 and 3 are also the numbers of the fixed two-view modes, so this
    // lays out the new orientation. Mode 4 is put back afterwards and gives the same layout, since
    // IsStacked then follows orientation_.
    ViewModeChange change = SetViewMode(orientation_);
    viewMode_ = 4;
    return change;
}

IPMPoint PreviewGeometry::ImageToDisplay(IPMPoint image, int32_t view) const
{
    const IPMRect& v = GetView(view);
    const int64_t n = zoom_.numerator;
    const int64_t d = zoom_.denominator;
    // Rounding down matters left of the visible area: at 1/4 the pixel just before it maps to -1,
    // where plain division would give 0, the same as the first visible one.
    int64_t x = FloorDiv(int64_t{image.x} - visible_.x, d) * n - offset_.x;
    int64_t y = FloorDiv(int64_t{image.y} - visible_.y, d) * n - offset_.y;
    if (zoomMode_ == kZoomFree) {
        x = std::llround(double(x) * factor_);
        y = std::llround(double(y) * factor_);
    }
    return {Clamp32(x + v.x), Clamp32(y + v.y)};
}

// The offset is added before the zoom is undone: at 4/1 with offset 2, display pixel 3 gives (3 +
// 2) / 4 = 1 past the visible start.
IPMPoint PreviewGeometry::DisplayToImage(IPMPoint display, int32_t view) const
{
    const IPMRect& v = GetView(view);
    const int64_t n = zoom_.numerator;
    const int64_t d = zoom_.denominator;
    int64_t x = int64_t{display.x} - v.x;
    int64_t y = int64_t{display.y} - v.y;
    if (zoomMode_ == kZoomFree) {
        x = std::llround(double(x) / factor_);
        y = std::llround(double(y) / factor_);
    }
    return {Clamp32(d * (x + offset_.x) / n + visible_.x), Clamp32(d * (y + offset_.y) / n + visible_.y)};
}

// Adding d - 1 to the end rounds it up, so a partly filled last display pixel is covered: 5 image
// pixels from an aligned start at 1/4 reach (5 + 3) / 4 = 2 display pixels.
IPMRect PreviewGeometry::ImageRectToDisplay(const IPMRect& image, int32_t view) const
{
    const IPMPoint a = ImageToDisplay({image.x, image.y}, view);
    // The pixel after the last one starts where the rectangle ends.
    const IPMPoint b = ImageToDisplay({Clamp32(int64_t{image.x} + image.w + zoom_.denominator - 1),
                                       Clamp32(int64_t{image.y} + image.h + zoom_.denominator - 1)},
                                      view);
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

IPMRect PreviewGeometry::ViewArea() const
{
    if (!twoView_)
        return view1_;
    const int32_t x0 = std::min(view1_.x, view2_.x);
    const int32_t y0 = std::min(view1_.y, view2_.y);
    const int32_t x1 = std::max(view1_.x + view1_.w, view2_.x + view2_.w);
    const int32_t y1 = std::max(view1_.y + view1_.h, view2_.y + view2_.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

IPMPoint PreviewGeometry::TogglePosition(int32_t toggleWidth, int32_t toggleHeight) const
{
    if (IsStacked())
        return {(clientWidth_ - toggleWidth) / 2, view1_.y + view1_.h + (kViewGap - toggleHeight) / 2};
    return {view1_.x + view1_.w + (kViewGap - toggleWidth) / 2, view1_.y + view1_.h / 2};
}

int32_t PreviewGeometry::HitTest(IPMPoint p, int32_t toggleWidth, int32_t toggleHeight) const
{
    auto inside = [&p](const IPMRect& r) { return p.x >= r.x && p.y >= r.y && p.x < r.x + r.w && p.y < r.y + r.h; };
    if (!inside(IPMRect{0, 0, clientWidth_, clientHeight_}))
        return 0;
    // Views are tested before the toggle, so where a toggle wider than the gap overlaps a view,
    // the view wins.
    if (inside(view1_) || (twoView_ && inside(view2_)))
        return 2;
    if (twoView_) {
        const IPMPoint t = TogglePosition(toggleWidth, toggleHeight);
        if (inside(IPMRect{t.x, t.y, toggleWidth, toggleHeight}))
            return 6;
    }
    return 1;
}

void PreviewGeometry::CellExtent(int64_t index, int32_t edge, int32_t filterSize, int32_t scale, int32_t blockScale,
                                 int32_t* start, int32_t* end) const
{
    const int64_t s = std::max(scale, 1);
    const int64_t last = (int64_t{filterSize} - 1) / edge;
    // Start and end are rounded down to the buffer scale in the same way, so neighbours join: with
    // edge 256 and scale 3, cell 0 is 0 to 254 and cell 1 is 255 to 509.
    int64_t a = s * ((index * edge) / s);
    int64_t b = s * (((index + 1) * edge) / s) - 1;
    if (blockScale != scale) {
        // Starts aligned for every scale the filter may read at.
        const int64_t nominal = index * edge;
        a = nominal;
        // Takes the lowest start that any scale k would round to. For 256 this is 232, from k =
        // 29, so such a cell overlaps the one before it, which ends at 255.
        for (int64_t k = 2; k < std::max<int64_t>(scale, 32); ++k)
            a = std::min(a, k * (nominal / k));
        b = std::min<int64_t>((index + 1) * edge - 1, filterSize - 1);
    }
    // The last cell takes the pixels that rounding left over: with 512 pixels, edge 256 and scale
    // 3, cell 1 ends at 511 instead of 509.
    if (b > filterSize - 1 || index == last)
        b = filterSize - 1;
    *start = static_cast<int32_t>(a);
    *end = static_cast<int32_t>(b);
}

std::vector<PreviewGridCell> PreviewGeometry::GridCells(const IPMRect& area, int32_t edgeWidth, int32_t edgeHeight,
                                                        int32_t scale, int32_t blockScale) const
{
    std::vector<PreviewGridCell> cells;
    if (!hasImage_ || area.w < 1 || area.h < 1 || edgeWidth < 1 || edgeHeight < 1)
        return cells;
    // Columns and rows are chosen on the unaligned grid, before CellExtent moves their edges. An
    // area from x 300 to 599 with edge 256 meets columns 1 and 2.
    const int64_t c0 = (int64_t{area.x} - filter_.x) / edgeWidth;
    const int64_t c1 =
        std::min<int64_t>((int64_t{area.x} + area.w - filter_.x - 1) / edgeWidth, (int64_t{filter_.w} - 1) / edgeWidth);
    const int64_t r0 = (int64_t{area.y} - filter_.y) / edgeHeight;
    const int64_t r1 = std::min<int64_t>((int64_t{area.y} + area.h - filter_.y - 1) / edgeHeight,
                                         (int64_t{filter_.h} - 1) / edgeHeight);
    for (int64_t r = std::max<int64_t>(r0, 0); r <= r1; ++r) {
        int32_t y0, y1;
        CellExtent(r, edgeHeight, filter_.h, scale, blockScale, &y0, &y1);
        for (int64_t c = std::max<int64_t>(c0, 0); c <= c1; ++c) {
            int32_t x0, x1;
            CellExtent(c, edgeWidth, filter_.w, scale, blockScale, &x0, &x1);
            cells.push_back({static_cast<int32_t>(c), static_cast<int32_t>(r),
                             IPMRect{filter_.x + x0, filter_.y + y0, x1 - x0 + 1, y1 - y0 + 1}});
        }
    }
    return cells;
}

bool PreviewGeometry::OccupiesCell(const IPMRect& rect, const IPMRect& area, int32_t edgeWidth, int32_t edgeHeight,
                                   int32_t scale, int32_t blockScale) const
{
    if (!hasImage_ || rect.w < 1 || rect.h < 1)
        return false;
    // The last pixel identifies the cell because an aligned start can lie before the cell's
    // nominal one and would point to its neighbour. Both edges must be at least 1, which is not
    // checked here.
    const int64_t c = (int64_t{rect.x} + rect.w - 1 - filter_.x) / edgeWidth;
    const int64_t r = (int64_t{rect.y} + rect.h - 1 - filter_.y) / edgeHeight;
    const int64_t c0 = (int64_t{area.x} - filter_.x) / edgeWidth;
    const int64_t c1 = (int64_t{area.x} + area.w - filter_.x - 1) / edgeWidth;
    const int64_t r0 = (int64_t{area.y} - filter_.y) / edgeHeight;
    const int64_t r1 = (int64_t{area.y} + area.h - filter_.y - 1) / edgeHeight;
    if (c < c0 || c > c1 || r < r0 || r > r1)
        return false;
    int32_t x0, x1, y0, y1;
    CellExtent(c, edgeWidth, filter_.w, scale, blockScale, &x0, &x1);
    CellExtent(r, edgeHeight, filter_.h, scale, blockScale, &y0, &y1);
    return int64_t{rect.x} <= int64_t{filter_.x} + x0 && int64_t{rect.x} + rect.w - 1 >= int64_t{filter_.x} + x1 &&
           int64_t{rect.y} <= int64_t{filter_.y} + y0 && int64_t{rect.y} + rect.h - 1 >= int64_t{filter_.y} + y1;
}

// At numerator 1 a cell stays whole, since the count per axis is capped at n. A cell of 256 at 4/1
// with tiles of 300 gives ceil(1024 / 300) = 4 columns of 64.
std::vector<IPMRect> PreviewGeometry::SplitCell(const IPMRect& cell, int32_t numerator, int32_t tileWidth,
                                                int32_t tileHeight)
{
    std::vector<IPMRect> tiles;
    if (cell.w < 1 || cell.h < 1)
        return tiles;
    const int64_t n = std::max(numerator, 1);
    const int64_t kx = std::max<int64_t>(1, std::min<int64_t>(n, CeilDiv(int64_t{cell.w} * n, std::max(tileWidth, 1))));
    const int64_t ky =
        std::max<int64_t>(1, std::min<int64_t>(n, CeilDiv(int64_t{cell.h} * n, std::max(tileHeight, 1))));
    for (int64_t j = 0; j < ky; ++j) {
        // Cutting at j * h / ky leaves no gaps when the division is uneven: 10 in 3 parts cuts at
        // 3 and 6, giving sizes 3, 3 and 4.
        const int64_t y0 = j * cell.h / ky;
        const int64_t y1 = (j + 1) * cell.h / ky;
        for (int64_t i = 0; i < kx; ++i) {
            const int64_t x0 = i * cell.w / kx;
            const int64_t x1 = (i + 1) * cell.w / kx;
            tiles.push_back({Clamp32(cell.x + x0), Clamp32(cell.y + y0), static_cast<int32_t>(x1 - x0),
                             static_cast<int32_t>(y1 - y0)});
        }
    }
    return tiles;
}

IPMRect PreviewGeometry::GrownVisibleArea(int32_t marginX, int32_t marginY) const
{
    const int64_t x0 = std::max<int64_t>(int64_t{visible_.x} - marginX, filter_.x);
    const int64_t y0 = std::max<int64_t>(int64_t{visible_.y} - marginY, filter_.y);
    const int64_t x1 = std::min<int64_t>(int64_t{visible_.x} + visible_.w + marginX, int64_t{filter_.x} + filter_.w);
    const int64_t y1 = std::min<int64_t>(int64_t{visible_.y} + visible_.h + marginY, int64_t{filter_.y} + filter_.h);
    // An area that lies outside the filter rectangle gets size 0 instead of a negative one.
    return {Clamp32(x0), Clamp32(y0), Clamp32(std::max<int64_t>(0, x1 - x0)), Clamp32(std::max<int64_t>(0, y1 - y0))};
}

bool RectsMeet(const IPMRect& a, const IPMRect& b) { return Meets(a, b); }

// Unlike SetViewMode it reads no old centre and scrolls nothing, so the view rectangles still need
// a ScrollTo or ComputeViewRects. The mode ranges must match those in SetViewMode.
void PreviewGeometry::InitViewMode(int32_t mode)
{
    viewMode_ = mode;
    twoView_ = mode >= 2 && mode <= 4;
    split_ = mode >= 5 && mode <= 8;
    ComputeDisplayArea();
}

}  // namespace fxsuite
