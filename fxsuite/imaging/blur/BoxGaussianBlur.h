// The blur member for single-channel images: a Gaussian made of three boxes,
// in integers.
#pragma once

#include <cstdint>

#include "BlurRequest.h"

namespace fxsuite {

// Box-approximated Gaussian of a single-channel image: three box passes of
// width 2r+1 along the rows, rounded into an intermediate of the
// destination's depth, then three down the columns. Writes plane 0 only.
// The request must already be validated by the blur service.
int32_t BoxGaussianBlur(int32_t kind, BlurSampleForm form, const BlurRequest& request);

// Integer radius of a box radius: truncated, 0 for negative or NaN, capped.
int32_t BoxGaussianRadius(double radius);
// Per-pass shift for window 2r+1: trunc(B / 32677^(1/3)), or 0 from r = 112 on
// where 64-bit sums need none and the shifted sums would lose the signal.
int32_t BoxGaussianShift(int32_t r);

}  // namespace fxsuite
