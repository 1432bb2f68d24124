// The tables the coloured graduated filters share: the luminance bell that
// weights a tint towards the midtones, the banded tint tables smoothed into
// gradual steps along the blend ramp, and the soft clip of the bi-colour
// filters, with the bi-colour kernel that reads them.
#pragma once

#include "GradientPosition.h"
#include "effects/frame/EffectKernel.h"
#include "host/effect/EffectBase.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

// bell[i] over 0..2047: a parabola of height 133 over floor, plus 1 below
// index 100, taken off the identity so it holds a weight, not a tone.
void BuildLuminanceBell(ToneCurve& bell, int32_t floor);

// The value of each band of the blend ramp: below 510, from 510, from 1020
// and from 1530.
struct TintBands {
    int32_t low, lowHalf, middle, upper;
};
// Sets -1000..3047 band by band and smooths with 30, 85 and 200; entries
// beyond keep the identity, which no lookup reaches through the smoothing.
void BuildTintBands(ToneCurve& tint, const TintBands& bands);

// The clamp to 0..2047 with softened corners.
void BuildSoftClip(ToneCurve& clip);

// Signed offsets per channel of a bi-colour filter.
struct BiColourSet {
    int32_t lower[3], middle[3], upper[3];
};

// The protection of the non-Cool/Warm sets: a colour whose offsets sum
// below zero rises by shadows / 8, any other falls by highlights / 8.
void ShiftBiColourSet(BiColourSet& set, int32_t shadows, int32_t highlights);

// The soft clip, ramp, weight and tint tables of the bi-colour kernel.
struct BiColourTables {
    ToneCurve clip, ramp, weight, tint[3];

    // Tint band values: full x the colour, half x the lower one between 510
    // and 1019.
    void BuildTints(const BiColourSet& set, int32_t full, int32_t half);
    // Every table from the settings, as for offsets set.
    void Build(const BiColourSet& set, int32_t full, int32_t half, int32_t shift, int32_t blend,
               const GradientVariant& variant);
};

// Each channel moves by its tint at the pixel's ramp value, weighted by the
// luminance bell and the opacity, and passes the soft clip.
struct BiColourPixel {
    const BiColourTables* tables;
    int32_t opacity;
    GradientPosition gradient;

    void SkipPixels(int64_t n) { gradient.SkipPixels(n); }
    void operator()(const KernelPixel<0>& p, int32_t o[3])
    {
        const int32_t g = tables->ramp[gradient.Next(p.x, p.y)];
        const int32_t k = tables->weight[(p.source[0] + p.source[1] + p.source[2]) / 3] * opacity;
        for (int c = 0; c < 3; ++c) {
            const int32_t v = p.source[c] + tables->tint[c][g] * k / 16000;
            o[c] = tables->clip[v < -1000 ? -1000 : (v > 3000 ? 3000 : v)];
        }
    }
};

// Runs the bi-colour kernel over the request on the path given.
int32_t RunBiColourKernel(int32_t path, ProcessRequest* request, const IPMHostInterface* host,
                          const BiColourTables& tables, int32_t opacity, int32_t rotation,
                          const GradientVariant& variant);

}  // namespace qvr3
