// A brightness step from how far one channel stands above the mean of
// green and blue, added to all three channels of an RGB buffer.
#pragma once

#include <cstdint>

#include "PlaneBuffer.h"

namespace singlefx {

struct ChannelContrastParams {
    int32_t marginX;
    int32_t marginY;
    int32_t channel;  // 0 red, 1 green, 2 blue; clamped into 0..2 and stored back
    int32_t strength;
};

// Over the inner rectangles widened by the outsets (clipped, restored
// afterwards). Source and destination: RGB, same geometry, locked; they may
// be the same buffer.
void ApplyChannelContrast(ChannelContrastParams& params, PlaneBuffer& source, PlaneBuffer& destination, int32_t outsetX,
                          int32_t outsetY);

// The step of one pixel: ((c_k - m) x f) >> 7, m the mean of green and blue
// rounded down, f = trunc(strength x 1.28). Exposed for the tests.
int32_t ChannelContrastStep(int32_t channel, int64_t factor, int32_t c0, int32_t c1, int32_t c2);
int64_t ChannelContrastFactor(int32_t strength);

}  // namespace singlefx
