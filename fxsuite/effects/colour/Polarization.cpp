/*
 * Shifts each pixel's level toward a reference between its red sample and its mean, then raises
 * saturation and blends with the source. Prepare builds the output table, and RunPath lends it to
 * a pixel functor together with the settings, so Prepare has to run first and the table must stay
 * in place during the pass. The arithmetic is integer throughout, and its truncation is part of
 * the expected results.
 */
#include "Polarization.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/ParameterSnapshot.h"

#include <algorithm>
#include <cstdlib>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kPolarizationTexts[] = {
    {"Polarization.slider1", "Strength", "Stärke", "Intensidad", "Intensité", "強さ", "강도"},
    {"Polarization.slider2", "Rotate", "Drehen", "Girar", "Rotation", "回転", "회전"},
};

constexpr ParameterEntry kPolarizationParameters[] = {
    {.key = "slider2val",
     .field = &PolarizationSettings::rotate_,
     .text = "Polarization.slider2",
     .minimum = 0,
     .maximum = 180,
     .minProposed = 45,
     .maxProposed = 130,
     .defaultValue = 90,
     .unit = "°"},
    {.key = "slider1val",
     .field = &PolarizationSettings::strength_,
     .text = "Polarization.slider1",
     .minimum = 0,
     .maximum = 200,
     .minProposed = 20,
     .maxProposed = 110,
     .defaultValue = 100},
    ProtectShadows(0, &PolarizationSettings::shadowProtection_),
    ProtectHighlights(50, &PolarizationSettings::highlightProtection_),  // not 0 here
};
constexpr EffectParameters kPolarizationTable{"Polarization", kPolarizationParameters};

}  // namespace

const EffectRegistration kPolarizationRegistration = {"qvr3::Polarization", &CreateKernelEffect<Polarization>,
                                                      kPolarizationTexts};

Polarization::Polarization(IPMHostInterface* host)
    : KernelEffect(host, true, kPolarizationTable), SettingsOf(ReadTarget())
{
}

// ---- parameter update -----------------------------------------------------------

int32_t Polarization::Prepare(UpdateRequest*)
{
    output_.Reset();
    output_.Clamp();
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

struct PolarizationPixel {
    const int32_t* output;  // identity clamped to 0..2047
    int32_t strength;       // 0..200
    // Angles equally far from 90 act alike: 45 and 135 both give 45.
    int32_t distance;       // |rotate - 90|, 0..90
    int32_t shadowProtection;
    int32_t highlightProtection;

    void operator()(int32_t r, int32_t g, int32_t b, int32_t o[3]) const
    {
        // On a grey pixel the reference equals this mean, so delta is 0 and the pixel keeps its
        // value.
        const int32_t avg = (r + g + b) / 3;
        // The red sample at 90 degrees, the mean at 0 and 180.
        const int32_t reference = (distance * avg + (90 - distance) * r) / 90;
        // Brightening uses half the distance to the reference, darkening all of it. With red 1600,
        // mean 906 and highlight protection 50, half the distance is 347 and delta is 173.
        const int32_t delta = reference > avg ? ((100 - highlightProtection) * ((reference + avg) / 2 - avg)) / 100
                                              : ((100 - shadowProtection) * (reference - avg)) / 100;
        const int32_t level = avg + delta;

        const int32_t in[3] = {r, g, b};
        // Averages a proportional scaling to the new level with a plain shift by delta. The added
        // ones keep the division valid on black, where the mean is 0.
        int32_t enhanced[3];
        for (int k = 0; k < 3; ++k)
            enhanced[k] = (((level + 1) * in[k]) / (avg + 1) + delta + in[k]) / 2;
        // Serves as both the centre for saturation and the brightness for the weight. At 720 and
        // strength 200 the weight is 130, so the source counts with -30 percent.
        const int32_t n = (enhanced[0] + enhanced[1] + enhanced[2]) / 3;
        // No upper limit: a bright result blends beyond the enhanced value.
        const int32_t w = std::max(1, (strength * n) / 1100);
        for (int k = 0; k < 3; ++k) {
            // Widens the distance from the mean by a sixth: 336 around 720 becomes 272.
            const int32_t saturated = enhanced[k] + (enhanced[k] - n) / 6;
            // The blend can leave the working range on either side, so the index is bounded before
            // the lookup, which also takes negative indexes; the table then limits the result to
            // 0..2047.
            const int32_t blended = std::clamp(((100 - w) * in[k] + w * saturated) / 100, -1000, 3000);
            o[k] = output[blended];
        }
    }
};

}  // namespace

int32_t Polarization::RunPath(int32_t path, ProcessRequest* request)
{
    // The functor holds a pointer into output_, not a copy of the table.
    const PolarizationPixel pixel{output_.Table(), strength_, std::abs(rotate_ - 90), shadowProtection_,
                                  highlightProtection_};
    return DispatchKernel(path, Host().GetHost(), request, pixel);
}

}  // namespace qvr3
