/*
 * Renders a duotone: Prepare turns the contrast, diffusion and protection settings into three
 * lookup tables, and RunPath hands those tables, a box-blurred copy and a softened tint to a
 * per-pixel kernel. The kernel passes each source channel through the protection curve, mixes in
 * its product with the blurred copy, and reduces the three results to one luminance that picks the
 * brightness to be tinted. RunPath reads the tables as they stand, so Prepare must have run for
 * the current settings first.
 */
#include "Duplex.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/ProtectionCurve.h"
#include "effects/frame/WorkingBuffer.h"

#include <algorithm>
#include <cmath>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kDuplexTexts[] = {
    {"DuplexColor.slider4", "Color", "Farbe", "Color", "Couleur", "色", "색상"},
    {"DuplexColor.strengthslider", "Strength", "Stärke", "Intensidad", "Force", "強さ", "강도"},
    {"DuplexColor.slider3", "Diffusion", "Diffusion", "Difusión", "Diffusion", "拡散", "확산"},
    {"DuplexColor.slider2", "Saturation", "Sättigung", "Saturación", "Saturation", "彩度", "채도"},
    {"DuplexColor.slider1", "Contrast", "Kontrast", "Contraste", "Contraste", "コントラスト", "대비"},
};

// In the order the description shows them: the sliders against their keys.
constexpr ParameterEntry kDuplexParameters[] = {
    {.key = "advancedColor1",
     .field = &DuplexSettings::tint_,
     .text = "DuplexColor.slider4",
     .control = Control::kColour,
     .defaultColour = {200, 140, 80},
     .place = 5},
    WrittenAt(1, PercentSlider("slider4val", "DuplexColor.strengthslider", 50, &DuplexSettings::strength_, 25, 75)),
    WrittenAt(2, PercentSlider("slider3val", "DuplexColor.slider3", 50, &DuplexSettings::diffusion_, 25, 75)),
    WrittenAt(3, PercentSlider("slider2val", "DuplexColor.slider2", 25, &DuplexSettings::saturation_, 5, 50)),
    WrittenAt(4, PercentSlider("slider1val", "DuplexColor.slider1", 50, &DuplexSettings::contrast_, 20, 80)),
    WrittenAt(6, ProtectShadows(0, &DuplexSettings::protectShadows_), 8),
    WrittenAt(7, ProtectHighlights(0, &DuplexSettings::protectHighlights_), 9),
};
// A failed read answers the highlights' read.
constexpr EffectParameters kDuplexTable = PlacedTable("Duplex: Color", kDuplexParameters, "slider2adv");

constexpr EffectChoices kDuplexChoices{.integrals = true,
                                       .margin = 100,
                                       .changes = ChangeForm::kMirroring,
                                       .affects = AffectsForm::kBase,
                                       .advancedBlock = true};

// The whole midtone shift is taken back, not half of it.
constexpr ProtectionConstants kDuplexProtection{3, 3, 8, 150, 1};

// Radius at full size. The request's scale goes to the blur with it, so a half-size render blurs
// at 10 and keeps the same look.
constexpr double kBlurRadius = 20;

}  // namespace

const EffectRegistration kDuplexRegistration = {"qvr3::Duplex", &CreateKernelEffect<Duplex>, kDuplexTexts};

// Bases are built in the order the class lists them, so FrameEffect is complete before
// ReadTarget() is evaluated for SettingsOf. Both must be given the same table.
Duplex::Duplex(IPMHostInterface* host)
    : FrameEffect(host, kDuplexChoices, kDuplexTable), SettingsOf(kDuplexTable, ReadTarget())
{
}

// ---- parameter update -----------------------------------------------------------

int32_t Duplex::Prepare(UpdateRequest*)
{
    BuildProtectionCurve(protection_, protectShadows_, protectHighlights_, kDuplexProtection);
    contrastCurve_.Reset();
    // Contrast 50 gives an amount of 75, 25 gives 0 and leaves the identity, and lower values turn
    // the amount negative. The Reset before it keeps successive updates from adding up.
    contrastCurve_.AddSCurve(3 * (contrast_ - 25), 1300);
    contrastCurve_.Clamp();
    diffusionCurve_.Reset();
    // The gamma argument falls from 125 at diffusion 0 to 100 at 50 and 75 at 100. The halving is
    // in integers, so 50 and 51 give the same curve.
    diffusionCurve_.ApplyGamma(125 - diffusion_ / 2);
    diffusionCurve_.Clamp();
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

// Holds borrowed table pointers and plain numbers for one pass; the effect that owns the curves
// must outlive the dispatch.
struct DuplexPixel {
    const int32_t* protection;
    const int32_t* contrast;
    const int32_t* diffusion;
    int32_t d;           // diffusion weight 0..100
    int32_t saturation;  // 0..100
    int32_t tint[3];

    void operator()(const KernelPixel<1>& p, int32_t o[3]) const
    {
        int32_t diffused[3];
        for (int k = 0; k < 3; ++k) {
            const int32_t protectedValue = protection[p.source[k]];
            // Multiplying by the blurred copy darkens: with source, copy and protected value all
            // 1024 the product is 512, and at weight 50 the gamma table is read at 768. Weight 0
            // ignores the copy.
            const int32_t product = p.buffer[0][k] * protectedValue / 2048;
            diffused[k] = diffusion[(d * product + (100 - d) * protectedValue) / 100];
        }
        // The weights add up to 4/3: bright pixels pass 2047.
        const int32_t l = std::clamp((2 * diffused[0] + diffused[1] + diffused[2]) / 3, -1000, 3000);
        // The index runs from -1000 to 3000, so the contrast table has to cover more than the
        // working range.
        const int32_t q = contrast[l];
        // Keeps the divisor below at 3 or more when the luminance is zero or negative.
        const int32_t n = l >= 3 ? l : 3;
        for (int k = 0; k < 3; ++k) {
            // Saturation 0 keeps the plain luminance, 70 gives exactly the channel's diffused
            // value, and more than 70 exaggerates the difference.
            const int32_t mix = l + saturation * (diffused[k] - l) / 70;
            // A tint of 135 leaves the brightness as the curve gave it. Larger tints can lift the
            // result past 2047, and it is not clamped here.
            o[k] = q * tint[k] / 135 * mix / n;
        }
    }
};

}  // namespace

int32_t Duplex::RunPath(int32_t path, ProcessRequest* request)
{
    const KernelPass pass = CheckKernelPass(request);
    if (pass.result != kEffectOk || pass.empty)
        return pass.result;
    int32_t c[3];
    for (int k = 0; k < 3; ++k)
        c[k] = static_cast<int32_t>(std::trunc(255 * tint_[k]));
    const int32_t v = (c[0] + c[1] + c[2]) / 3;
    const int32_t weight = strength_ + 50;
    WorkingBuffer blurred(Host());
    // The copy is made before any dispatch, so a failure returns with no pixel written.
    if (const int32_t result = blurred.MakeBoxBlurred(request->source, request->rect, kBlurRadius, request->scale))
        return result;
    // The values follow the field order of DuplexPixel. Each tint channel keeps only weight/350 of
    // its distance from the mean: colour (200, 140, 80) at strength 50 has mean 140 and weight
    // 100, which gives (157, 140, 123). Even strength 100 keeps just 150/350.
    const DuplexPixel pixel{
        protection_.Table(),
        contrastCurve_.Table(),
        diffusionCurve_.Table(),
        diffusion_,
        saturation_,
        {v + (c[0] - v) * weight / 350, v + (c[1] - v) * weight / 350, v + (c[2] - v) * weight / 350}};
    return DispatchBufferedKernel<1>(path, pass, Host().GetHost(), *request, {blurred.Image()}, pixel);
}

}  // namespace qvr3
