/*
 * Darkens or lightens pixels through three lookup tables and a dithered gradient position. Prepare
 * turns the slider values into tables owned by the effect, so an update has to come before
 * processing. RunPath then hands pointers to those tables to a small per-pixel functor, which the
 * buffered kernel dispatcher runs. Shift and blend act only through the ramp built in Prepare,
 * while the rotation and both tonalities are taken straight from the settings in RunPath.
 */
#include "GraduatedNeutralDensity.h"

#include "GradientPosition.h"
#include "effects/frame/EffectKernel.h"
#include "effects/frame/ProtectionCurve.h"

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

// Each row opens with the id that a parameter entry names as its text, followed by the English,
// German, Spanish, French, Japanese and Korean wording.
constexpr BuiltinText kGraduatedNeutralDensityTexts[] = {
    {"GraduatedNeutralDensity.slider1", "Rotation", "Drehung", "Rotación", "Rotation", "回転", "회전"},
    {"GraduatedNeutralDensity.slider2", "Vertical Shift", "Vertikale Verschiebung", "Desplazamiento vertical",
     "Décalage vertical", "垂直方向のシフト", "수직 이동"},
    {"GraduatedNeutralDensity.slider3", "Lower Tonality", "Untere Tonalität", "Tonalidad inferior",
     "Tonalité inférieure", "下部の階調", "아래쪽 톤"},
    {"GraduatedNeutralDensity.slider4", "Upper Tonality", "Obere Tonalität", "Tonalidad superior",
     "Tonalité supérieure", "上部の階調", "위쪽 톤"},
    {"GraduatedNeutralDensity.slider5", "Blend", "Übergang", "Fusión", "Fondu", "ブレンド", "블렌드"},
};

// In the order the description shows them.
constexpr ParameterEntry kGraduatedNeutralDensityParameters[] = {
    {.key = "slider4val",
     .field = &GraduatedNeutralDensitySettings::upper_,
     .text = "GraduatedNeutralDensity.slider4",
     .minimum = -100,
     .maximum = 100,
     .defaultValue = -25},
    {.key = "slider3val",
     .field = &GraduatedNeutralDensitySettings::lower_,
     .text = "GraduatedNeutralDensity.slider3",
     .minimum = -100,
     .maximum = 100,
     .defaultValue = 0},
    PercentSlider("slider2val", "GraduatedNeutralDensity.slider2", 50, &GraduatedNeutralDensitySettings::shift_, 25,
                  75),
    {.key = "slider1val",
     .field = &GraduatedNeutralDensitySettings::rotation_,
     .text = "GraduatedNeutralDensity.slider1",
     .minimum = 0,
     .maximum = 360,
     .minProposed = 100,
     .maxProposed = 250,
     .defaultValue = 180,
     .unit = "°"},
    PercentSlider("slider5val", "GraduatedNeutralDensity.slider5", 25, &GraduatedNeutralDensitySettings::blend_),
    ProtectShadows(0, &GraduatedNeutralDensitySettings::protectShadows_),
    ProtectHighlights(0, &GraduatedNeutralDensitySettings::protectHighlights_),
};
// A failed read answers the highlights' read.
constexpr EffectParameters kGraduatedNeutralDensityTable =
    NumberedTable("Graduated Neutral Density", kGraduatedNeutralDensityParameters, "slider2adv");

constexpr EffectChoices kGraduatedNeutralDensityChoices{.integrals = true,
                                                        .margin = 0,
                                                        .changes = ChangeForm::kMirroring,
                                                        .affects = AffectsForm::kBase,
                                                        .advancedBlock = true};

constexpr ProtectionConstants kGraduatedNeutralDensityProtection{6, 6, 4, 0, 2};

}  // namespace

const EffectRegistration kGraduatedNeutralDensityRegistration = {
    "qvr3::GraduatedNeutralDensity", &CreateKernelEffect<GraduatedNeutralDensity>, kGraduatedNeutralDensityTexts};

GraduatedNeutralDensity::GraduatedNeutralDensity(IPMHostInterface* host)
    : FrameEffect(host, kGraduatedNeutralDensityChoices, kGraduatedNeutralDensityTable),
      SettingsOf(kGraduatedNeutralDensityTable, ReadTarget())
{
}

// ---- parameter update -----------------------------------------------------------

int32_t GraduatedNeutralDensity::Prepare(UpdateRequest*)
{
    BuildProtectionCurve(protection_, protectShadows_, protectHighlights_, kGraduatedNeutralDensityProtection);
    // Each working value raised by a midtone bump of 100.
    bend_.Reset();
    // The table lives on between updates, so without the Reset this would stack a new bump on the
    // last one. No slider enters here: entry 1024 is 1124 and entry 2040 is 2042 after each
    // update.
    bend_.AddMidtoneBend(100);
    bend_.Clamp();
    // Built from the same gradient constants that RunPath gives to GradientPosition, since the
    // positions found there index this table.
    BuildBlendRamp(ramp_, shift_, blend_, kNeutralDensityGradient);
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

struct NeutralDensityPixel {
    const int32_t* protection;
    const int32_t* ramp;  // position 0..2048 to weight 0..2047
    const int32_t* bend;
    int32_t upper, lower;  // each -100..100
    GradientPosition gradient;

    void SkipPixels(int64_t n) { gradient.SkipPixels(n); }

    void operator()(const KernelPixel<0>& p, int32_t o[3])
    {
        // Next must be called once per pixel, because each call moves the dither on and a second
        // one would shift the pattern for the pixels after it.
        const int32_t w = ramp[gradient.Next(p.x, p.y)];
        // -999..999: the upper tonality where the ramp is high.
        const int32_t t = (w * upper + (2048 - w) * lower) / 205;
        for (int k = 0; k < 3; ++k) {
            // The bump is at most 100 and t scales it up to almost tenfold, so the result can
            // leave 0..2047 and is not clamped here. For v = 100 the bend gives 119, and t = -999
            // yields 100 + 19 * -999 / 100 = -89.
            const int32_t v = protection[p.source[k]];
            o[k] = v + (bend[v] - v) * t / 100;
        }
    }
};

}  // namespace

int32_t GraduatedNeutralDensity::RunPath(int32_t path, ProcessRequest* request)
{
    const KernelPass pass = CheckKernelPass(request);
    if (pass.result != kEffectOk || pass.empty)
        return pass.result;
    // The gradient takes the whole source for its centre and extent but the request's rectangle
    // for its dither start, so tiles of one image share one gradient.
    const NeutralDensityPixel pixel{
        protection_.Table(),
        ramp_.Table(),
        bend_.Table(),
        upper_,
        lower_,
        GradientPosition(kNeutralDensityGradient, rotation_, *request->source, request->rect)};
    return DispatchBufferedKernel<0>(path, pass, Host().GetHost(), *request, {}, pixel);
}

}  // namespace qvr3
