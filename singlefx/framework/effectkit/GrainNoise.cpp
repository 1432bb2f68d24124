#include "GrainNoise.h"

#include <cmath>
#include <ctime>
#include <vector>

#include "SampleWalk.h"

namespace singlefx {
namespace {

uint32_t ClockSeed() { return uint32_t(std::time(nullptr)); }

// Module-wide, as the host calls one filter at a time on its own thread.
GrainSeedSource seedSource = ClockSeed;
bool seedPending = true;
StandardRandom generator;

// The generator's state after `draws` more draws from `state`: the step
// x -> a x + c composed by squaring, so a band starts where the plain walk
// would be at its first sample.
uint32_t StateAfter(uint32_t state, uint64_t draws)
{
    uint32_t multiplier = 214013u, increment = 2531011u;
    uint32_t totalMultiplier = 1u, totalIncrement = 0u;
    for (; draws != 0; draws >>= 1) {
        if ((draws & 1u) != 0) {
            totalMultiplier *= multiplier;
            totalIncrement = totalIncrement * multiplier + increment;
        }
        increment = (multiplier + 1u) * increment;
        multiplier *= multiplier;
    }
    return totalMultiplier * state + totalIncrement;
}

uint8_t GrainClampLevel(int64_t v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// The draws' sum less 3A over the root of the step, truncated toward zero.
int64_t GrainOf(int64_t n, double root) { return int64_t(std::trunc(double(n) / root)); }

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
    return GrainOf(r1 + r2 + r3 - 3 * int64_t(amplitude), std::sqrt(double(step > 0 ? step : 1)));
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
    const SampleRows rows = CollectSampleRows(source, destination);
    // Three draws a sample, counted from the walk's first sample.
    const int64_t drawsPerSample = amplitude != 0 ? 3 : 0;
    std::vector<uint64_t> drawsBefore(rows.runs.size() + 1, 0);
    for (size_t i = 0; i < rows.runs.size(); ++i)
        drawsBefore[i + 1] = drawsBefore[i] + uint64_t(drawsPerSample * rows.runs[i].count);
    const uint32_t start = generator.State();
    // The draws' remainders and the root of the step, worked out once.
    const DrawRemainder remainder(amplitude != 0 ? range : 1);
    const double root = std::sqrt(double(step > 0 ? step : 1));
    const int64_t offset = 3 * int64_t(amplitude);
    ForEachSampleBand(rows, [&](const SampleRun* runs, int32_t first, int32_t end) {
        StandardRandom band(StateAfter(start, drawsBefore[size_t(first)]));
        for (int32_t k = first; k < end; ++k) {
            const SampleRun& run = runs[k];
            const uint8_t* in = run.in;
            uint8_t* out = run.out;
            for (int32_t i = 0; i < run.count; ++i, in += run.inStride, out += run.outStride) {
                int64_t g = 0;
                if (amplitude != 0) {
                    const int64_t r1 = remainder(band.Next());
                    const int64_t r2 = remainder(band.Next());
                    const int64_t r3 = remainder(band.Next());
                    g = GrainOf(r1 + r2 + r3 - offset, root);
                }
                const uint8_t r = in[0], gr = in[1], b = in[2];
                out[0] = GrainClampLevel(r + g);
                out[1] = GrainClampLevel(gr + g);
                out[2] = GrainClampLevel(b + g);
            }
        }
    });
    // The next tile of the run continues the sequence.
    generator.Seed(StateAfter(start, drawsBefore.back()));
}

}  // namespace singlefx
