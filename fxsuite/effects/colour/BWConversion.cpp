/*
 * Turns a colour pixel into one grey in two stages. Prepare picks the chosen page and rebuilds two
 * lookup tables from settings_, the protection curve and the tone curve. RunPath takes that page's
 * hue and strength, works out three channel weights and hands DispatchKernel a small pixel functor
 * that borrows both tables. Curves and weights come from the same settings_, so Prepare has to run
 * after a change and before the next RunPath. With a page outside 0..2 Prepare leaves the curves
 * alone and RunPath passes pixels through.
 */
#include "BWConversion.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/ParameterSnapshot.h"
#include "effects/frame/ProtectionCurve.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

// The ids are what the .text fields below refer to, and their numbers do not follow the value
// keys: on the first page slider2 is the label of slider4val (contrast), while slider2val uses
// strengthslider. The page entry names the bare "BWConversion.option"; the texts here carry the
// numbers 1 to 3, one for each choice.
constexpr BuiltinText kBWConversionTexts[] = {
    {"BWConversion.option1", "B/W Conversion", "S/W-Konvertierung", "Conversión B/N", "Conversion N&B", "白黒変換",
     "흑백 변환"},
    {"BWConversion.option2", "Tonal Enhancer", "Tonwertverstärker", "Potenciador tonal", "Amplificateur tonal",
     "トーン強調", "톤 강조"},
    {"BWConversion.option3", "Dynamic Contrast", "Dynamischer Kontrast", "Contraste dinámico", "Contraste dynamique",
     "ダイナミックコントラスト", "다이내믹 대비"},
    {"BWConversion.slider1", "Filter Color", "Filterfarbe", "Color del filtro", "Couleur du filtre", "フィルターカラー",
     "필터 색상"},
    {"BWConversion.strengthslider", "Strength", "Stärke", "Intensidad", "Intensité", "強さ", "강도"},
    {"BWConversion.slider3", "Brightness", "Helligkeit", "Brillo", "Luminosité", "明るさ", "밝기"},
    {"BWConversion.slider2", "Contrast", "Kontrast", "Contraste", "Contraste", "コントラスト", "대비"},
    {"BWConversionTonalEnhance.slider1", "Filter Color", "Filterfarbe", "Color del filtro", "Couleur du filtre",
     "フィルターカラー", "필터 색상"},
    {"BWConversionTonalEnhance.strengthslider", "Strength", "Stärke", "Intensidad", "Intensité", "強さ", "강도"},
    {"BWConversionTonalEnhance.slider3", "Brightness", "Helligkeit", "Brillo", "Luminosité", "明るさ", "밝기"},
    {"BWConversionTonalEnhance.slider4", "Method", "Methode", "Método", "Méthode", "方法", "방법"},
    {"BWConversionDynamicContrast.slider1", "Filter Color", "Filterfarbe", "Color del filtro", "Couleur du filtre",
     "フィルターカラー", "필터 색상"},
    {"BWConversionDynamicContrast.strengthslider", "Strength", "Stärke", "Intensidad", "Intensité", "強さ", "강도"},
    {"BWConversionDynamicContrast.slider3", "Brightness", "Helligkeit", "Brillo", "Luminosité", "明るさ", "밝기"},
    {"BWConversionDynamicContrast.slider4", "Contrast Enhancer", "Kontrastverstärker", "Potenciador de contraste",
     "Amplificateur de contraste", "コントラスト強調", "대비 강조"},
};

// Binds one slot of the settings_ array to a table entry at compile time, so a parameter's place
// is fixed by its enumerator and not by its position in the table.
template <int Index>
constexpr Field BWConversionSlot = Field::Element<&BWConversionSettings::settings_, Index>();

// The page and the method are choices, not amounts: they are taken as they
// come.
constexpr ParameterEntry kBWConversionParameters[] = {
    {.key = "QVRTab",
     .field = BWConversionSlot<BWConversionSettings::kPage>,
     .text = "BWConversion.option",
     .control = Control::kPages,
     .choices = 3,
     .title = "Select Style",
     .itemName = "stylepopup"},
    // B/W Conversion
    {.key = "slider1val",
     .field = BWConversionSlot<BWConversionSettings::kFilterColour>,
     .text = "BWConversion.slider1",
     .minimum = 0,
     .maximum = 360,
     .defaultValue = 60,
     .unit = "°",
     .look = Look::kSpectrum,
     .page = 1},
    {.key = "slider2val",
     .field = BWConversionSlot<BWConversionSettings::kStrength>,
     .text = "BWConversion.strengthslider",
     .minimum = 0,
     .maximum = 200,
     .minProposed = 60,
     .maxProposed = 140,
     .defaultValue = 100,
     .page = 1},
    {.key = "slider3val",
     .field = BWConversionSlot<BWConversionSettings::kBrightness>,
     .text = "BWConversion.slider3",
     .minimum = -100,
     .maximum = 100,
     .defaultValue = 0,
     .look = Look::kGreyGradient,
     .page = 1},
    {.key = "slider4val",
     .field = BWConversionSlot<BWConversionSettings::kContrast>,
     .text = "BWConversion.slider2",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 30,
     .maxProposed = 70,
     .defaultValue = 30,
     .page = 1},
    // Tonal Enhancer
    {.key = "slider1valTE",
     .field = BWConversionSlot<BWConversionSettings::kFilterColourTE>,
     .text = "BWConversionTonalEnhance.slider1",
     .minimum = 0,
     .maximum = 360,
     .defaultValue = 60,
     .unit = "°",
     .look = Look::kSpectrum,
     .page = 2},
    {.key = "slider2valTE",
     .field = BWConversionSlot<BWConversionSettings::kStrengthTE>,
     .text = "BWConversionTonalEnhance.strengthslider",
     .minimum = 0,
     .maximum = 200,
     .minProposed = 60,
     .maxProposed = 140,
     .defaultValue = 100,
     .page = 2},
    {.key = "slider3valTE",
     .field = BWConversionSlot<BWConversionSettings::kBrightnessTE>,
     .text = "BWConversionTonalEnhance.slider3",
     .minimum = -100,
     .maximum = 100,
     .defaultValue = 0,
     .look = Look::kGreyGradient,
     .page = 2},
    {.key = "popupTE",
     .field = BWConversionSlot<BWConversionSettings::kMethodTE>,
     .text = "BWConversionTonalEnhance.slider4",
     .control = Control::kImageChoice,
     .page = 2,
     .choices = BWConversion::kThumbnailCount,
     .title = "Select Colorset",
     .firstPicture = 1500},
    // Dynamic Contrast
    {.key = "slider1valDC",
     .field = BWConversionSlot<BWConversionSettings::kFilterColourDC>,
     .text = "BWConversionDynamicContrast.slider1",
     .minimum = 0,
     .maximum = 360,
     .defaultValue = 60,
     .unit = "°",
     .look = Look::kSpectrum,
     .page = 3},
    {.key = "slider2valDC",
     .field = BWConversionSlot<BWConversionSettings::kStrengthDC>,
     .text = "BWConversionDynamicContrast.strengthslider",
     .minimum = 0,
     .maximum = 200,
     .minProposed = 60,
     .maxProposed = 140,
     .defaultValue = 100,
     .page = 3},
    {.key = "slider3valDC",
     .field = BWConversionSlot<BWConversionSettings::kBrightnessDC>,
     .text = "BWConversionDynamicContrast.slider3",
     .minimum = -100,
     .maximum = 100,
     .defaultValue = 0,
     .look = Look::kGreyGradient,
     .page = 3},
    {.key = "slider4valDC",
     .field = BWConversionSlot<BWConversionSettings::kEnhancerDC>,
     .text = "BWConversionDynamicContrast.slider4",
     .minimum = 0,
     .maximum = 100,
     .defaultValue = 25,
     .page = 3},
    ProtectShadows(0, BWConversionSlot<BWConversionSettings::kProtectShadows>),
    ProtectHighlights(0, BWConversionSlot<BWConversionSettings::kProtectHighlights>),
};
constexpr EffectParameters kBWConversionTable{"B/W Conversion", kBWConversionParameters};

}  // namespace

// The class name string is also what the test fixture is given to find this effect, so the two
// must change together.
const EffectRegistration kBWConversionRegistration = {"qvr3::BWConversion", &CreateKernelEffect<BWConversion>,
                                                      kBWConversionTexts};

namespace {

}  // namespace

// KernelEffect is the first base in the class declaration and so is complete before ReadTarget()
// is evaluated for the settings base; keep the bases in that order.
BWConversion::BWConversion(IPMHostInterface* host)
    : KernelEffect(host, true, kBWConversionTable), SettingsOf(ReadTarget())
{
}

// ---- parameter update -----------------------------------------------------------

namespace {

// Must agree with .choices of QVRTab and with the rows of the two arrays below. Raising it without
// adding a row still compiles: the missing kPageMix row is zero-filled, and zero is kPage, so the
// page number would be used as hue and strength.
constexpr int kPageCount = 3;

// Each style darkens through its protection curve even with both
// protections at 0.
constexpr ProtectionConstants kPageProtection[kPageCount] = {
    {6, 6, 4, 180, 2},
    {3, 8, 8, 150, 2},
    {5, 8, 5, 150, 2},
};

// The filter colour and strength each style mixes with.
constexpr struct {
    // Indices into settings_, not values; RunPath looks the values up through them.
    BWConversionSettings::Setting filterColour, strength;
} kPageMix[kPageCount] = {
    {BWConversionSettings::kFilterColour, BWConversionSettings::kStrength},
    {BWConversionSettings::kFilterColourTE, BWConversionSettings::kStrengthTE},
    {BWConversionSettings::kFilterColourDC, BWConversionSettings::kStrengthDC},
};

// Both bounds are needed, since the page is a signed stored value that may be -1 or INT32_MAX, and
// it indexes the arrays above.
bool KnownPage(int32_t page) { return page >= 0 && page < kPageCount; }

}  // namespace

int32_t BWConversion::Prepare(UpdateRequest*)
{
    const int32_t page = settings_[kPage];
    // Must come before kPageProtection[page]. It also means the last branch below can only be page
    // 2.
    if (!KnownPage(page))
        return 0;  // the kernels pass such pixels through
    const int32_t p1 = settings_[kProtectShadows];
    const int32_t p2 = settings_[kProtectHighlights];
    BuildProtectionCurve(protection_, p1, p2, kPageProtection[page]);

    ToneCurve& t = tone_;
    // tone_ lives as long as the effect, so each update starts over instead of shaping the curve
    // left by the previous one.
    t.Reset();
    if (page == 0) {
        const int32_t contrast = settings_[kContrast];
        // Contrast 0..100 gives a slope of 80..180; the default 30 gives 110.
        t.SetLinear(1024, contrast + 80);
        t.Clamp();
        // The smoothing grows with the contrast but never drops below 3: contrast 30 gives 45,
        // contrast 0 or 1 gives 3.
        t.Smooth(std::max(3 * contrast / 2, 3));
        // Brightness works through the gamma here, 240 at -100 down to 40 at 100, with 140 at the
        // default 0.
        t.ApplyGamma(140 - settings_[kBrightness]);
    } else if (page == 1) {
        // With the pivot at 0 brightness is a plain gain in percent: 0 at -100, 100 at the
        // default, 200 at 100.
        t.SetLinear(0, settings_[kBrightnessTE] + 100);
        t.Clamp();
        switch (settings_[kMethodTE]) {
        case 0: t.AddSCurve(300, 1600); break;
        case 1: t.AddSCurve(200, 1024); break;
        case 2: t.AddMidtoneBend(200); break;
        default: break;  // no shape of its own
        }
        // The shapes are added on top of an already clamped ramp and can push it out of range
        // again, hence the second clamp before smoothing.
        t.Clamp();
        t.Smooth(100);
        t.Smooth(60);
    } else {
        // Brightness moves the pivot here, from 2024 at -100 to 24 at 100. The enhancer sets the
        // slope, 150..450, with 225 at its default 25.
        t.SetLinear(1024 - 10 * settings_[kBrightnessDC], 3 * settings_[kEnhancerDC] + 150);
        t.ApplyGamma(140);
        t.Clamp();
        t.Smooth(50);
        // On this page the two protection sliders act twice: through the protection curve built
        // above and again as smoothing amounts of the tone curve.
        t.SmoothUp(2 * p1);
        t.SmoothDown(2 * p2);
    }
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

// Weight of a channel whose centre on the hue scale is `centre`: the plain
// distance on 0..360, not taken around the circle.
int32_t ChannelWeight(int32_t centre, int32_t filterColour)
{
    // A triangle that peaks at 360 on the centre and reaches 0 at a distance of 120. Hue 60 gives
    // red (centre 50) 3 * (120 - 10) = 330 and green and blue 0; hue 115 gives red and green 165
    // each. Hue 0 weighs red alone and hue 360 blue alone, 210 each, because the distance does not
    // wrap.
    return std::max(3 * (120 - std::abs(centre - filterColour)), 0);
}

// Does not own its tables: they belong to the effect's two ToneCurve members and must stay
// unchanged while the kernel runs. The weights and the strength are fixed for a whole run.
struct BWConversionPixel {
    const int32_t* protection;
    const int32_t* tone;
    int32_t weightRed, weightGreen, weightBlue;  // 0..360
    int32_t strength;                            // 0..200

    void operator()(int32_t e0, int32_t e1, int32_t e2, int32_t o[3]) const
    {
        const int32_t r = protection[e0];
        const int32_t g = protection[e1];
        const int32_t b = protection[e2];
        const int32_t luminance = (2 * r + g + b) >> 2;  // red counts twice here
        // For hues 0..360 the three weights never add up to more than 360, so the mix cannot
        // exceed the brightest protected channel. Each term is truncated by itself: weight 330 and
        // r = 1000 give 916.
        const int32_t mix = weightBlue * b / 360 + weightGreen * g / 360 + weightRed * r / 360;
        // Strength 0 keeps the luminance, 100 gives the mix, and above that the result overshoots,
        // so it is clamped before it indexes the tone table. With r = 1000, g = b = 0 and hue 50,
        // the luminance is 500 and the mix 1000; strength 200 gives 1500. With r = 0 and g = b =
        // 1000 it would be -500, clamped to 0.
        const int32_t grey = tone[ClampWorking(luminance + (mix - luminance) * strength / 100)];
        o[0] = o[1] = o[2] = grey;
    }
};

}  // namespace

int32_t BWConversion::RunPath(int32_t path, ProcessRequest* request)
{
    const int32_t page = settings_[kPage];
    // The same test as in Prepare: kPageMix has no row for such a page, and the curves were not
    // built for it.
    if (!KnownPage(page))
        return DispatchKernel(path, Host().GetHost(), request, UnchangedPixel{});
    const int32_t h = settings_[kPageMix[page].filterColour];
    const BWConversionPixel pixel{protection_.Table(),   tone_.Table(),         ChannelWeight(50, h),
                                  ChannelWeight(180, h), ChannelWeight(310, h), settings_[kPageMix[page].strength]};
    return DispatchKernel(path, Host().GetHost(), request, pixel);
}

}  // namespace qvr3
