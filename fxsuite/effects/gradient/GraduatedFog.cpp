/*
 * Lays a fog value over the source with a weight that follows the gradient position. Prepare
 * builds the protection curve and the blend ramp from the settings; RunPath resolves the fog
 * method, makes a blurred copy where the method needs one, and passes both tables to the kernel.
 * There the position picks a ramp weight, the opacity scales it, and the protected fog value is
 * mixed in.
 */
#include "GraduatedFog.h"

#include "GradientPosition.h"
#include "effects/frame/EffectKernel.h"
#include "effects/frame/WorkingBuffer.h"

#include <algorithm>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kGraduatedFogTexts[] = {
    {"GraduatedFog.slider1", "Rotation", "Drehung", "Rotación", "Rotation", "回転", "회전"},
    {"GraduatedFog.slider2", "Vertical Shift", "Vertikale Verschiebung", "Desplazamiento vertical", "Décalage vertical",
     "垂直方向のシフト", "수직 이동"},
    {"GraduatedFog.slider3", "Blend", "Übergang", "Fusión", "Fondu", "ブレンド", "블렌드"},
    {"GraduatedFog.slider4", "Opacity", "Deckkraft", "Opacidad", "Opacité", "不透明度", "불투명도"},
    {"GraduatedFog.slider5", "Fog Method", "Nebelmethode", "Método de niebla", "Méthode de brouillard", "霧の方法",
     "안개 방법"},
};

// In the order the description shows them.
constexpr ParameterEntry kGraduatedFogParameters[] = {
    {.key = "popup",
     .field = &GraduatedFogSettings::method_,
     .text = "GraduatedFog.slider5",
     .control = Control::kImageChoice,
     .choices = kFogMethodCount,
     .firstPicture = 1800},
    GraduatedOpacity<GraduatedFogSettings>("GraduatedFog.slider4", 80),
    GraduatedBlend<GraduatedFogSettings>("GraduatedFog.slider3", 25, 5, 50),
    GraduatedShift<GraduatedFogSettings>("GraduatedFog.slider2", 50, 20, 60),
    GraduatedRotation<GraduatedFogSettings>("GraduatedFog.slider1", 90, 260),
    GraduatedProtectShadows<GraduatedFogSettings>(),
    GraduatedProtectHighlights<GraduatedFogSettings>(),
};
// A failed read answers the highlights' read.
constexpr EffectParameters kGraduatedFogTable = NumberedTable("Graduated Fog", kGraduatedFogParameters, "slider2adv");

constexpr EffectChoices kGraduatedFogChoices{.integrals = true,
                                             .margin = 150,
                                             .changes = ChangeForm::kMirroring,
                                             .affects = AffectsForm::kBase,
                                             .advancedBlock = true};

}  // namespace

const EffectRegistration kGraduatedFogRegistration = {"qvr3::GraduatedFog", &CreateKernelEffect<GraduatedFog>,
                                                      kGraduatedFogTexts};

GraduatedFog::GraduatedFog(IPMHostInterface* host)
    : FrameEffect(host, kGraduatedFogChoices, kGraduatedFogTable), SettingsOf(kGraduatedFogTable, ReadTarget())
{
}

// ---- parameter update -----------------------------------------------------------

int32_t GraduatedFog::Prepare(UpdateRequest*)
{
    // Only the protections, shift and blend are baked into tables. Method, opacity and rotation
    // are read in RunPath.
    BuildProtectionCurve(protection_, protectShadows_, protectHighlights_, kFogProtection);
    BuildBlendRamp(ramp_, shift_, blend_, kGraduatedFogGradient);
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

// The fog dither's range from the scale: d = 2 (draw % k - k2).
struct FogDither {
    // With draws from 0 up, d runs in steps of 2 from -2 x k2 to 2 x (k - 1 - k2).
    int32_t k, k2;
};
FogDither FogDitherOf(double scale)
{
    // 2.0 first, so a scale that is no number gives 2.
    const double m = std::min(scale, 100.0);
    // The floor of 2 keeps the modulus from being zero, and the cap of 100 limits k to 50 and k2
    // to 25, so d stays within -50..48. At a scale of 10 the values are 5 and 2, and d runs from
    // -4 to 4.
    return {static_cast<int32_t>(std::max(2.0, m * 0.5)), static_cast<int32_t>(std::max(2.0, m * 0.25))};
}

// With Buffers 0 the flat veil, which reads no blurred copy. The gradient
// draws three steps a pixel for every method: the second feeds the fog
// dither, the third the position.
template <int Buffers>
struct GraduatedFogPixel {
    const int32_t* protection;
    const int32_t* ramp;  // position 0..2048 to weight 0..2047
    int32_t level;
    FogDither dither;
    int32_t opacity;  // 0..100
    GradientPosition gradient;

    void SkipPixels(int64_t n) { gradient.SkipPixels(n); }

    void operator()(const KernelPixel<Buffers>& p, int32_t o[3])
    {
        // Next has to come before SharedDraw, which hands out the draw made during this pixel's
        // step.
        const int32_t pos = gradient.Next(p.x, p.y);
        const int32_t d = 2 * (gradient.SharedDraw() % dither.k - dither.k2);
        // A full weight of 2047 at opacity 80 becomes 1637.
        const int32_t w = ramp[pos] * opacity / 100;
        for (int k = 0; k < 3; ++k) {
            // Within 950..2594 at any scale: inside the curve's entries.
            int32_t e = kFlatFog;
            // Halving leaves 0..1023 of the copy. The lowest sum is 0 - 50 + 1000 = 950, the
            // highest 1023 + 48 + 1523 = 2594; a higher level or a wider dither would move these
            // bounds.
            if constexpr (Buffers > 0)
                e = p.buffer[0][k] / 2 + d + level;
            // The weights add up to 2048 and w is at most 2047, so a trace of the source remains.
            // With w = 1637, the flat 2000 unprotected over black gives 1598.
            o[k] = (w * protection[e] + p.source[k] * (2048 - w)) / 2048;
        }
    }
};

}  // namespace

int32_t GraduatedFog::RunPath(int32_t path, ProcessRequest* request)
{
    const KernelPass pass = CheckKernelPass(request);
    if (pass.result != kEffectOk || pass.empty)
        return pass.result;
    const FogMethod method = FogMethodOf(method_);
    // The dither depends on the request's scale, so it cannot be prepared together with the
    // tables.
    const FogDither dither = FogDitherOf(request->scale);
    const IPMHostInterface* host = Host().GetHost();
    GradientPosition gradient(kGraduatedFogGradient, rotation_, *request->source, request->rect);
    // The flat veil returns before any blur is made, so it needs no working buffer; its level of 0
    // is not read.
    if (method.flat) {
        const GraduatedFogPixel<0> pixel{protection_.Table(), ramp_.Table(), 0, dither, opacity_, gradient};
        return DispatchBufferedKernel<0>(path, pass, host, *request, {}, pixel);
    }
    // Declared at function scope because the kernel reads its image until the dispatch below has
    // returned.
    WorkingBuffer blurred(Host());
    // A failed blur returns its code before the destination is touched.
    if (const int32_t result = blurred.MakeBoxBlurred(request->source, request->rect, method.radius, request->scale))
        return result;
    const GraduatedFogPixel<1> pixel{protection_.Table(), ramp_.Table(), method.level, dither, opacity_, gradient};
    return DispatchBufferedKernel<1>(path, pass, host, *request, {blurred.Image()}, pixel);
}

}  // namespace qvr3
