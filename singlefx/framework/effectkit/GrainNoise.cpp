#include "GrainNoise.h"

#include <cmath>
#include <ctime>

#include "SampleWalk.h"

namespace singlefx {
namespace {

uint32_t ClockSeed() { return uint32_t(std::time(nullptr)); }

// Module-wide, as the host calls one filter at a time on its own thread.
GrainSeedSource seedSource = ClockSeed;
bool seedPending = true;
StandardRandom generator;

uint8_t GrainClampLevel(int64_t v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

}  // namespace

void SetGrainSeedSource(GrainSeedSource source)
{
    seedSource = source != nullptr ? source : ClockSeed;
    seedPending = true;
}

void StartGrainRun() { seedPending = true; }

StandardRandom& GrainGenerator() { return generator; }

int64_t GrainOfDraws(int32_t amplitude, int64_t r1, int64_t r2, int64_t r3, int32_t step)
{
    // 3A in 64 bits: a scripted amplitude may be anything.
    const int64_t n = r1 + r2 + r3 - 3 * int64_t(amplitude);
    const double g = double(n) / std::sqrt(double(step > 0 ? step : 1));
    return int64_t(std::trunc(g));
}

void AddGrainNoise(GrainParams& params, PlaneBuffer& source, PlaneBuffer& destination, int32_t outsetX, int32_t outsetY)
{
    if (seedPending) {
        generator.Seed(seedSource());
        seedPending = false;
    }
    WidenedInnerRects widened(source, destination, outsetX, outsetY);
    const int32_t amplitude = params.amplitude;
    // The draw range 2A in 64 bits, so no amplitude wraps it to zero.
    const int64_t range = 2 * int64_t(amplitude);
    const int32_t step = source.step;
    ForEachSample(source, destination, [&](const uint8_t* in, uint8_t* out) {
        int64_t g = 0;
        if (amplitude != 0) {
            const int64_t r1 = generator.Next() % range;
            const int64_t r2 = generator.Next() % range;
            const int64_t r3 = generator.Next() % range;
            g = GrainOfDraws(amplitude, r1, r2, r3, step);
        }
        const uint8_t r = in[0], gr = in[1], b = in[2];
        out[0] = GrainClampLevel(r + g);
        out[1] = GrainClampLevel(gr + g);
        out[2] = GrainClampLevel(b + g);
    });
}

}  // namespace singlefx
