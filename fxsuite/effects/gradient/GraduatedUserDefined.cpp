/*
 * Adds a per-channel colour offset to pixels, chosen by their place on a dithered gradient and
 * weighted by their brightness. Prepare reduces the picked colour and the protections to a mild
 * and a strong offset per channel, then builds the ramp, weight and tint tables from them. In
 * RunPath the gradient position indexes the ramp, and the ramp's value in turn indexes the tint
 * tables. Opacity is not part of the tables and is applied per pixel.
 */
#include "GraduatedUserDefined.h"

#include "GradientPosition.h"
#include "GradientTint.h"
#include "effects/frame/EffectKernel.h"

#include <cmath>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kGraduatedUserDefinedTexts[] = {
    {"GraduatedUserDefined.slider1", "Rotation", "Drehung", "Rotación", "Rotation", "回転", "회전"},
    {"GraduatedUserDefined.slider2", "Vertical Shift", "Vertikale Verschiebung", "Desplazamiento vertical",
     "Décalage vertical", "垂直方向のシフト", "수직 이동"},
    {"GraduatedUserDefined.slider3", "Blend", "Übergang", "Fusión", "Fondu", "ブレンド", "블렌드"},
    {"GraduatedUserDefined.slider4", "Opacity", "Deckkraft", "Opacidad", "Opacité", "不透明度", "불투명도"},
    {"GraduatedUserDefined.slider5", "Color", "Farbe", "Color", "Couleur", "カラー", "색상"},
};

// In the order the description shows them.
constexpr ParameterEntry kGraduatedUserDefinedParameters[] = {
    {.key = "advancedColor1",
     .field = &GraduatedUserDefinedSettings::colour_,
     .text = "GraduatedUserDefined.slider5",
     .control = Control::kColour,
     .defaultColour = {220, 130, 50},
     .label = "Label"},
    GraduatedOpacity<GraduatedUserDefinedSettings>("GraduatedUserDefined.slider4", 75),
    GraduatedBlend<GraduatedUserDefinedSettings>("GraduatedUserDefined.slider3", 33, 5, 50),
    GraduatedShift<GraduatedUserDefinedSettings>("GraduatedUserDefined.slider2", 40, 20, 60),
    GraduatedRotation<GraduatedUserDefinedSettings>("GraduatedUserDefined.slider1", 100, 250),
    GraduatedProtectShadows<GraduatedUserDefinedSettings>(),
    GraduatedProtectHighlights<GraduatedUserDefinedSettings>(),
};
// A failed read answers the highlights' read.
constexpr EffectParameters kGraduatedUserDefinedTable =
    NumberedTable("Graduated User Defined", kGraduatedUserDefinedParameters, "slider2adv");

constexpr EffectChoices kGraduatedUserDefinedChoices{.integrals = true,
                                                     .margin = 0,
                                                     .changes = ChangeForm::kMirroring,
                                                     .affects = AffectsForm::kBase,
                                                     .advancedBlock = true};

}  // namespace

const EffectRegistration kGraduatedUserDefinedRegistration = {
    "qvr3::GraduatedUserDefined", &CreateKernelEffect<GraduatedUserDefined>, kGraduatedUserDefinedTexts};

// FrameEffect is declared as the first base, so it is complete before ReadTarget() is called for
// the settings base. Both bases must be given the same table.
GraduatedUserDefined::GraduatedUserDefined(IPMHostInterface* host)
    : FrameEffect(host, kGraduatedUserDefinedChoices, kGraduatedUserDefinedTable),
      SettingsOf(kGraduatedUserDefinedTable, ReadTarget())
{
}

// ---- parameter update -----------------------------------------------------------

int32_t GraduatedUserDefined::Prepare(UpdateRequest*)
{
    // The protections move every offset, ten percent a step; the colour is
    // taken as it arrives, so a component just under an integer truncates.
    const int32_t base = protectShadows_ / 10 - protectHighlights_ / 10;
    // A component is measured against 128, so mid-grey adds no tint. With base 0, a component of
    // 1.0 gives x = 127, mild 25 and strong 63; 0.0 gives x = -128, mild -25 and strong -64, as
    // the cast drops fractions towards zero.
    for (int c = 0; c < 3; ++c) {
        const double x = colour_[c] * 255.0 - 128.0;
        mild_[c] = base + static_cast<int32_t>(std::trunc(0.2 * x));
        strong_[c] = base + static_cast<int32_t>(std::trunc(0.5 * x));
    }
    BuildBlendRamp(ramp_, shift_, blend_, kUserDefinedGradient);
    BuildLuminanceBell(weight_, 66);
    // Needs the offsets from the loop above. The two zero bands leave part of the gradient
    // untinted; a mild offset of 25 becomes 750 and a strong one of 63 becomes 1890.
    for (int c = 0; c < 3; ++c)
        BuildTintBands(tint_[c], {0, 0, 30 * mild_[c], 30 * strong_[c]});
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

struct UserTintPixel {
    const int32_t* ramp;
    const int32_t* weight;
    const int32_t* tint[3];
    int32_t opacity;
    GradientPosition gradient;

    // The dither runs on from pixel to pixel, so pixels that are passed over have to be reported
    // to the gradient too.
    void SkipPixels(int64_t n) { gradient.SkipPixels(n); }

    void operator()(const KernelPixel<0>& p, int32_t o[3])
    {
        const int32_t g = ramp[gradient.Next(p.x, p.y)];
        // One weight from the mean of the three channels serves them all, so brightness scales the
        // tint without changing its hue.
        const int32_t w = weight[(p.source[0] + p.source[1] + p.source[2]) / 3];
        // The division runs left to right and truncates at both steps. A tint of 1890 with weight
        // 20 and opacity 75 gives 37800 / 200 = 189, then 14175 / 80 = 177. Opacity 80 leaves the
        // amount as it is, and higher values strengthen it.
        for (int c = 0; c < 3; ++c)
            o[c] = p.source[c] + tint[c][g] * w / 200 * opacity / 80;
    }
};

}  // namespace

int32_t GraduatedUserDefined::RunPath(int32_t path, ProcessRequest* request)
{
    // A refused or empty request returns here, before request->source is dereferenced for the
    // gradient.
    const KernelPass pass = CheckKernelPass(request);
    if (pass.result != kEffectOk || pass.empty)
        return pass.result;
    const UserTintPixel pixel{ramp_.Table(),
                              weight_.Table(),
                              {tint_[0].Table(), tint_[1].Table(), tint_[2].Table()},
                              opacity_,
                              GradientPosition(kUserDefinedGradient, rotation_, *request->source, request->rect)};
    return DispatchBufferedKernel<0>(path, pass, Host().GetHost(), *request, {}, pixel);
}

}  // namespace qvr3
