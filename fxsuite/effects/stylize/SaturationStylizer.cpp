/*
 * Recolours each pixel from its own three samples, in one of two ways chosen by the page setting.
 * One parameter table ties the stored keys to the settings fields, and the constructor hands it to
 * both bases, so RunPath works from plain fields. RunPath chooses the pixel functor for the page
 * and style once per request, copies the settings into it and passes it to DispatchKernel. The
 * functors change nothing but their output, which may leave the sample range; clamping comes after
 * them.
 */
#include "SaturationStylizer.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/StylePages.h"

#include <cstdlib>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

// Each row holds a key and its text in English, German, Spanish, French, Japanese and Korean. The
// page entry below names only the stem "SaturationStylizer.Option"; the rows for its two choices
// end in 1 and 2.
constexpr BuiltinText kSaturationStylizerTexts[] = {
    {"SaturationStylizer.Option1", "Remove Brightness", "Helligkeit entfernen", "Eliminar brillo",
     "Supprimer la luminosité", "明るさを除去", "밝기 제거"},
    {"SaturationStylizer.Option2", "Saturation to Brightness", "Sättigung zu Helligkeit", "Saturación a brillo",
     "Saturation en luminosité", "彩度を明るさに", "채도를 밝기로"},
    {"RemoveBrightness.slider1", "Brightness", "Helligkeit", "Brillo", "Luminosité", "明るさ", "밝기"},
    {"RemoveBrightness.slider2", "Saturation", "Sättigung", "Saturación", "Saturation", "彩度", "채도"},
    {"RemoveBrightness.slider3", "Style", "Stil", "Estilo", "Style", "スタイル", "스타일"},
    {"SaturationToBrightness.slider1", "Nudge Colors", "Farben verschieben", "Desplazar colores",
     "Décaler les couleurs", "色をずらす", "색상 이동"},
    {"SaturationToBrightness.slider2", "Saturation", "Sättigung", "Saturación", "Saturation", "彩度", "채도"},
    {"SaturationToBrightness.slider3", "Brightness", "Helligkeit", "Brillo", "Luminosité", "明るさ", "밝기"},
};

// The page and the style are choices, taken as they come.
constexpr ParameterEntry kSaturationStylizerParameters[] = {
    {.key = kStylePageKey,
     .field = &SaturationStylizerSettings::page_,
     .text = "SaturationStylizer.Option",
     .control = Control::kPages,
     .choices = SaturationStylizer::kPageCount,
     .title = "Select Style",
     .itemName = "stylepopup",
     .place = 1},
    // Remove Brightness
    {.key = "popup",
     .field = &SaturationStylizerSettings::style_,
     .text = "RemoveBrightness.slider3",
     .control = Control::kImageChoice,
     .page = 1,
     .choices = SaturationStylizer::kStyleCount,
     .firstPicture = 2700,
     .place = 7},
    {.key = "slider2valRB",
     .field = &SaturationStylizerSettings::saturationRB_,
     .text = "RemoveBrightness.slider2",
     .minimum = 0,
     .maximum = 200,
     .minProposed = 40,
     .maxProposed = 160,
     .defaultValue = 100,
     .page = 1,
     .place = 3},
    {.key = "slider1valRB",
     .field = &SaturationStylizerSettings::brightnessRB_,
     .text = "RemoveBrightness.slider1",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 20,
     .maxProposed = 80,
     .defaultValue = 50,
     .page = 1,
     .place = 2},
    // Saturation to Brightness
    {.key = "slider3valSB",
     .field = &SaturationStylizerSettings::brightnessSB_,
     .text = "SaturationToBrightness.slider3",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 5,
     .maxProposed = 50,
     .defaultValue = 20,
     .page = 2,
     .place = 6},
    {.key = "slider2valSB",
     .field = &SaturationStylizerSettings::saturationSB_,
     .text = "SaturationToBrightness.slider2",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 20,
     .maxProposed = 80,
     .defaultValue = 50,
     .page = 2,
     .place = 5},
    {.key = "slider1valSB",
     .field = &SaturationStylizerSettings::nudgeSB_,
     .text = "SaturationToBrightness.slider1",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 20,
     .maxProposed = 80,
     .defaultValue = 50,
     .page = 2,
     .place = 4},
};
// The entries carry their own places, 1 to 7 without repeats, and these differ from the array's
// order: the style is the second entry but has place 7.
constexpr EffectParameters kSaturationStylizerTable =
    PlacedTable("Saturation Stylizer", kSaturationStylizerParameters, "popup");

// Frame choices: no Advanced block; no margin; the base AffectsResult and
// ParameterChanged.
constexpr bool kSaturationStylizerIntegrals = false;

}  // namespace

const EffectRegistration kSaturationStylizerRegistration = {
    "qvr3::SaturationStylizer", &CreateKernelEffect<SaturationStylizer>, kSaturationStylizerTexts};

SaturationStylizer::SaturationStylizer(IPMHostInterface* host)
    : KernelEffect(host, kSaturationStylizerIntegrals, kSaturationStylizerTable),
      SettingsOf(kSaturationStylizerTable, ReadTarget())
{
}

// ---- kernel ---------------------------------------------------------------------

namespace {

// Remove Brightness: every pixel on the flat level, its differences from
// its grey (plane 1 counted twice) scaled and placed by the style. Later
// outputs of a style may start from earlier ones as computed, before any
// clamp.
template <int Style>
struct RemoveBrightnessPixel {
    // 0..2000 in working units, of which an 8-bit sample step takes 8: brightness 50 gives 1000,
    // which comes out as 125.
    int32_t level;       // 20 x brightness
    int32_t saturation;  // 0..200

    // The division truncates toward zero, so opposite differences move equally far from the level.
    int32_t F(int32_t t) const { return level + t * saturation / 100; }

    void operator()(int32_t s0, int32_t s1, int32_t s2, int32_t o[3]) const
    {
        const int32_t l = (s0 + 2 * s1 + s2) >> 2;
        const int32_t d0 = s0 - l, d1 = s1 - l, d2 = s2 - l;
        if constexpr (Style == 0) {
            o[0] = F(d0), o[1] = F(d1), o[2] = F(d2);
        } else if constexpr (Style == 1) {
            // The comma operator fixes the order, so o[1] is ready when o[2] reads it. The grey is
            // subtracted from it again, not the level. At level 1000 and saturation 100, the 8-bit
            // pixel 200, 100, 50 is 1600, 800, 400 with grey 900, and gives 1700, 500 and F(500 -
            // 900) = 600, or 212, 62, 75.
            o[0] = F(d0), o[1] = F(d2), o[2] = F(o[1] - l);
        } else if constexpr (Style == 2) {
            o[0] = F(d0), o[1] = F(d1), o[2] = F(-d2);
        } else if constexpr (Style == 3) {
            o[0] = F(d1), o[1] = F(o[0] - l), o[2] = F(-d2);
        } else if constexpr (Style == 4) {
            o[0] = F(d2), o[1] = F(l - o[0]), o[2] = F(o[1] - l);
        } else {
            o[0] = F(-d0), o[1] = F(d2), o[2] = F(o[1] - l);
        }
    }
};

// Saturation to Brightness: the channels nudged against each other, then
// the sum of their differences from the grey (plane 0 counted twice) as
// the level, the scaled differences added.
struct SaturationToBrightnessPixel {
    int32_t k[3];        // the nudge offsets
    int32_t brightness;  // 0..100
    int32_t saturation;  // 0..100

    void operator()(int32_t s0, int32_t s1, int32_t s2, int32_t o[3]) const
    {
        const int32_t a[3] = {s0 + k[0], s1 + k[1], s2 + k[2]};
        const int32_t l = (2 * a[0] + a[1] + a[2]) >> 2;
        const int32_t d[3] = {a[0] - l, a[1] - l, a[2] - l};
        // Brightness 20 takes the sum as it is, and saturation 50 doubles the differences.
        // Unnudged 1600, 800, 400 has grey 1100 and differences 500, -300, -700, so the level is
        // 1500 and the results are 2500, 900 and 100. An unnudged grey has no differences and
        // turns black.
        const int32_t level = (std::abs(d[0]) + std::abs(d[1]) + std::abs(d[2])) * brightness / 20;
        for (int c = 0; c < 3; ++c)
            o[c] = level + d[c] * saturation / 25;
    }
};

template <int Style>
int32_t RunStyle(int32_t path, const IPMHostInterface* host, ProcessRequest* request, int32_t level, int32_t saturation)
{
    return DispatchKernel(path, host, request, RemoveBrightnessPixel<Style>{level, saturation});
}

}  // namespace

int32_t SaturationStylizer::RunPath(int32_t path, ProcessRequest* request)
{
    const IPMHostInterface* host = Host().GetHost();
    // page_ counts from 0 but .page in the table from 1, so this is the page of the entries marked
    // 2.
    if (page_ == 1) {
        const int32_t n = nudgeSB_;
        // Nudge 50 shifts nothing; 100 gives offsets 166, 125 and -291, and 0 gives their
        // negatives. Planes 0 and 1 move against plane 2, so even a grey gains differences and no
        // longer turns black.
        const SaturationToBrightnessPixel pixel{
            {(n - 50) * 40 / 12, (n - 50) * 30 / 12, (50 - n) * 70 / 12}, brightnessSB_, saturationSB_};
        return DispatchKernel(path, host, request, pixel);
    }
    // Page 1 has already returned, so only page 0 goes on to the styles; other values, negative
    // ones included, run no pixel functor.
    if (!PageOffered(page_, kPageCount))
        return RunNoPage(request);
    const int32_t level = 20 * brightnessRB_;
    // The style becomes a template argument here, so its branches are settled at compile time and
    // not tested for each pixel.
    switch (style_) {
    case 0: return RunStyle<0>(path, host, request, level, saturationRB_);
    case 1: return RunStyle<1>(path, host, request, level, saturationRB_);
    case 2: return RunStyle<2>(path, host, request, level, saturationRB_);
    case 3: return RunStyle<3>(path, host, request, level, saturationRB_);
    case 4: return RunStyle<4>(path, host, request, level, saturationRB_);
    default: return RunStyle<5>(path, host, request, level, saturationRB_);
    }
}

}  // namespace qvr3
