/*
 * Turns the stored preset row into one of three pixel kernels: two-stage curves, a
 * luminance-weighted cast, or a plain copy. Prepare looks up the preset and fills the tables of
 * its method; RunPath chooses the method again from the same popup_ and lends those tables to the
 * kernel. Prepare therefore has to run after a settings change and before the next RunPath, or the
 * kernel reads tables built for other values.
 */
#include "GraduatedFilters.h"

#include "GradientPosition.h"
#include "GradientTint.h"
#include "effects/frame/EffectKernel.h"
#include "effects/frame/PresetGroups.h"
#include "effects/frame/ProtectionCurve.h"

#include <algorithm>
#include <string>

namespace qvr3 {

// PresetOf finds a row as set times four plus the place in the set, so the order here must follow
// the choice groups below. The first twelve rows are slopes for BuildStage; the last four are
// multiplied by 30 for BuildTintBands, where a negative value pulls the channel down.
const GraduatedPreset kGraduatedPresets[kGraduatedPresetCount] = {
    // Blue
    {{60, 80, 100}, {40, 60, 80}},
    {{80, 80, 90}, {50, 60, 100}},
    {{80, 94, 100}, {88, 97, 100}},
    {{80, 100, 100}, {70, 70, 90}},
    // Olive
    {{145, 108, 70}, {40, 45, 35}},
    {{80, 95, 70}, {60, 55, 60}},
    {{100, 100, 60}, {80, 65, 50}},
    {{70, 75, 45}, {90, 75, 70}},
    // Coffee
    {{100, 100, 80}, {80, 65, 50}},
    {{90, 85, 80}, {100, 75, 50}},
    {{95, 90, 80}, {97, 93, 88}},
    {{100, 80, 60}, {80, 60, 40}},
    // Orange
    {{5, 0, -25}, {10, -5, -35}},
    {{20, 0, -30}, {15, -10, -40}},
    {{10, -10, -30}, {5, -12, -30}},
    {{10, -20, -30}, {0, -30, -45}},
};

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kGraduatedFiltersTexts[] = {
    {"GraduatedBlue.slider1", "Rotation", "Drehung", "Rotación", "Rotation", "回転", "회전"},
    {"GraduatedBlue.slider2", "Vertical Shift", "Vertikale Verschiebung", "Desplazamiento vertical",
     "Décalage vertical", "垂直方向のシフト", "수직 이동"},
    {"GraduatedBlue.slider3", "Blend", "Übergang", "Fusión", "Fondu", "ブレンド", "블렌드"},
    {"GraduatedBlue.slider4", "Opacity", "Deckkraft", "Opacidad", "Opacité", "不透明度", "불투명도"},
    {"GraduatedBlue.slider5", "Color Set", "Farbsatz", "Juego de colores", "Jeu de couleurs", "カラーセット",
     "색상 세트"},
    {"graduated.setblue", "Blue", "Blau", "Azul", "Bleu", "ブルー", "파랑"},
    {"graduated.setolive", "Olive", "Oliv", "Oliva", "Olive", "オリーブ", "올리브"},
    {"graduated.setcoffee", "Coffee", "Kaffee", "Café", "Café", "コーヒー", "커피"},
    {"graduated.setorange", "Orange", "Orange", "Naranja", "Orange", "オレンジ", "주황"},
};

constexpr ChoiceGroup kGraduatedFiltersSetGroups[] = {
    {"graduated.setblue", kGraduatedSetSize},
    {"graduated.setolive", kGraduatedSetSize},
    {"graduated.setcoffee", kGraduatedSetSize},
    {"graduated.setorange", kGraduatedSetSize},
};
// Index of the Orange set in the groups above; MethodOf gives the tint method from this set's
// first preset on.
constexpr int kTintSet = 3;

// In the order the description shows them.
constexpr ParameterEntry kGraduatedFiltersParameters[] = {
    {.key = "popup",
     .field = &GraduatedFiltersSettings::popup_,
     .text = "GraduatedBlue.slider5",
     .control = Control::kImageChoice,
     .defaultValue = 1,
     .choices = GroupedRowCount(kGraduatedFiltersSetGroups),
     .groups = kGraduatedFiltersSetGroups,
     .imageDigits = 2,
     .firstPicture = 2010},
    GraduatedOpacity<GraduatedFiltersSettings>("GraduatedBlue.slider4", 75),
    GraduatedBlend<GraduatedFiltersSettings>("GraduatedBlue.slider3", 33, 5, 50, false),
    GraduatedShift<GraduatedFiltersSettings>("GraduatedBlue.slider2", 40, 20, 60),
    GraduatedRotation<GraduatedFiltersSettings>("GraduatedBlue.slider1", 90, 260),
    {.key = "advancedColor1", .control = Control::kKeptColour, .defaultColour = {220, 130, 50}},
    GraduatedProtectShadows<GraduatedFiltersSettings>(),
    GraduatedProtectHighlights<GraduatedFiltersSettings>(),
};
constexpr EffectParameters kGraduatedFiltersTable = NumberedTable("Graduated Blue", kGraduatedFiltersParameters);

constexpr EffectChoices kGraduatedFiltersChoices{.integrals = true,
                                                 .margin = 150,
                                                 .changes = ChangeForm::kMirroring,
                                                 .affects = AffectsForm::kAlways,
                                                 .advancedBlock = true};

constexpr ProtectionConstants kGraduatedFiltersProtection{6, 6, 4, 0, 2};

// A stage curve of slope m: never above the identity, then bent up.
void BuildStage(ToneCurve& stage, int32_t slope)
{
    stage.Reset();
    stage.SetLinear(400, slope);
    // The cap has to come before the gamma: applied afterwards, it would also cut away what the
    // gamma lifts above the identity.
    for (int32_t i = 0; i <= 2048; ++i)
        stage.Set(i, std::min(stage[i], i));
    stage.ApplyGamma(150);
    stage.Clamp();
}

}  // namespace

const EffectRegistration kGraduatedFiltersRegistration = {
    "qvr3::GraduatedFilters", &CreateKernelEffect<GraduatedFilters>, kGraduatedFiltersTexts};

GraduatedFilters::GraduatedFilters(IPMHostInterface* host)
    : FrameEffect(host, kGraduatedFiltersChoices, kGraduatedFiltersTable),
      SettingsOf(kGraduatedFiltersTable, ReadTarget())
{
}

// With a title row before each set the four sets start at 1, 6, 11 and 16; on another host they
// start at 0, 4, 8 and 12.
int32_t GraduatedFilters::GroupStart(int j) const { return PresetGroupStart(IsOwnHost(), j, kGraduatedSetSize); }

GraduatedFilters::Method GraduatedFilters::MethodOf(int32_t popup) const
{
    // On the own host this catches the title row 0; elsewhere only a negative value gets here.
    if (popup < GroupStart(0))
        return Method::kNone;
    // Only the start of the Orange set is compared, so a title row between two sets still answers
    // a method: 10 gives kCurves on the own host, and 20, beyond the last preset, gives kTint.
    // PresetOf supplies the values for such rows.
    return popup < GroupStart(kTintSet) ? Method::kCurves : Method::kTint;
}

GraduatedPreset GraduatedFilters::PresetOf(int32_t popup) const
{
    for (int j = 0; j < kGraduatedPresetCount / kGraduatedSetSize; ++j) {
        // On the own host popup 17 lies 1 past the start of set 3 and picks row 13. Popup 5 is 4
        // past set 0 and 1 short of set 1, so it matches no set and falls through to the hundreds.
        const int32_t k = popup - GroupStart(j);
        if (k >= 0 && k < kGraduatedSetSize)
            return kGraduatedPresets[j * kGraduatedSetSize + k];
    }
    return {{100, 100, 100}, {100, 100, 100}};
}

// ---- parameter update -----------------------------------------------------------

int32_t GraduatedFilters::Prepare(UpdateRequest*)
{
    // Only the chosen method's tables are rebuilt. The other method's tables keep their earlier
    // contents, which RunPath does not read while popup_ stays the same.
    GraduatedPreset preset = PresetOf(popup_);
    switch (MethodOf(popup_)) {
    case Method::kNone: break;
    case Method::kCurves: {
        BuildProtectionCurve(protection_, protectShadows_, protectHighlights_, kGraduatedFiltersProtection);
        // Shadow protection raises the slopes twice, by a factor and by an offset. At 30, f is 630
        // and q is 1, so the first Blue preset's a of 60, 80, 100 becomes 63, 85, 106. At 0 the
        // preset values pass unchanged.
        const int32_t f = protectShadows_ + 600, q = protectShadows_ / 20;
        for (int c = 0; c < 3; ++c) {
            // Only the first stage of plane 0 leaves q out.
            BuildStage(first_[c], preset.a[c] * f / 600 + (c == 0 ? 0 : q));
            BuildStage(second_[c], preset.b[c] * f / 600 + q);
        }
        BuildBlendRamp(ramp_, shift_, blend_, kGraduatedFiltersGradient);
        break;
    }
    case Method::kTint: {
        // Each protection is divided before the subtraction, so steps below ten are lost
        // separately: 15 and 9 give 1 - 0 = 1. The result moves all three channels alike; 50 and
        // 20 give 3, which turns an upper value of 15 into 30 x 18 = 540.
        const int32_t e = protectShadows_ / 10 - protectHighlights_ / 10;
        BuildBlendRamp(ramp_, shift_, blend_, kGraduatedTintGradient);
        // The floor of 66 keeps about a third of the weight at the dark and bright ends, so the
        // cast does not vanish there.
        BuildLuminanceBell(bell_, 66);
        // The two lower bands are zero, so the cast sets in only as the ramp rises. Without
        // protection the second Orange preset gives bands of 600, 0, -900 and 450, -300, -1200.
        for (int c = 0; c < 3; ++c)
            BuildTintBands(tint_[c], {0, 0, 30 * (preset.a[c] + e), 30 * (preset.b[c] + e)});
        break;
    }
    }
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

// Blends each channel towards its two-stage curve by the ramp times the
// opacity; above an opacity of 64 the weight passes 2048 and the result
// overshoots the filtered colour, as intended.
struct CurvePixel {
    // The tables belong to the effect and are only borrowed here, so they must stay in place and
    // unchanged while the kernel runs.
    const int32_t* protection;
    const int32_t* ramp;
    const int32_t* first[3];
    const int32_t* second[3];
    int32_t opacity;
    GradientPosition gradient;

    // The gradient draws from a running generator, so skipped pixels have to be counted too;
    // otherwise the positions after them would change.
    void SkipPixels(int64_t n) { gradient.SkipPixels(n); }

    void operator()(const KernelPixel<0>& p, int32_t o[3])
    {
        // An opacity of 64 passes the ramp weight through. At the default 75 a full weight of 2047
        // becomes 2398, which makes v -350.
        const int32_t u = (ramp[gradient.Next(p.x, p.y)] * opacity) >> 6;
        const int32_t v = 2048 - u;
        for (int c = 0; c < 3; ++c) {
            const int32_t w = p.source[c];
            // The first mix, of the source with its first-stage value, only serves as the index
            // into the second stage. With a negative v that index can drop below 0: at opacity
            // 100, u = 3198 and v = -1150, so a source of 1875 with a first-stage value of 300
            // reads entry -584.
            const int32_t x = second[c][(u * first[c][protection[w]] + v * w) / 2048];
            // The second stage is mixed with the original source, not with the first mix. The sum
            // may leave 0..2047; the written sample is clipped.
            o[c] = (v * w + u * x) / 2048;
        }
    }
};

// Adds a cast that follows the luminance bell and the tint at the ramp.
struct TintPixel {
    const int32_t* ramp;
    const int32_t* bell;
    const int32_t* tint[3];
    int32_t opacity;
    GradientPosition gradient;

    void SkipPixels(int64_t n) { gradient.SkipPixels(n); }

    void operator()(const KernelPixel<0>& p, int32_t o[3])
    {
        // The ramp's weight is itself the index into the tint curves, so the opacity scales the
        // strength of the cast and not its place in the bands.
        const int32_t t = ramp[gradient.Next(p.x, p.y)];
        const int32_t l = bell[(p.source[0] + p.source[1] + p.source[2]) / 3];
        // Each division truncates before the next step. Mid grey 1024 has a bell weight of 199;
        // with a tint of 450 that is 447, and an opacity of 75 leaves 447 x 75 / 80 = 419, giving
        // 1443.
        for (int c = 0; c < 3; ++c)
            o[c] = p.source[c] + l * tint[c][t] / 200 * opacity / 80;
    }
};

// A value before the first preset (the title row) selects no filter: the
// source goes through unchanged rather than leaving the destination as it was.
struct SourcePixel {
    void operator()(const KernelPixel<0>& p, int32_t o[3]) const
    {
        for (int c = 0; c < 3; ++c)
            o[c] = p.source[c];
    }
};

}  // namespace

int32_t GraduatedFilters::RunPath(int32_t path, ProcessRequest* request)
{
    // A failed check or an empty area ends here, before any kernel is set up.
    const KernelPass pass = CheckKernelPass(request);
    if (pass.result != kEffectOk || pass.empty)
        return pass.result;
    const IPMHostInterface* host = Host().GetHost();
    switch (MethodOf(popup_)) {
    case Method::kCurves: {
        // The gradient constants must be the ones Prepare gave BuildBlendRamp for the same method,
        // because the position indexes that ramp. The gradient depends on the source and the
        // rectangle, so it is made anew for each request.
        const CurvePixel pixel{protection_.Table(),
                               ramp_.Table(),
                               {first_[0].Table(), first_[1].Table(), first_[2].Table()},
                               {second_[0].Table(), second_[1].Table(), second_[2].Table()},
                               opacity_,
                               GradientPosition(kGraduatedFiltersGradient, rotation_, *request->source, request->rect)};
        return DispatchBufferedKernel<0>(path, pass, host, *request, {}, pixel);
    }
    case Method::kTint: {
        const TintPixel pixel{ramp_.Table(),
                              bell_.Table(),
                              {tint_[0].Table(), tint_[1].Table(), tint_[2].Table()},
                              opacity_,
                              GradientPosition(kGraduatedTintGradient, rotation_, *request->source, request->rect)};
        return DispatchBufferedKernel<0>(path, pass, host, *request, {}, pixel);
    }
    case Method::kNone: break;
    }
    // Even the plain copy runs through the 11-bit kernel, so a 16-bit sample loses its lowest five
    // bits.
    return DispatchBufferedKernel<0>(path, pass, host, *request, {}, SourcePixel{});
}

}  // namespace qvr3
