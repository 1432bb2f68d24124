/*
 * Converts points in integers, each axis alone; the two directions use different origins and
 * rounding, so one does not undo the other.
 */
#include "PreviewViewGeometry.h"

namespace fxsuite {

namespace {

// 64-bit on the way, so large images at strong zoom do not wrap.
int32_t ToWindow(int32_t image, int32_t visible, int32_t numerator, int32_t denominator, int32_t offset)
{
    // Dividing first drops the remainder: at 1:4, (107 - 100) / 4 * 1 - 3 = -2.
    return static_cast<int32_t>((int64_t{image} - visible) / denominator * numerator - offset);
}

}  // namespace

IPMPoint ImageToWindow(const PreviewViewGeometry& g, IPMPoint image)
{
    return {ToWindow(image.x, g.visibleRect.x, g.zoomNumerator, g.zoomDenominator, g.displayOffset.x),
            ToWindow(image.y, g.visibleRect.y, g.zoomNumerator, g.zoomDenominator, g.displayOffset.y)};
}

IPMPoint WindowToImage(const PreviewViewGeometry& g, IPMPoint window)
{
    // Multiplies first: at 3:1, 102 * 1 / 3 + 10 = 44. The numerator must not be zero.
    return {static_cast<int32_t>(int64_t{window.x} * g.zoomDenominator / g.zoomNumerator + g.filterRect.x),
            static_cast<int32_t>(int64_t{window.y} * g.zoomDenominator / g.zoomNumerator + g.filterRect.y)};
}

}  // namespace fxsuite
