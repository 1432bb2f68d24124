/*
 * Prepare builds two tables from fixed numbers, and the strength enters only in RunPath, as the
 * weight that mixes the filtered pixel with the original. The functor reads the level table first
 * to find the shift, then the contrast table at the shifted positions. Since RunPath lends it the
 * member tables, Prepare must have run before.
 */
#include "SkylightFilter.h"

#include "effects/frame/EffectKernel.h"

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kSkylightFilterTexts[] = {
    {"SkylightFilter.slider1", "Strength", "Stärke", "Intensidad", "Intensité", "強さ", "강도"},
};

constexpr ParameterEntry kSkylightFilterParameters[] = {
    {.key = "slider1val",
     .field = &SkylightFilterSettings::strength_,
     .text = "SkylightFilter.slider1",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 10,
     .maxProposed = 45,
     .defaultValue = 25},
};
constexpr EffectParameters kSkylightFilterTable{"Skylight Filter", kSkylightFilterParameters};

}  // namespace

const EffectRegistration kSkylightFilterRegistration = {"qvr3::SkylightFilter", &CreateKernelEffect<SkylightFilter>,
                                                        kSkylightFilterTexts};

SkylightFilter::SkylightFilter(IPMHostInterface* host)
    : KernelEffect(host, false, kSkylightFilterTable), SettingsOf(ReadTarget())
{
}

// ---- parameter update -----------------------------------------------------------

int32_t SkylightFilter::Prepare(UpdateRequest*)
{
    contrast_.Reset();
    contrast_.AddSCurve(60, 1100);
    contrast_.Clamp();

    // Slope 1.05 through 0, ending at 2047; the smoothing lifts entry 0 to 25.
    level_.Reset();
    level_.SetLinear(0, 105);
    // Clamping comes first, so that the smoothing rounds off the corners it leaves at both ends.
    level_.Clamp();
    level_.Smooth(60);
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

struct SkylightFilterPixel {
    const int32_t* contrast;
    const int32_t* level;
    int32_t weight;  // 0..128, the filtered pixel's share

    // Every index stays within -1303..3186, inside the tables.
    void operator()(int32_t r, int32_t g, int32_t b, int32_t o[3]) const
    {
        const int32_t l = (r + g + b) / 3;
        const int32_t t = level[l];
        // Grey 1024 has no spread and t is 1075, so the three indexes are 1024 + 330, 1024 + 82
        // and 1024 - 82.
        const int32_t ir = l + (r - l) * 125 / 80 + 8 * t / 26;
        const int32_t ig = l + (g - l) * 120 / 80 + 2 * t / 26;
        // Blue sets both ends of the index range. With blue at 2047 and the others at 0, l is 682
        // and t about 716, giving 682 + 2559 - 55 = 3186.
        const int32_t ib = l + (b - l) * 150 / 80 - 2 * t / 26;
        // The two shares add up to 128, so a weight of 0 gives back the input exactly.
        o[0] = (contrast[ir] * weight + (128 - weight) * r) >> 7;
        o[1] = (contrast[ig] * weight + (128 - weight) * g) >> 7;
        o[2] = (contrast[ib] * weight + (128 - weight) * b) >> 7;
    }
};

}  // namespace

int32_t SkylightFilter::RunPath(int32_t path, ProcessRequest* request)
{
    // Strength 25 becomes a weight of 32, and 100 the full 128.
    const SkylightFilterPixel pixel{contrast_.Table(), level_.Table(), strength_ * 128 / 100};
    return DispatchKernel(path, Host().GetHost(), request, pixel);
}

}  // namespace qvr3
