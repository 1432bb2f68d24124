/*
 * Converts between image pixels and the overview's view pixels, and works out where the frame goes
 * after a click or a drag. JumpTo and DragTo both end in KeepInside, which applies the image's
 * limits, while PartAt tests a point against the result of FrameInView. Nothing is stored between
 * calls, so the caller keeps the press point and the frame at the press.
 */
#include "NavigatorGeometry.h"

#include <algorithm>

namespace fxsuite {

namespace navigator_geometry {

IPMRect FrameInView(const PreviewViewGeometry& view, const IPMRect& frame)
{
    const IPMPoint a = ImageToWindow(view, {frame.x, frame.y});
    const IPMPoint b = ImageToWindow(view, {frame.x + frame.w, frame.y + frame.h});
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

int32_t PartAt(const PreviewViewGeometry& view, const IPMRect& frame, IPMPoint point)
{
    const IPMRect r = FrameInView(view, frame);
    const bool on = point.x >= r.x - 1 && point.x < r.x + r.w + 1 && point.y >= r.y - 1 && point.y < r.y + r.h + 1;
    return on ? kPartOnFrame : kPartBeside;
}

IPMRect KeepInside(IPMRect frame, const IPMRect& image)
{
    // The far limit is applied first and the near one last, so the near edge wins for an oversized
    // frame: x 70, width 700 in an image at 50 of width 600 gives min(70, -50) = -50, then 50.
    frame.x = std::max(std::min(frame.x, image.x + image.w - frame.w), image.x);
    frame.y = std::max(std::min(frame.y, image.y + image.h - frame.h), image.y);
    return frame;
}

IPMRect JumpTo(const PreviewViewGeometry& view, const IPMRect& frame, const IPMRect& image, IPMPoint point)
{
    const int64_t n = std::max(1, view.zoomNumerator), d = std::max(1, view.zoomDenominator);
    IPMRect moved = frame;
    moved.x = static_cast<int32_t>(point.x * d / n + view.visibleRect.x - frame.w / 2);
    moved.y = static_cast<int32_t>(point.y * d / n + view.visibleRect.y - frame.h / 2);
    return KeepInside(moved, image);
}

IPMRect DragTo(const IPMRect& atPress, IPMPoint press, IPMPoint point, int32_t numerator, int32_t denominator,
               const IPMRect& image)
{
    // The 64-bit factors keep travel times denominator from overflowing, and the lower bound of 1
    // prevents a division by zero.
    const int64_t n = std::max(1, numerator), d = std::max(1, denominator);
    IPMRect moved = atPress;
    moved.x = static_cast<int32_t>(atPress.x + int64_t{point.x - press.x} * d / n);
    moved.y = static_cast<int32_t>(atPress.y + int64_t{point.y - press.y} * d / n);
    return KeepInside(moved, image);
}

IPMRect Union(const IPMRect& a, const IPMRect& b)
{
    // Without these two checks an empty rectangle at 0, 0 would stretch the result to the origin.
    if (a.w <= 0 || a.h <= 0)
        return b;
    if (b.w <= 0 || b.h <= 0)
        return a;
    const int32_t x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    const int32_t right = std::max(a.x + a.w, b.x + b.w), bottom = std::max(a.y + a.h, b.y + b.h);
    return {x, y, right - x, bottom - y};
}

uint8_t OverlayAlpha(int32_t x, int32_t y, const IPMRect& frame)
{
    const int32_t right = frame.x + frame.w - 1, bottom = frame.y + frame.h - 1;
    const bool inX = x >= frame.x && x <= right, inY = y >= frame.y && y <= bottom;
    if (!inX || !inY)
        return 64;
    const bool edge = x == frame.x || x == right || y == frame.y || y == bottom;
    return edge ? 255 : 0;
}

int32_t ViewModeFor(bool loupe, bool viewFlag)
{
    // Tested first, so the flag overrides the loupe's 7 as well as the overview's 0.
    if (viewFlag)
        return 1;
    return loupe ? 7 : 0;
}

LoupeReaction ReactionTo(bool fromMain, bool loupe, bool following)
{
    if (!fromMain || !loupe)
        return LoupeReaction::kIgnore;
    return following ? LoupeReaction::kRecentre : LoupeReaction::kMarkOnly;
}

}  // namespace navigator_geometry

}  // namespace fxsuite
