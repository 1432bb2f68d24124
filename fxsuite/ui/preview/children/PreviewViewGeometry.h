// Where the preview shows the image, so that children can turn image pixels
// into window pixels and back.
#pragma once

#include <cstdint>

#include "imaging/pixels/IPMRect.h"

namespace fxsuite {

// Where a preview shows the image, handed to every child-object call.
// Zoom is numerator display pixels for denominator image pixels.
struct PreviewViewGeometry {
    IPMRect filterRect{0, 0, 0, 0};   // the host's filter rectangle, image pixels
    IPMRect visibleRect{0, 0, 0, 0};  // image pixels
    IPMPoint displayOffset{0, 0};
    int32_t zoomNumerator = 1;
    int32_t zoomDenominator = 1;
    double scale = 1.0;     // the free zoom mode's fractional factor
    int32_t modifiers = 0;  // 1 Alt, 2 Shift, 4 Ctrl, 8 space; 0 when drawing
};

// Image point to preview window: ((x - visible x) / denominator) * numerator
// - offset x, the division truncating; likewise for y.
IPMPoint ImageToWindow(const PreviewViewGeometry& geometry, IPMPoint image);
// Window point to image (the navigator's overview): x * denominator /
// numerator + filter rectangle x; likewise for y.
IPMPoint WindowToImage(const PreviewViewGeometry& geometry, IPMPoint window);

}  // namespace fxsuite
