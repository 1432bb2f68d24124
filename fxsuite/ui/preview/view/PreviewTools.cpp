/*
 * Turns mouse and key input into tool choices, band rectangles, scroll steps and image
 * coordinates. The functions take all they need as arguments; WheelAccumulator alone keeps
 * something between calls. Zoom is a fraction, so a view distance becomes an image distance when
 * multiplied by denominator / numerator, and free zoom divides that by factor as well.
 */
#include "PreviewTools.h"

#include <algorithm>
#include <cmath>

namespace fxsuite {

namespace preview_tools {

int32_t EffectiveTool(int32_t cursorMode, int32_t zoomMode, int32_t keyBits, bool dragging, int32_t currentTool)
{
    // A drag ends with the tool that began it, whatever keys change meanwhile.
    if (dragging)
        return currentTool;
    const bool fit = zoomMode == 1;
    const bool space = (keyBits & kSpace) != 0;
    switch (cursorMode) {
    case kModeNone: return fit ? kToolSelect : kToolHand;
    case kModePick: return (!space || fit) ? kToolPick : kToolHand;
    case kModePickFitAware:
        if (fit)
            return kToolSelect;
        return space ? kToolHand : kToolPick;
    case kModeHand:
    case kModeSelect:
    case kModeZoom:
        if (keyBits & kCtrl)
            return space ? kToolZoom : kToolSelect;
        // Returns the mode itself as the tool, so the values of these three modes must stay equal
        // to those of their tools.
        return space ? kToolHand : cursorMode;
    default: return currentTool;
    }
}

bool BandStarts(IPMPoint press, IPMPoint current)
{
    const int64_t dx = current.x - press.x, dy = current.y - press.y;
    // A strict test for more than 4 pixels: a move of (4, 0) gives 16 and starts nothing, (3, 3)
    // gives 18 and does.
    return dx * dx + dy * dy > 16;
}

Band BandTo(IPMPoint press, IPMPoint current, int32_t viewW, int32_t viewH)
{
    // The inner max keeps the upper bound from falling below 0 for an empty view, which std::clamp
    // does not allow.
    const int32_t x = std::clamp(current.x, 0, std::max(0, viewW - 1));
    const int32_t y = std::clamp(current.y, 0, std::max(0, viewH - 1));
    Band band;
    // Both end pixels count: a press at 10 dragged to 13 is 4 wide.
    band.rect = {std::min(press.x, x), std::min(press.y, y), std::abs(x - press.x) + 1, std::abs(y - press.y) + 1};
    const bool down = y >= press.y, right = x >= press.x;
    // Down-right and up-left lie on the same diagonal, so they share a shape.
    band.shape = down == right ? kShapeBandDown : kShapeBandUp;
    return band;
}

int32_t WheelAccumulator::Add(int32_t rotation, int32_t wheelDelta)
{
    if (wheelDelta <= 0)
        return 0;
    total_ += rotation;
    // Division truncates towards zero and the remainder keeps its sign. With a delta of 120, two
    // turns of 80 give 0 steps, then 1 with 40 left over.
    const int32_t steps = total_ / wheelDelta;
    total_ -= steps * wheelDelta;
    return steps;
}

void WheelScroll(int32_t steps, int32_t keyBits, int32_t numerator, int32_t denominator, double* centreX,
                 double* centreY)
{
    if (numerator <= 0 || denominator <= 0)
        return;
    // A step is 3 view pixels, or 100 with Shift, in image units: at 1/2 zoom a plain step moves 6
    // image pixels.
    const double step = double(denominator) * ((keyBits & kShift) ? 100 : 3) / numerator;
    if (keyBits & kCtrl)
        *centreX -= steps * step;
    else
        *centreY -= steps * step;
}

void HandDragCentre(double pressCentreX, double pressCentreY, IPMPoint press, IPMPoint current, int32_t numerator,
                    int32_t denominator, bool freeZoom, double factor, double* centreX, double* centreY)
{
    double dx = double(current.x - press.x) * denominator / numerator;
    double dy = double(current.y - press.y) * denominator / numerator;
    // Free zoom moves the centre by whole image pixels; otherwise the fraction is kept.
    if (freeZoom && factor > 0) {
        dx = std::round(dx / factor);
        dy = std::round(dy / factor);
    }
    *centreX = pressCentreX - dx;
    *centreY = pressCentreY - dy;
}

IPMPoint ShiftDragDelta(IPMPoint press, IPMPoint current, int32_t numerator, int32_t denominator)
{
    if (numerator <= 0)
        return {0, 0};
    // The product is 64-bit to avoid overflow, and the result truncates towards zero: -5 at 2/1
    // gives -2.
    return {int32_t(int64_t(current.x - press.x) * denominator / numerator),
            int32_t(int64_t(current.y - press.y) * denominator / numerator)};
}

IPMPoint ViewToImage(IPMPoint view, IPMPoint offset, IPMPoint visibleOrigin, int32_t numerator, int32_t denominator,
                     bool freeZoom, double factor)
{
    if (numerator <= 0)
        return visibleOrigin;
    // At 2/1, view 10 with offset 4 gives 14 / 2 = 7, to which the visible origin is then added.
    auto axis = [&](int32_t v, int32_t off) -> int32_t {
        if (freeZoom && factor > 0)
            return int32_t(double(denominator) * (v + off) / numerator / factor);
        return int32_t(int64_t(denominator) * (v + off) / numerator);
    };
    return {axis(view.x, offset.x) + visibleOrigin.x, axis(view.y, offset.y) + visibleOrigin.y};
}

ZoomClick ZoomOnRelease(bool band, bool altAtPress, bool releaseInView, IPMPoint press, IPMPoint release)
{
    ZoomClick click{false, true, release};
    if (!releaseInView && !band)
        return click;
    click.act = true;
    // A band zooms in even with Alt held; Alt reverses plain clicks only.
    click.zoomIn = band || !altAtPress;
    if (band)
        click.viewPoint = {(press.x + release.x) / 2, (press.y + release.y) / 2};
    return click;
}

PickHotSpots PickCursorHotSpots(int32_t hotX, int32_t hotY, int32_t hotXB, int32_t hotYB)
{
    auto orSix = [](int32_t v) { return v < 0 ? 6 : v; };
    // A negative second hot spot takes the first one's coordinate, and 6 if that is negative too;
    // x and y fall back separately.
    return {{orSix(hotX), orSix(hotY)}, {orSix(hotXB < 0 ? hotX : hotXB), orSix(hotYB < 0 ? hotY : hotYB)}};
}

}  // namespace preview_tools

}  // namespace fxsuite
