/*
 * Shifts warmth and colourfulness with three straight ramps held as lookup tables. Prepare derives
 * the ramp slopes from the warmth; RunPath lends the tables to a pixel functor together with the
 * brilliance, which is read directly and needs no table. Prepare has to run before RunPath
 * whenever the warmth changes.
 */
#include "BrillianceWarmth.h"

#include "effects/frame/EffectKernel.h"

#include <algorithm>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kBrillianceWarmthTexts[] = {
    {"BrillianceWarmth.slider1", "Warmth", "Wärme", "Calidez", "Chaleur", "暖かさ", "따뜻함"},
    {"BrillianceWarmth.slider2", "Brilliance", "Brillanz", "Brillantez", "Éclat", "鮮やかさ", "선명도"},
};

// The order here is the order in the UI description: brilliance comes first although its key is
// slider2val.
constexpr ParameterEntry kBrillianceWarmthParameters[] = {
    {.key = "slider2val",
     .field = &BrillianceWarmthSettings::brilliance_,
     .text = "BrillianceWarmth.slider2",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 30,
     .maxProposed = 70,
     .defaultValue = 50},
    {.key = "slider1val",
     .field = &BrillianceWarmthSettings::warmth_,
     .text = "BrillianceWarmth.slider1",
     .minimum = 0,
     .maximum = 100,
     .defaultValue = 50,
     .look = Look::kWarmGradient},
};
constexpr EffectParameters kBrillianceWarmthTable{"Brilliance/Warmth", kBrillianceWarmthParameters};

}  // namespace

const EffectRegistration kBrillianceWarmthRegistration = {
    "qvr3::BrillianceWarmth", &CreateKernelEffect<BrillianceWarmth>, kBrillianceWarmthTexts};

BrillianceWarmth::BrillianceWarmth(IPMHostInterface* host)
    : KernelEffect(host, false, kBrillianceWarmthTable), SettingsOf(ReadTarget())
{
}

// ---- parameter update -----------------------------------------------------------

int32_t BrillianceWarmth::Prepare(UpdateRequest*)
{
    // Integer division truncates toward zero, so warmth 45..55 leaves red and blue neutral and
    // 27..73 leaves green neutral. Warmth 100 gives q = 8 and r = 2: slopes of 108, 102 and 92
    // percent.
    const int32_t q = (warmth_ - 50) / 6;
    const int32_t r = (warmth_ - 50) / 24;
    const struct {
        ToneCurve& curve;
        int32_t slope;
    } ramps[] = {{red_, 100 + q}, {green_, 100 + r}, {blue_, 100 - q}};
    for (const auto& ramp : ramps) {
        ramp.curve.Reset();
        ramp.curve.SetLinear(0, ramp.slope);
        // The index range stated at the kernel's brilliance field relies on this clamp, since it
        // assumes table values of 0..2047.
        ramp.curve.Clamp();
    }
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

struct BrillianceWarmthPixel {
    const int32_t* red;
    const int32_t* green;
    const int32_t* blue;
    int32_t brilliance;  // 0..100, so every index stays within -2047..4094

    void operator()(int32_t e0, int32_t e1, int32_t e2, int32_t o[3]) const
    {
        const int32_t d0 = red[e0];
        const int32_t d1 = green[e1];
        const int32_t d2 = blue[e2];
        const int32_t l = (d0 + 2 * d1 + d2) >> 2;
        // Each ramp is applied a second time, to the blended value, so warmth counts twice: at
        // warmth 100 and brilliance 50, red 1024 becomes 1106 and then 1194. Brilliance 50 keeps
        // the distance from l, 0 removes it and 100 doubles it.
        o[0] = red[l + (d0 - l) * brilliance / 50];
        o[1] = green[l + (d1 - l) * brilliance / 50];
        o[2] = blue[l + (d2 - l) * brilliance / 50];
    }
};

}  // namespace

int32_t BrillianceWarmth::RunPath(int32_t path, ProcessRequest* request)
{
    const BrillianceWarmthPixel pixel{red_.Table(), green_.Table(), blue_.Table(), brilliance_};
    return DispatchKernel(path, Host().GetHost(), request, pixel);
}

}  // namespace qvr3
