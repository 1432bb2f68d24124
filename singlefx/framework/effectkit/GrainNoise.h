// Colourless random grain added to an RGB buffer, and the module's grain
// generator. The generator is seeded once per filter run (every preview
// refresh is a run of its own), so the final tiles of one run continue one
// sequence instead of repeating it on the tile grid.
#pragma once

#include <cstdint>

#include "PlaneBuffer.h"
#include "fxcommon/StandardRandom.h"

namespace singlefx {

// One generator for both plug-in families.
using fxcommon::StandardRandom;

struct GrainParams {
    int32_t marginX;
    int32_t marginY;
    int32_t amplitude;  // grain strength in channel levels
};

// Where a run's seed comes from: the clock in seconds unless a test sets
// its own. Null restores the clock.
using GrainSeedSource = uint32_t (*)();
void SetGrainSeedSource(GrainSeedSource source);

// The next AddGrainNoise starts a new sequence from a fresh seed.
void StartGrainRun();

// The generator AddGrainNoise draws from (tests look at it).
StandardRandom& GrainGenerator();

// Adds grain over the inner rectangles widened by the outsets (clipped to
// each buffer, restored afterwards). Source and destination are RGB
// buffers of the same geometry, locked; they may be the same buffer.
void AddGrainNoise(GrainParams& params, PlaneBuffer& source, PlaneBuffer& destination, int32_t outsetX,
                   int32_t outsetY);

// The grain of one pixel from three draws: r1 + r2 + r3 - 3A over
// sqrt(step), truncated toward zero. Exposed for the tests.
int64_t GrainOfDraws(int32_t amplitude, int64_t r1, int64_t r2, int64_t r3, int32_t step);

// x % d, as C++ gives it, for a draw x of 0..32767 and any d other than 0,
// by a product: with m = ceil(2^32 / |d|), x m / 2^32 exceeds x / |d| by
// x (m |d| - 2^32) / (|d| 2^32), below 1 / |d| while x and |d| are under
// 2^15, so its floor is the quotient. A larger |d| leaves x whole.
class DrawRemainder {
public:
    explicit constexpr DrawRemainder(int64_t d) : d_(d < 0 ? -d : d)
    {
        if (d_ > 0 && d_ < 32768)
            multiplier_ = ((uint64_t(1) << 32) + uint64_t(d_) - 1) / uint64_t(d_);
    }
    constexpr int64_t operator()(int32_t x) const
    {
        if (multiplier_ == 0)
            return x;
        return x - int64_t((uint64_t(uint32_t(x)) * multiplier_) >> 32) * d_;
    }

private:
    int64_t d_;
    uint64_t multiplier_ = 0;
};

}  // namespace singlefx
