#include "BrillianceWarmth.h"

#include "ColourKernel.h"
#include "ParameterSnapshot.h"
#include "UiDescriptionXml.h"

#include <algorithm>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kTexts[] = {
    {"BrillianceWarmth.slider1", "Warmth", "Wärme", "Calidez", "Chaleur", "暖かさ", "따뜻함"},
    {"BrillianceWarmth.slider2", "Brilliance", "Brillanz", "Brillantez", "Éclat", "鮮やかさ", "선명도"},
};

}  // namespace

const EffectRegistration kBrillianceWarmthRegistration = {"qvr3::BrillianceWarmth",
                                                          &CreateColourEffect<BrillianceWarmth>, kTexts};

BrillianceWarmth::BrillianceWarmth(IPMHostInterface* host) : ColourEffect(host, false, kUIDescription) {}

// ---- defaults and UI description ------------------------------------------------

int32_t BrillianceWarmth::SetDefaults()
{
    Host().SetInt("slider1val", 50);
    Host().SetInt("slider2val", 50);
    return 0;
}

const char* const BrillianceWarmth::kUIDescription =
    FX_DESCRIPTION_BEGIN("Brilliance/Warmth")
    "  <row>\n"
    "   <control>\n"
    "    <slider unit=\"%\">\n"
    "     <textitem name=\"slider2val\" text=\"@zelQV.BrillianceWarmth.slider2\"/>\n"
    "     <minvalue>0</minvalue>\n"
    "     <maxvalue>100</maxvalue>\n"
    "     <minproposed>30</minproposed>\n"
    "     <maxproposed>70</maxproposed>\n"
    "     <default>50</default>\n"
    "    </slider>\n"
    "   </control>\n"
    "  </row>\n"
    "  <row>\n"
    "   <control>\n"
    "    <slider unit=\"%\">\n"
    "     <textitem name=\"slider1val\" text=\"@zelQV.BrillianceWarmth.slider1\"/>\n"
    "     <minvalue>0</minvalue>\n"
    "     <maxvalue>100</maxvalue>\n"
    "     <default>50</default>\n"
    "     <gradient><start>70b9ff</start><end>d5aa15</end></gradient>\n"
    "    </slider>\n"
    "   </control>\n"
    "  </row>\n"
    FX_EMPTY_ROW_XML
    FX_DESCRIPTION_END;

// ---- parameter update -----------------------------------------------------------

int32_t BrillianceWarmth::UpdateParameters(UpdateRequest* request)
{
    if (SkipUpdate(request))
        return 0;
    if (const int32_t result =
            ParameterSnapshot(Host()).Int("slider1val", &warmth_).Int("slider2val", &brilliance_).Commit())
        return result;

    // Stored values outside the sliders' range would index past the tables.
    warmth_ = std::clamp(warmth_, 0, 100);
    brilliance_ = std::clamp(brilliance_, 0, 100);
    const int32_t q = (warmth_ - 50) / 6;
    const int32_t r = (warmth_ - 50) / 24;
    const struct {
        ToneCurve& curve;
        int32_t slope;
    } ramps[] = {{red_, 100 + q}, {green_, 100 + r}, {blue_, 100 - q}};
    for (const auto& ramp : ramps) {
        ramp.curve.Reset();
        ramp.curve.SetLinear(0, ramp.slope);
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
        o[0] = red[l + (d0 - l) * brilliance / 50];
        o[1] = green[l + (d1 - l) * brilliance / 50];
        o[2] = blue[l + (d2 - l) * brilliance / 50];
    }
};

}  // namespace

int32_t BrillianceWarmth::RunPath(int32_t path, ProcessRequest* request)
{
    const BrillianceWarmthPixel pixel{red_.Table(), green_.Table(), blue_.Table(), brilliance_};
    return DispatchColourKernel(path, Host().GetHost(), request, pixel);
}

}  // namespace qvr3
