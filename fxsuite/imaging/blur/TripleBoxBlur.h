// The blur member for colour images by radius: three boxes each way, exact in
// 32-bit sums.
#pragma once

#include <cstdint>

#include "BlurRequest.h"

namespace fxsuite {

// Three box passes of width 2r+1 along the rows and three down the columns
// of planes 0..2, on 32-bit sums kept in range by per-pass shifts, scaled
// once at the end. The request must already be validated by the blur service.
int32_t TripleBoxBlur(int32_t kind, BlurSampleForm form, const BlurRequest& request);

// Integer radius: radius - 0.499999985 rounded to nearest (ties to even),
// at least 0 and capped.
int32_t TripleBoxRadius(double radius);

// The six pass shifts for radius r and largest input sample maxSample, and
// the final scale factor 2^S / B^6 in single precision.
struct TripleBoxScaling {
    int32_t shift[6];
    float factor;
};
TripleBoxScaling TripleBoxShifts(int32_t r, int32_t maxSample);

}  // namespace fxsuite
