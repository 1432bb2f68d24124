/*
 * Builds the lookup tables of the tinted graduated filters and runs the bi-colour kernel over
 * them. Build fills all tables from one colour set, so ShiftBiColourSet has to change that set
 * first. RunBiColourKernel then reads the finished tables through a pointer, which must stay valid
 * for the whole pass.
 */
#include "GradientTint.h"

namespace qvr3 {

void BuildLuminanceBell(ToneCurve& bell, int32_t floor)
{
    bell.Reset();
    bell.SetLinear(100, 100);
    bell.AddMidtoneBend(133);
    if (floor != 0)
        bell.AddOffset(floor);
    // Taking off the index leaves the bump alone: with floor 0, entry 1024 goes from 1157 to 133.
    for (int32_t i = 0; i <= 2047; ++i)
        bell.Set(i, bell[i] - i);
    bell.Clamp();
}

void BuildTintBands(ToneCurve& tint, const TintBands& bands)
{
    tint.Reset();
    for (int32_t i = -1000; i <= 3047; ++i)
        tint.Set(i, i < 510 ? bands.low : i < 1020 ? bands.lowHalf : i < 1530 ? bands.middle : bands.upper);
    // Each pass widens the steps between bands into slopes, so a tint changes gradually along the
    // ramp.
    tint.Smooth(30);
    tint.Smooth(85);
    tint.Smooth(200);
}

void BuildSoftClip(ToneCurve& clip)
{
    clip.Reset();
    clip.Clamp();
    clip.Smooth(100);
}

void ShiftBiColourSet(BiColourSet& set, int32_t shadows, int32_t highlights)
{
    for (int32_t* colour : {set.lower, set.middle, set.upper}) {
        // The step is fixed before any channel moves. Offsets summing to -10 with shadows 40 rise
        // by 5 each; a sum of exactly 0 takes the highlights branch.
        const int32_t step = colour[0] + colour[1] + colour[2] < 0 ? shadows / 8 : -(highlights / 8);
        for (int c = 0; c < 3; ++c)
            colour[c] += step;
    }
}

void BiColourTables::BuildTints(const BiColourSet& set, int32_t full, int32_t half)
{
    for (int c = 0; c < 3; ++c)
        BuildTintBands(tint[c], {full * set.lower[c], half * set.lower[c], full * set.middle[c], full * set.upper[c]});
}

void BiColourTables::Build(const BiColourSet& set, int32_t full, int32_t half, int32_t shift, int32_t blend,
                           const GradientVariant& variant)
{
    BuildSoftClip(clip);
    BuildBlendRamp(ramp, shift, blend, variant);
    BuildLuminanceBell(weight, 0);
    BuildTints(set, full, half);
}

int32_t RunBiColourKernel(int32_t path, ProcessRequest* request, const IPMHostInterface* host,
                          const BiColourTables& tables, int32_t opacity, int32_t rotation,
                          const GradientVariant& variant)
{
    const KernelPass pass = CheckKernelPass(request);
    if (pass.result != kEffectOk || pass.empty)
        return pass.result;
    const BiColourPixel pixel{&tables, opacity, GradientPosition(variant, rotation, *request->source, request->rect)};
    return DispatchBufferedKernel<0>(path, pass, host, *request, {}, pixel);
}

}  // namespace qvr3
