/*
 * Tones an image toward a chosen colour. Prepare turns the sliders into a protection curve and a
 * contrast curve, and RunPath pairs those tables with a tint worked out from the colour and hands
 * the per-pixel functor to DispatchKernel. The curves are members that RunPath only reads, so
 * Prepare has to run after a slider change and before the next pass.
 */
#include "ColorStylizer.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/ParameterSnapshot.h"
#include "effects/frame/ProtectionCurve.h"

#include <algorithm>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

// The first string of each row is the key that the parameter table's .text fields refer to, so the
// two must change together.
constexpr BuiltinText kColorStylizerTexts[] = {
    {"ColorStylizer.slider1", "Saturation", "Sättigung", "Saturación", "Saturation", "彩度", "채도"},
    {"ColorStylizer.slider2", "Contrast", "Kontrast", "Contraste", "Contraste", "コントラスト", "대비"},
    {"ColorStylizer.slider3", "Color", "Farbe", "Color", "Couleur", "カラー", "색상"},
};

constexpr ParameterEntry kColorStylizerParameters[] = {
    {.key = "advancedColor1",
     .field = &ColorStylizerSettings::colour_,
     .text = "ColorStylizer.slider3",
     .control = Control::kColour,
     .defaultColour = {100, 80, 50}},
    {.key = "slider2val",
     .field = &ColorStylizerSettings::contrast_,
     .text = "ColorStylizer.slider2",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 25,
     .maxProposed = 78,
     .defaultValue = 40},
    {.key = "slider1val",
     .field = &ColorStylizerSettings::saturation_,
     .text = "ColorStylizer.slider1",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 10,
     .maxProposed = 60,
     .defaultValue = 30},
    ProtectShadows(0, &ColorStylizerSettings::protectShadows_),
    ProtectHighlights(0, &ColorStylizerSettings::protectHighlights_),
};
constexpr EffectParameters kColorStylizerTable{"Color Stylizer", kColorStylizerParameters};
// Looked up by key at compile time, so SetDefaults takes the colour from the table entry and 100,
// 80, 50 is written only once.
constexpr const ParameterEntry& kColorStylizerColour = EntryNamed(kColorStylizerParameters, "advancedColor1");

}  // namespace

const EffectRegistration kColorStylizerRegistration = {"qvr3::ColorStylizer", &CreateKernelEffect<ColorStylizer>,
                                                       kColorStylizerTexts};

ColorStylizer::ColorStylizer(IPMHostInterface* host)
    : KernelEffect(host, true, kColorStylizerTable), SettingsOf(ReadTarget())
{
}

int32_t ColorStylizer::SetDefaults()
{
    ColourDefault(kColorStylizerColour, colour_);
    return KernelEffect::SetDefaults();
}

// ---- parameter update -----------------------------------------------------------

namespace {

// Darkens by 150 even with both protections at 0.
constexpr ProtectionConstants kColorStylizerProtection{3, 4, 5, 150, 2};

}  // namespace

int32_t ColorStylizer::Prepare(UpdateRequest*)
{
    BuildProtectionCurve(protection_, protectShadows_, protectHighlights_, kColorStylizerProtection);
    // The curve is a member and still holds the last update's shape, so it starts afresh.
    contrastCurve_.Reset();
    contrastCurve_.SetLinear(1200, 2 * contrast_ + 100);
    contrastCurve_.Clamp();
    // The smoothing amount peaks at contrast 65 and falls off on both sides: 10 at 0, 130 at the
    // default 40, 205 at 65, 100 at 100.
    contrastCurve_.Smooth(3 * std::min(contrast_, 130 - contrast_) + 10);
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

// Borrows both tables from the effect's curves, so it must not outlive them or see them rebuilt
// during a pass.
struct ColorStylizerPixel {
    const int32_t* protection;
    const int32_t* contrast;
    int32_t tint[3];     // -453..1133
    int32_t saturation;  // 0..100

    void operator()(int32_t e0, int32_t e1, int32_t e2, int32_t o[3]) const
    {
        const int32_t u[3] = {protection[e0], protection[e1], protection[e2]};
        // Saturation scales each channel's distance from this mean; at 0 only grey plus tint is
        // left. With u = 1000, 600, 200, saturation 30 and the default tint, grey is 600 and the
        // indices are 1030, 824 and 564.
        const int32_t grey = (u[0] + u[1] + u[2]) / 3;
        // At most 100/120 of the image's own colour remains; the index lies
        // within -453..3180.
        for (int c = 0; c < 3; ++c)
            o[c] = contrast[grey + (u[c] - grey) * saturation / 120 + tint[c]];
    }
};

}  // namespace

int32_t ColorStylizer::RunPath(int32_t path, ProcessRequest* request)
{
    const int32_t k[3] = {Component(colour_[0]), Component(colour_[1]), Component(colour_[2])};
    // Doubling a component before taking off the mean doubles its distance from the mean, and 8/3
    // scales the result to the curve's range. The default 100, 80, 50 has mean 76 and gives tints
    // 330, 224 and 64.
    const int32_t mean = (k[0] + k[1] + k[2]) / 3;
    ColorStylizerPixel pixel{protection_.Table(), contrastCurve_.Table(), {}, saturation_};
    for (int c = 0; c < 3; ++c)
        pixel.tint[c] = ((2 * k[c] - mean) * 8) / 3;
    return DispatchKernel(path, Host().GetHost(), request, pixel);
}

}  // namespace qvr3
