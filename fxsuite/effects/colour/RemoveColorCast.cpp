/*
 * Turns the hue and strength into one lookup table per channel and maps pixels through them.
 * Prepare measures how far each channel lies from the hue, bends its table accordingly and leaves
 * the tables in members, whose addresses RunPath hands to the pixel functor. Prepare therefore has
 * to run again after a change of settings and before RunPath. No channel's result depends on
 * another channel's sample.
 */
#include "RemoveColorCast.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/ParameterSnapshot.h"

#include <algorithm>
#include <cmath>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kRemoveColorCastTexts[] = {
    {"RemoveColorCast.slider1", "Color", "Farbe", "Color", "Couleur", "色", "색상"},
    {"RemoveColorCast.slider2", "Strength", "Stärke", "Intensidad", "Intensité", "強さ", "강도"},
};

constexpr ParameterEntry kRemoveColorCastParameters[] = {
    {.key = "slider1val",
     .field = &RemoveColorCastSettings::hue_,
     .text = "RemoveColorCast.slider1",
     .minimum = 0,
     .maximum = 360,
     .defaultValue = 290,
     .unit = "°",
     .look = Look::kSpectrumFirst},
    {.key = "slider2val",
     .field = &RemoveColorCastSettings::strength_,
     .text = "RemoveColorCast.slider2",
     .minimum = 0,
     .maximum = 100,
     .defaultValue = 33},
};
constexpr EffectParameters kRemoveColorCastTable{"Remove Color Cast", kRemoveColorCastParameters};

}  // namespace

const EffectRegistration kRemoveColorCastRegistration = {"qvr3::RemoveColorCast", &CreateKernelEffect<RemoveColorCast>,
                                                         kRemoveColorCastTexts};

RemoveColorCast::RemoveColorCast(IPMHostInterface* host)
    : KernelEffect(host, false, kRemoveColorCastTable), SettingsOf(ReadTarget())
{
}

// ---- parameter update -----------------------------------------------------------

int32_t RemoveColorCast::Prepare(UpdateRequest*)
{
    // The channels sit at fixed places of a 0..100 scale that does not wrap.
    constexpr int32_t kChannelPosition[3] = {10, 50, 90};
    // The default of 290 gives h = 80 and so distances of 1.4, 0.6 and 0.2.
    const int32_t h = hue_ * 100 / 360;
    double distance[3];
    for (int k = 0; k < 3; ++k)
        distance[k] = std::max(0.02 * std::abs(h - kChannelPosition[k]), 0.001);
    // For h in 0..100 this is at least 0.8, reached at h = 50, so the division below never meets a
    // zero.
    const double largest = std::max({distance[0], distance[1], distance[2]});

    ToneCurve* const tables[3] = {&red_, &green_, &blue_};
    for (int k = 0; k < 3; ++k) {
        // Left to right in double precision: the rounding decides -100 or -99.
        const int32_t n = static_cast<int32_t>(-1.0 / largest * distance[k] * 100.0);
        // At full strength the bend runs from -50 (n = 0) to 450 (n = -100). For hue 290, n is
        // -100, -42 and -14, which at strength 33 gives bends of 148, 52 and 6.
        const int32_t bend = (-10 - n) * strength_ / 20;
        // The tables are members and outlive an update, so each one starts again from Reset.
        tables[k]->Reset();
        tables[k]->AddMidtoneBend(bend);
        // Red keeps its bend unsmoothed.
        if (k != 0)
            tables[k]->Smooth(60);
    }
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

struct RemoveColorCastPixel {
    const int32_t* red;
    const int32_t* green;
    const int32_t* blue;

    void operator()(int32_t e0, int32_t e1, int32_t e2, int32_t o[3]) const
    {
        o[0] = red[e0];
        o[1] = green[e1];
        o[2] = blue[e2];
    }
};

}  // namespace

int32_t RemoveColorCast::RunPath(int32_t path, ProcessRequest* request)
{
    // The functor holds bare pointers into the member tables, which must not be rebuilt while the
    // kernel runs.
    const RemoveColorCastPixel pixel{red_.Table(), green_.Table(), blue_.Table()};
    return DispatchKernel(path, Host().GetHost(), request, pixel);
}

}  // namespace qvr3
