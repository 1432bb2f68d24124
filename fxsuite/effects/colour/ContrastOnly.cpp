/*
 * Adjusts tones by looking up a pixel's luminance in one table and adding its colour differences
 * back around the result. Prepare builds the table from the slider values; RunPath passes it, with
 * a saturation percentage, to a per-pixel functor that DispatchKernel applies. Prepare has to come
 * first, and because it rescales the slider fields in place, it needs freshly read values whenever
 * it runs.
 */
#include "ContrastOnly.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/ParameterSnapshot.h"

#include <algorithm>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kContrastOnlyTexts[] = {
    {"ContrastOnly.slider1", "Contrast", "Kontrast", "Contraste", "Contraste", "コントラスト", "대비"},
    {"ContrastOnly.slider2", "Brightness", "Helligkeit", "Brillo", "Luminosité", "明るさ", "밝기"},
    {"ContrastOnly.slider3", "Saturation", "Sättigung", "Saturación", "Saturation", "彩度", "채도"},
};

// The defaults are not neutral: contrast and brightness at 50 give 150 % and an offset of +300.
// All sliders at 0 leave the tones unchanged.
constexpr ParameterEntry kContrastOnlyParameters[] = {
    {.key = "slider2val",
     .field = &ContrastOnlySettings::brightness_,
     .text = "ContrastOnly.slider2",
     .minimum = -100,
     .maximum = 100,
     .minProposed = 25,
     .maxProposed = 70,
     .defaultValue = 50},
    {.key = "slider1val",
     .field = &ContrastOnlySettings::contrast_,
     .text = "ContrastOnly.slider1",
     .minimum = -100,
     .maximum = 100,
     .minProposed = 25,
     .maxProposed = 70,
     .defaultValue = 50},
    {.key = "slider3val",
     .field = &ContrastOnlySettings::saturation_,
     .text = "ContrastOnly.slider3",
     .minimum = -100,
     .maximum = 100,
     .minProposed = 25,
     .maxProposed = 70,
     .defaultValue = 0},
    ProtectShadows(0, &ContrastOnlySettings::protectShadows_),
    ProtectHighlights(0, &ContrastOnlySettings::protectHighlights_),
};
constexpr EffectParameters kContrastOnlyTable{"Contrast Only", kContrastOnlyParameters};

}  // namespace

const EffectRegistration kContrastOnlyRegistration = {"qvr3::ContrastOnly", &CreateKernelEffect<ContrastOnly>,
                                                      kContrastOnlyTexts};

ContrastOnly::ContrastOnly(IPMHostInterface* host)
    : KernelEffect(host, true, kContrastOnlyTable), SettingsOf(ReadTarget())
{
}

// ---- parameter update -----------------------------------------------------------

int32_t ContrastOnly::Prepare(UpdateRequest*)
{
    // The sliders' -100..100 as 0..100.
    contrast_ = (contrast_ + 100) / 2;
    brightness_ = (brightness_ + 100) / 2;
    saturation_ = (saturation_ + 100) / 2;

    // Slope 1 up to 150 %, 2 up to 200 %, 4 above.
    int32_t factor = 2 * contrast_;
    if (factor > 150)
        factor = 2 * factor - 150;
    // This tests the factor already stretched above, so the slopes multiply: slider 100 gives 200,
    // then 250, then 300.
    if (factor > 200)
        factor = 2 * factor - 200;

    luminance_.Reset();
    // The offset precedes the scaling, so contrast magnifies it too: at the defaults level 920
    // becomes 1220, then 1318.
    luminance_.AddOffset(6 * (2 * brightness_ - 100));
    luminance_.ScaleAroundPivot(1024, factor);
    luminance_.Clamp();
    luminance_.SmoothDown(4 * protectHighlights_);
    luminance_.SmoothUp(4 * protectShadows_);
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

struct ContrastOnlyPixel {
    const int32_t* luminance;
    int32_t saturation;  // percent, 0..200

    void operator()(int32_t r, int32_t g, int32_t b, int32_t o[3]) const
    {
        const int32_t l = (r + 2 * g + b) / 4;
        // As a weighted mean, l cannot exceed the largest channel, which keeps the index inside
        // the table for channels in the working range.
        const int32_t y = luminance[l];
        o[0] = y + (r - l) * saturation / 100;
        o[1] = y + (g - l) * saturation / 100;
        o[2] = y + (b - l) * saturation / 100;
    }
};

}  // namespace

int32_t ContrastOnly::RunPath(int32_t path, ProcessRequest* request)
{
    // The functor borrows the table, so luminance_ must not be rebuilt while the kernel runs.
    // Slider 0 is held as 50 and doubles to 100 %, which keeps the colour distances.
    const ContrastOnlyPixel pixel{luminance_.Table(), 2 * saturation_};
    return DispatchKernel(path, Host().GetHost(), request, pixel);
}

}  // namespace qvr3
