// The colour around a point: what a control point takes up from under it,
// also offered to effects through the host.
#pragma once

#include <cstdint>

#include "imaging/pixels/IPMImage.h"

namespace fxsuite {

// Average of planes 0, 1, 2 over the square window of side 2r + 1 around p,
// r = radius truncated toward zero, each in 0..1. Samples outside the image
// repeat the nearest edge sample, so the window always counts (2r + 1)^2
// samples; a window of no samples (radius -1 or less) gives 0. 48 bits per
// pixel reads 2-byte samples, every other depth 1-byte samples. Planes the
// image lacks read as 0. Always answers 0.
//
// The window's rows, clamped to the image, must lie inside one tile.
int32_t ComputeAverageColour(IPMImage* image, const IPMPoint* p, double radius, double out[3]);

}  // namespace fxsuite
