/*
 * Pushes each channel toward white or black by how far a blurred copy lies from mid grey. Every
 * update reads the settings and rebuilds four gamma curves: a neutral one and one per channel,
 * bent by the temperature. RunPath makes the copy and passes the curves' tables and the sliders to
 * GlowPixel. The neutral curve is applied twice there, to the copy on the way in and to the result
 * on the way out, so a change to it shows even without glow.
 */
#include "GlamourGlow.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/WorkingBuffer.h"

#include <algorithm>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kGlamourGlowTexts[] = {
    {"Glamour.slider1", "Glow", "Glühen", "Resplandor", "Lueur", "グロー", "글로우"},
    {"Glamour.slider2", "Saturation", "Sättigung", "Saturación", "Saturation", "彩度", "채도"},
    {"Glamour.slider3", "Glow Temperature", "Glühtemperatur", "Temperatura del resplandor", "Température de la lueur",
     "グローの色温度", "글로우 색온도"},
};

// In the order the description shows them.
constexpr ParameterEntry kGlamourGlowParameters[] = {
    WrittenAt(1, PercentSlider("slider1val", "Glamour.slider1", 50, &GlamourGlowSettings::glow_)),
    {.key = "slider2val",
     .field = &GlamourGlowSettings::saturation_,
     .text = "Glamour.slider2",
     .minimum = -100,
     .maximum = 100,
     .minProposed = 15,
     .maxProposed = 85,
     .defaultValue = 0,
     .place = 2},
    {.key = "slider3val",
     .field = &GlamourGlowSettings::temperature_,
     .text = "Glamour.slider3",
     .minimum = -100,
     .maximum = 100,
     .minProposed = -40,
     .maxProposed = 40,
     .defaultValue = 0,
     .place = 3},
    WrittenAt(5, ProposedProtection(ProtectShadows(0, &GlamourGlowSettings::protectShadows_)), 6),
    WrittenAt(4, ProposedProtection(ProtectHighlights(0, &GlamourGlowSettings::protectHighlights_)), 7),
};
// The array gives the display order, the place numbers the order of writing: highlights at 4 are
// written before shadows at 5.
constexpr EffectParameters kGlamourGlowTable = PlacedTable("Glamour", kGlamourGlowParameters);

// The update is not framed: UpdateParameters is overridden below and does the reading itself,
// where Fog overrides only Prepare.
constexpr EffectChoices kGlamourGlowChoices{.integrals = true,
                                            .margin = 150,
                                            .changes = ChangeForm::kMirroring,
                                            .affects = AffectsForm::kAlways,
                                            .advancedBlock = true,
                                            .framedUpdate = false};

void BuildGamma(ToneCurve& curve, int32_t gamma)
{
    // Without the reset each update would bend the curve left by the one before.
    curve.Reset();
    curve.ApplyGamma(gamma);
    curve.Clamp();
}

}  // namespace

const EffectRegistration kGlamourGlowRegistration = {"qvr3::GlamourGlow", &CreateKernelEffect<GlamourGlow>,
                                                     kGlamourGlowTexts};

GlamourGlow::GlamourGlow(IPMHostInterface* host)
    : FrameEffect(host, kGlamourGlowChoices, kGlamourGlowTable), SettingsOf(kGlamourGlowTable)
{
}

// ---- parameter update -----------------------------------------------------------

int32_t GlamourGlow::UpdateParameters(UpdateRequest*)
{
    // A failed read keeps every value; the curves follow the values kept.
    (void)ReadSettings(*this);
    BuildGamma(neutral_, 100);
    // Temperature 100 gives gammas 50, 88 and 150, which raises the first channel and lowers the
    // third; -100 gives 150, 112 and 50.
    BuildGamma(channel_[0], 100 - temperature_ / 2);
    BuildGamma(channel_[1], 100 - temperature_ / 8);
    BuildGamma(channel_[2], 100 + temperature_ / 2);
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

// The curves are read beyond 0..2047 on strongly coloured pixels by
// design; any index stays inside their entries.
inline int32_t GlamourGlowCurveIndex(int32_t i) { return std::clamp(i, -2048, 4094); }

struct GlowPixel {
    // Points at entry 0 with entries before it, since indices may be negative.
    const int32_t* neutral;
    const int32_t* channel[3];
    int32_t a;  // colour weight 0..100
    int32_t glow, shadows, highlights;

    void operator()(const KernelPixel<1>& p, int32_t o[3]) const
    {
        int32_t b[3];
        for (int k = 0; k < 3; ++k)
            b[k] = neutral[p.buffer[0][k]];
        const int32_t* x = p.source;
        // Brightness with the middle channel counted twice; the weights add up to 4, hence the
        // shift.
        const int32_t l = (b[0] + 2 * b[1] + b[2]) >> 2;
        const int32_t m = (x[0] + 2 * x[1] + x[2]) >> 2;
        for (int k = 0; k < 3; ++k) {
            // Signed: up where the copy is brighter than mid grey.
            const int32_t amount = (channel[k][GlamourGlowCurveIndex(l + (b[k] - l) * a / 64)] - 1024) * glow / 33;
            // At a = 50 the factor is 130/128, so red (2040, 0, 0) with m = 510 becomes 2063, -7,
            // -7. At a = 0 the source still keeps 80/128 of its colour.
            const int32_t s = m + (x[k] - m) * (a + 80) / 128;
            // Full protection leaves 28/128 of the room rather than none: at s = 1024 that is 224
            // instead of 1024.
            const int32_t room = amount > 0 ? (2048 - s) * (128 - highlights) / 128 : (128 - shadows) * s / 128;
            // Mid grey with amount 72 and room 1024 moves by 36, so the curve is read at 1060.
            o[k] = neutral[GlamourGlowCurveIndex(s + amount * room / 2048)];
        }
    }
};

}  // namespace

int32_t GlamourGlow::RunPath(int32_t path, ProcessRequest* request)
{
    const KernelPass pass = CheckKernelPass(request);
    if (pass.result != kEffectOk || pass.empty)
        return pass.result;
    WorkingBuffer blurred(Host());
    // The radius is given for full size and shrinks with the scale: 28 x 0.25 = 7.
    if (const int32_t result = blurred.MakeBoxBlurred(request->source, request->rect, 28, request->scale))
        return result;
    // The values follow GlowPixel's field order. Most are plain int32_t, so a swapped pair would
    // still compile.
    const GlowPixel pixel{neutral_.Table(),        {channel_[0].Table(), channel_[1].Table(), channel_[2].Table()},
                          (saturation_ + 100) / 2, glow_,
                          protectShadows_,         protectHighlights_};
    return DispatchBufferedKernel<1>(path, pass, Host().GetHost(), *request, {blurred.Image()}, pixel);
}

}  // namespace qvr3
