#include "BurntSienna.h"

#include "ColourKernel.h"
#include "ProtectionCurve.h"

#include <algorithm>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kBurntSiennaTexts[] = {
    {"BurntSienna.slider1", "Brightness", "Helligkeit", "Brillo", "Luminosité", "明るさ", "밝기"},
    {"BurntSienna.slider2", "Contrast", "Kontrast", "Contraste", "Contraste", "コントラスト", "대비"},
};

constexpr ParameterEntry kBurntSiennaParameters[] = {
    {.key = "slider1val",
     .text = "BurntSienna.slider1",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 33,
     .maxProposed = 68,
     .defaultValue = 40},
    {.key = "slider2val",
     .text = "BurntSienna.slider2",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 16,
     .maxProposed = 83,
     .defaultValue = 50},
    kProtectShadows,
    ProtectHighlights(0),
};
constexpr EffectParameters kBurntSiennaTable{"Burnt Sienna", kBurntSiennaParameters};

}  // namespace

const EffectRegistration kBurntSiennaRegistration = {"qvr3::BurntSienna", &CreateColourEffect<BurntSienna>,
                                                     kBurntSiennaTexts};

BurntSienna::BurntSienna(IPMHostInterface* host) : ColourEffect(host, true, kBurntSiennaTable) {}

// ---- parameter update -----------------------------------------------------------

namespace {

constexpr ProtectionConstants kBurntSiennaProtection{3, 3, 8, 0, 2};

// Midtone bends that split the channels: red up, green slightly up, blue down.
constexpr int32_t kBendHeight[3] = {225, 75, -225};

// Each contrast curve is finally scaled toward a pivot: red keeps its top and
// so never falls below about a fifth of full scale.
constexpr struct {
    int32_t pivot;
    int32_t percent;
} kContrastScale[3] = {{2048, 80}, {0, 80}, {0, 50}};

}  // namespace

int32_t BurntSienna::UpdateParameters(UpdateRequest* request)
{
    if (SkipUpdate(request))
        return 0;
    if (const int32_t result = ReadParameters({&brightness_, &contrast_, &protectShadows_, &protectHighlights_}))
        return result;

    BuildProtectionCurve(protection_, protectShadows_, protectHighlights_, kBurntSiennaProtection);
    for (int c = 0; c < 3; ++c) {
        bend_[c].Reset();
        bend_[c].AddMidtoneBend(kBendHeight[c]);
    }
    const int32_t pivot = 1774 - 15 * brightness_;
    const int32_t slope = 2 * contrast_ + 140;
    for (int c = 0; c < 3; ++c) {
        ToneCurve& curve = contrastCurve_[c];
        curve.Reset();
        curve.SetLinear(pivot, slope);
        curve.Clamp();
        curve.Smooth(100);
        curve.ScaleAroundPivot(kContrastScale[c].pivot, kContrastScale[c].percent);
    }
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

struct BurntSiennaPixel {
    const int32_t* protection;
    const int32_t* bend[3];
    const int32_t* contrast[3];

    void operator()(int32_t e0, int32_t e1, int32_t e2, int32_t o[3]) const
    {
        const int32_t d[3] = {protection[e0], protection[e1], protection[e2]};
        const int32_t mean = (d[0] + d[1] + d[2]) / 3;
        int32_t toned[3];
        for (int c = 0; c < 3; ++c) {
            // Chroma kept at 15 %, then bent and put through the contrast
            // curve; the bends leave 0..2047 by at most 225, within the table.
            const int32_t muted = mean + (d[c] - mean) * 15 / 100;
            toned[c] = 3 * d[c] - 2 * mean + 5 * contrast[c][bend[c][muted]];
        }
        o[0] = toned[0] / 6;
        o[1] = toned[1] / 6;
        o[2] = toned[2] / 11;  // blue is held down harder
    }
};

}  // namespace

int32_t BurntSienna::RunPath(int32_t path, ProcessRequest* request)
{
    const BurntSiennaPixel pixel{protection_.Table(),
                                 {bend_[0].Table(), bend_[1].Table(), bend_[2].Table()},
                                 {contrastCurve_[0].Table(), contrastCurve_[1].Table(), contrastCurve_[2].Table()}};
    return DispatchColourKernel(path, Host().GetHost(), request, pixel);
}

}  // namespace qvr3
