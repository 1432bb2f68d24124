/*
 * Lays a bright veil over the image by mixing each channel with a fog value. Prepare turns the two
 * protection settings into a curve at update time. RunPath then resolves the method, makes a
 * blurred copy if that method needs one, and hands a small pixel functor to the shared kernel
 * dispatch. The functor reads the curve through its table, so an update has to come before a
 * render.
 */
#include "Fog.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/KernelDither.h"
#include "effects/frame/WorkingBuffer.h"

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kFogTexts[] = {
    {"Fog.slider1", "Intensity", "Intensität", "Intensidad", "Intensité", "強度", "강도"},
    {"Fog.slider2", "Method", "Methode", "Método", "Méthode", "方法", "방법"},
};

// In the order the description shows them.
constexpr ParameterEntry kFogParameters[] = {
    {.key = "popup",
     .field = &FogSettings::method_,
     .text = "Fog.slider2",
     .control = Control::kImageChoice,
     .choices = kFogMethodCount,
     .firstPicture = 3700},
    PercentSlider("slider1val", "Fog.slider1", 50, &FogSettings::intensity_, 30, 70),
    ProtectShadows(0, &FogSettings::protectShadows_),
    ProtectHighlights(0, &FogSettings::protectHighlights_),
};
// A failed read answers the highlights' read.
constexpr EffectParameters kFogTable = NumberedTable("Fog", kFogParameters, "slider2adv");

constexpr EffectChoices kFogChoices{.integrals = true,
                                    .margin = 150,
                                    .changes = ChangeForm::kMirroring,
                                    .affects = AffectsForm::kBase,
                                    .advancedBlock = true};

}  // namespace

const EffectRegistration kFogRegistration = {"qvr3::Fog", &CreateKernelEffect<Fog>, kFogTexts};

// Bases are built in the order the class declares them, so FrameEffect is complete before
// ReadTarget() is evaluated for SettingsOf.
Fog::Fog(IPMHostInterface* host) : FrameEffect(host, kFogChoices, kFogTable), SettingsOf(kFogTable, ReadTarget()) {}

// ---- parameter update -----------------------------------------------------------

int32_t Fog::Prepare(UpdateRequest*)
{
    BuildProtectionCurve(protection_, protectShadows_, protectHighlights_, kFogProtection);
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

// The fog's weight a of 2048 against the source's.
struct FogPixel {
    const int32_t* protection;
    int32_t level;
    int32_t a;  // 0..2048
    fxcommon::StandardRandom dither;

    // Keeps the generator in step when pixels are passed over: skipping 10 pixels discards 20
    // steps.
    void SkipPixels(int64_t n) { dither.Discard(2 * static_cast<uint64_t>(n)); }

    void operator()(const KernelPixel<1>& p, int32_t o[3])
    {
        // Two steps a pixel; the channels share one draw.
        const int32_t d = (dither.NextTwo() % 50) * 2 - 50;
        for (int k = 0; k < 3; ++k) {
            // Not clamped: up to 2594, only the mix is.
            const int32_t f = protection[p.buffer[0][k]] / 2 + d + level;
            // With f = 1510, source 1000 and a = 1024 this gives 1255. At a = 0 the source comes
            // back exactly.
            o[k] = (f * a + p.source[k] * (2048 - a)) / 2048;
        }
    }
};

// The flat veil: no blur and no dither.
struct FlatFogPixel {
    int32_t a;

    void operator()(const KernelPixel<0>& p, int32_t o[3]) const
    {
        for (int k = 0; k < 3; ++k)
            o[k] = (kFlatFog * a + p.source[k] * (2048 - a)) / 2048;
    }
};

}  // namespace

int32_t Fog::RunPath(int32_t path, ProcessRequest* request)
{
    const KernelPass pass = CheckKernelPass(request);
    if (pass.result != kEffectOk || pass.empty)
        return pass.result;
    const FogMethod method = FogMethodOf(method_);
    // Maps percent to 0..2048, rounding down: 50 gives 1024, 63 gives 1290, 100 gives 2048.
    const int32_t a = intensity_ * 2048 / 100;
    const IPMHostInterface* host = Host().GetHost();
    // The flat veil reads no blurred copy, so none is made.
    if (method.flat)
        return DispatchBufferedKernel<0>(path, pass, host, *request, {}, FlatFogPixel{a});
    // Has to outlive the dispatch below, which reads its image for every pixel.
    WorkingBuffer blurred(Host());
    // A failure returns here, before any destination pixel is written.
    if (const int32_t result = blurred.MakeBoxBlurred(request->source, request->rect, method.radius, request->scale))
        return result;
    // The dither starts from the rectangle's origin, so the same image cut into other rectangles
    // gets other noise.
    const FogPixel pixel{protection_.Table(), method.level, a, KernelDither(request->rect)};
    return DispatchBufferedKernel<1>(path, pass, host, *request, {blurred.Image()}, pixel);
}

}  // namespace qvr3
