#include "PhotoStylizer.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/ProtectionCurve.h"
#include "effects/frame/StylePages.h"

#include <span>
#include <string>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kPhotoStylizerTexts[] = {
    {"PhotoStyler.popup1", "Varitone", "Varitone", "Varitone", "Varitone", "ヴァリトーン", "바리톤"},
    {"PhotoStyler.popup2", "Cool Ice", "Kühles Eis", "Hielo frío", "Glace froide", "クールアイス", "쿨 아이스"},
    {"PhotoStyler.popup3", "Cool Silver", "Kühles Silber", "Plata fría", "Argent froid", "クールシルバー", "쿨 실버"},
    {"PhotoStyler.popup4", "Copper", "Kupfer", "Cobre", "Cuivre", "カッパー", "구리"},
    {"PhotoStyler.popup5", "Russet", "Rostbraun", "Rojizo", "Roux", "ラセット", "적갈색"},
    {"PhotoStylerVaritone.slider1", "Strength", "Stärke", "Intensidad", "Intensité", "強さ", "강도"},
    {"PhotoStylerVaritone.slider2", "Style", "Stil", "Estilo", "Style", "スタイル", "스타일"},
    {"PhotoStylerCoolIce.slider1", "Brightness", "Helligkeit", "Brillo", "Luminosité", "明るさ", "밝기"},
    {"PhotoStylerCoolIce.slider2", "Style", "Stil", "Estilo", "Style", "スタイル", "스타일"},
    {"PhotoStylerCoolSilver.slider1", "Strength", "Stärke", "Intensidad", "Intensité", "強さ", "강도"},
    {"PhotoStylerCoolSilver.slider2", "Style", "Stil", "Estilo", "Style", "スタイル", "스타일"},
    {"PhotoStylerCopper.slider1", "Strength", "Stärke", "Intensidad", "Intensité", "強さ", "강도"},
    {"PhotoStylerCopper.slider2", "Warmth", "Wärme", "Calidez", "Chaleur", "暖かさ", "따뜻함"},
    {"PhotoStylerRusset.slider1", "Strength", "Stärke", "Intensidad", "Intensité", "強さ", "강도"},
    {"PhotoStylerRusset.slider2", "Style", "Stil", "Estilo", "Style", "スタイル", "스타일"},
};

// The style and the presets are choices, taken as they come: each has a
// defined answer for a value the combo box does not offer.
constexpr ParameterEntry kPhotoStylizerParameters[] = {
    {.key = kStylePageKey,
     .field = &PhotoStylizerSettings::style_,
     .text = "PhotoStyler.popup",
     .control = Control::kPages,
     .choices = PhotoStylizer::kStyleCount,
     .title = "Select Style",
     .itemName = "stylepopup"},
    // Varitone
    {.key = "popupV",
     .field = &PhotoStylizerSettings::variantV_,
     .text = "PhotoStylerVaritone.slider2",
     .control = Control::kImageChoice,
     .page = 1,
     .choices = 7,
     .firstPicture = 2500},
    PercentSlider("slider1valV", "PhotoStylerVaritone.slider1", 90, &PhotoStylizerSettings::strengthV_, 20, 90, 1),
    // Cool Ice
    {.key = "popupCI",
     .field = &PhotoStylizerSettings::presetCI_,
     .text = "PhotoStylerCoolIce.slider2",
     .control = Control::kImageChoice,
     .page = 2,
     .choices = 3,
     .firstPicture = 2200},
    PercentSlider("slider1valCI", "PhotoStylerCoolIce.slider1", 50, &PhotoStylizerSettings::brightnessCI_, 30, 70, 2),
    // Cool Silver
    {.key = "popupCS",
     .field = &PhotoStylizerSettings::presetCS_,
     .text = "PhotoStylerCoolSilver.slider2",
     .control = Control::kImageChoice,
     .page = 3,
     .choices = 3,
     .firstPicture = 2300},
    PercentSlider("slider1valCS", "PhotoStylerCoolSilver.slider1", 50, &PhotoStylizerSettings::strengthCS_, 30, 70, 3),
    // Copper
    PercentSlider("slider2valC", "PhotoStylerCopper.slider2", 80, &PhotoStylizerSettings::warmthC_, 20, 90, 4),
    PercentSlider("slider1valC", "PhotoStylerCopper.slider1", 80, &PhotoStylizerSettings::strengthC_, 20, 90, 4),
    // Russet
    {.key = "popupR",
     .field = &PhotoStylizerSettings::presetR_,
     .text = "PhotoStylerRusset.slider2",
     .control = Control::kImageChoice,
     .page = 5,
     .choices = 4,
     .firstPicture = 2400},
    PercentSlider("slider1valR", "PhotoStylerRusset.slider1", 80, &PhotoStylizerSettings::strengthR_, 20, 90, 5),
    ProtectShadows(0, &PhotoStylizerSettings::protectShadows_),
    ProtectHighlights(0, &PhotoStylizerSettings::protectHighlights_),
};
constexpr EffectParameters kPhotoStylizerTable =
    PagedTable("Photo Styler: Varitone", kPhotoStylizerParameters, "slider2adv");

// Frame choices: the Advanced block shows the histogram; no margin; the
// base AffectsResult; the protect twins mirrored.
constexpr bool kPhotoStylizerIntegrals = true;

}  // namespace

const EffectRegistration kPhotoStylizerRegistration = {"qvr3::PhotoStylizer", &CreateKernelEffect<PhotoStylizer>,
                                                       kPhotoStylizerTexts};

PhotoStylizer::PhotoStylizer(IPMHostInterface* host)
    : KernelEffect(host, kPhotoStylizerIntegrals, kPhotoStylizerTable), SettingsOf(kPhotoStylizerTable, ReadTarget())
{
}

// ---- parameter update -----------------------------------------------------------

namespace {

// Varitone and Cool Silver lower both protections first, so that without
// protection they steepen their input.
constexpr ProtectionConstants kVaritoneProtection{4, 4, 3, 0, 2, 30};
constexpr ProtectionConstants kCoolSilverProtection{8, 8, 3, 0, 2, 20, 2};
constexpr ProtectionConstants kToningProtection{3, 3, 8, 0, 2};

// Cool Ice's finishing slope factors, red, green, blue.
constexpr int32_t kCoolIceSlopes[4][3] = {{200, 250, 400}, {200, 200, 400}, {150, 180, 400}, {300, 300, 450}};

// A finishing preset: the chroma percentage, the base values of red, green
// and blue and the bend they share.
struct FinishingPreset {
    int32_t chroma;
    int32_t base[3];
    int32_t bend;
};
constexpr FinishingPreset kCoolSilverPresets[5] = {
    {40, {-230, -20, 240}, 100},   {50, {-150, 40, 180}, 0},     {25, {-230, -20, 140}, -100},
    {130, {-230, 180, 340}, -100}, {80, {-230, 180, 640}, -100},
};
constexpr FinishingPreset kRussetPresets[4] = {
    {25, {80, 10, -100}, -100},
    {50, {140, -20, -230}, -100},
    {40, {60, -60, -40}, 60},
    {40, {200, -250, -250}, -50},
};

// A preset outside its table: the base values and bend 0; the chroma
// percentage stays as it was.
FinishingPreset PresetOf(std::span<const FinishingPreset> presets, int32_t preset, int32_t& chroma)
{
    if (preset < 0 || preset >= static_cast<int32_t>(presets.size()))
        return {chroma, {0, 0, 0}, 0};
    chroma = presets[static_cast<size_t>(preset)].chroma;
    return presets[static_cast<size_t>(preset)];
}

// The tint curves of Cool Silver, Copper and Russet, which differ only in
// the blue slope.
void BuildTints(PhotoStylizer::ToningTables& t, int32_t blueSlope)
{
    ToneCurve& red = t.tint[0];
    ToneCurve& green = t.tint[1];
    ToneCurve& blue = t.tint[2];
    red.Reset();
    red.AddMidtoneBend(150);
    red.Clamp();
    green.Reset();
    green.AddMidtoneBend(-150);
    green.Clamp();
    blue.Reset();
    blue.SetLinear(1024, blueSlope);
    // A second bend on red, unclamped: it stays inside the working range.
    red.AddMidtoneBend(80);
    blue.Clamp();
}

}  // namespace

int32_t PhotoStylizer::Prepare(UpdateRequest*)
{
    switch (style_) {
    case kVaritone: BuildVaritone(); break;
    case kCoolIce: BuildCoolIce(); break;
    case kCoolSilver: BuildCoolSilver(); break;
    case kCopper: BuildCopper(); break;
    case kRusset: BuildRusset(); break;
    default: break;
    }
    return 0;
}

void PhotoStylizer::BuildVaritone()
{
    BuildProtectionCurve(varitoneProtection_, protectShadows_, protectHighlights_, kVaritoneProtection);
    varitoneTone_.Reset();
    varitoneTone_.AddMidtoneBend(150);
    varitoneTone_.Clamp();
    varitoneTone_.Smooth(30);
}

void PhotoStylizer::BuildCoolIce()
{
    BuildProtectionCurve(coolIce_.protection, protectShadows_, protectHighlights_, kToningProtection);
    // Left unclamped: on the working range they stay inside it.
    coolIce_.tint[0].Reset();
    coolIce_.tint[0].AddMidtoneBend(-72);
    coolIce_.tint[1].Reset();
    coolIce_.tint[1].AddMidtoneBend(-114);
    coolIce_.tint[2].Reset();
    coolIce_.tint[1].AddMidtoneBend(90);
    const bool offered = presetCI_ >= 0 && presetCI_ < 4;
    for (int c = 0; c < 3; ++c) {
        const int32_t factor = offered ? kCoolIceSlopes[presetCI_][c] : 0;
        ToneCurve& f = coolIce_.finishing[c];
        f.Reset();
        f.SetLinear(300, factor * (brightnessCI_ + 50) / 100);
        if (c == 2)
            f.AddSCurve(300, 1024);
        f.Clamp();
        f.Smooth(200);
        f.Smooth(100);
    }
}

void PhotoStylizer::BuildCoolSilver()
{
    BuildProtectionCurve(coolSilver_.protection, protectShadows_, protectHighlights_, kCoolSilverProtection);
    BuildTints(coolSilver_, 80);
    const FinishingPreset preset = PresetOf(kCoolSilverPresets, presetCS_, chromaCS_);
    for (int c = 0; c < 3; ++c) {
        ToneCurve& f = coolSilver_.finishing[c];
        f.Reset();
        f.AddMidtoneBend(preset.base[c] + preset.bend);
        f.AddOffset(preset.base[c] / 2);
        f.AddSCurve(150, 1024);
        f.Clamp();
        f.Smooth(80);
    }
}

void PhotoStylizer::BuildCopper()
{
    BuildProtectionCurve(copper_.protection, protectShadows_, protectHighlights_, kToningProtection);
    BuildTints(copper_, 50);
    for (int c = 0; c < 3; ++c) {
        ToneCurve& f = copper_.finishing[c];
        f.Reset();
        if (c == 2) {
            f.AddMidtoneBend(-200);
            f.AddOffset(-100);
        }
        f.AddSCurve(250, 1024);
        f.Clamp();
        f.Smooth(80);
    }
}

void PhotoStylizer::BuildRusset()
{
    BuildProtectionCurve(russet_.protection, protectShadows_, protectHighlights_, kToningProtection);
    BuildTints(russet_, 80);
    const FinishingPreset preset = PresetOf(kRussetPresets, presetR_, chromaR_);
    for (int c = 0; c < 3; ++c) {
        ToneCurve& f = russet_.finishing[c];
        f.Reset();
        f.AddMidtoneBend(preset.base[c] + preset.bend);
        f.AddSCurve(250, 1024);
        f.Clamp();
        f.Smooth(80);
    }
}

// ---- kernel ---------------------------------------------------------------------

namespace {

// The grey of three values, channel 1 counted twice, rounded down.
inline int32_t FloorGrey(int32_t r, int32_t g, int32_t b)
{
    const int32_t sum = r + 2 * g + b;
    return sum >= 0 ? sum / 4 : -((-sum + 3) / 4);
}

// Varitone: 60 % of each channel's difference from its grey, bent by the
// tone curve in the variant's way, then the saturation raised by the
// strength. A variant outside 0..6 uses no tone curve.
struct VaritonePixel {
    const ToneCurve& protection;
    const ToneCurve& t;
    int32_t variant;
    int32_t saturation;  // 80..146

    void operator()(int32_t e0, int32_t e1, int32_t e2, int32_t o[3]) const
    {
        const int32_t pr = protection[e0], pg = protection[e1], pb = protection[e2];
        const int32_t l = FloorGrey(pr, pg, pb);
        const int32_t r1 = l + (pr - l) * 60 / 100;
        const int32_t g1 = l + (pg - l) * 60 / 100;
        const int32_t b1 = l + (pb - l) * 60 / 100;
        int32_t r2 = r1, g2 = g1, b2 = b1;
        // Each variant in the order its cells refer to each other.
        switch (variant) {
        case 0:
            g2 = t[g1];
            b2 = t[g2 + (b1 - t[r1]) / 3];
            r2 = t[r1] + g2 / 8 - b2 / 8;
            break;
        case 1:
            r2 = t[2 * r1 + b1 / 8 - g1 / 8 - l];
            g2 = t[g1 + r2 / 8 - b1 / 8];
            b2 = t[b1];
            break;
        case 2:
            g2 = t[(2 * g1 + b1) / 3];
            r2 = t[r1] + g2 / 4 - g2 / 3;
            b2 = t[b1];
            break;
        case 3:
            r2 = t[r1];
            g2 = t[g1];
            b2 = t[(g2 + 2 * b1) / 3];
            break;
        case 4:
            r2 = t[r1];
            b2 = t[b1 + b1 / 8 - r2 / 5];
            g2 = t[g1] - b2 / 8 + r2 / 8;
            break;
        case 5:
            g2 = t[g1 + (g1 - t[r1]) / 3];
            b2 = t[b1];
            r2 = t[r1] + g2 / 8 - b2 / 8;
            break;
        case 6:
            r2 = t[r1 + (g1 - b1) / 3];
            b2 = t[8 * b1 / 10];
            g2 = t[9 * g1 / 10] - b2 / 8 + r2 / 8;
            break;
        default: break;
        }
        const int32_t l2 = FloorGrey(r2, g2, b2);
        o[0] = l2 + (r2 - l2) * saturation / 50;
        o[1] = l2 + (g2 - l2) * saturation / 50;
        o[2] = l2 + (b2 - l2) * saturation / 50;
    }
};

// Cool Ice: a copy that keeps 15 % of each channel's difference from the
// plain mean is tinted and finished, then mixed with the protected pixel.
struct CoolIcePixel {
    const PhotoStylizer::ToningTables& t;

    void operator()(int32_t e0, int32_t e1, int32_t e2, int32_t o[3]) const
    {
        const int32_t p[3] = {t.protection[e0], t.protection[e1], t.protection[e2]};
        const int32_t m = (p[0] + p[1] + p[2]) / 3;
        for (int c = 0; c < 3; ++c) {
            const int32_t i = m + (p[c] - m) * 15 / 100;
            const int32_t w = t.finishing[c][t.tint[c][i]];
            o[c] = (3 * p[c] - 2 * m + 5 * w) / 6;
        }
    }
};

// Cool Silver, Copper and Russet: tinted, the colour differences scaled by
// the chroma percentage, finished, and blended with the unprotected input
// by the strength; Copper finishes the blend once more.
template <bool FinishTwice>
struct ToningPixel {
    const PhotoStylizer::ToningTables& t;
    int32_t chroma;
    int32_t strength;  // 0..100

    void operator()(int32_t e0, int32_t e1, int32_t e2, int32_t o[3]) const
    {
        const int32_t v[3] = {e0, e1, e2};
        int32_t a[3];
        for (int c = 0; c < 3; ++c)
            a[c] = t.tint[c][t.protection[v[c]]];
        const int32_t l = FloorGrey(a[0], a[1], a[2]);
        for (int c = 0; c < 3; ++c) {
            const int32_t w = t.finishing[c][l + (a[c] - l) * chroma / 100];
            const int32_t m = (w * strength + (100 - strength) * v[c]) / 100;
            o[c] = FinishTwice ? t.finishing[c][m] : m;
        }
    }
};

}  // namespace

int32_t PhotoStylizer::RunPath(int32_t path, ProcessRequest* request)
{
    const IPMHostInterface* host = Host().GetHost();
    switch (style_) {
    case kVaritone:
        return DispatchKernel(path, host, request,
                              VaritonePixel{varitoneProtection_, varitoneTone_, variantV_, 80 + 2 * strengthV_ / 3});
    case kCoolIce: return DispatchKernel(path, host, request, CoolIcePixel{coolIce_});
    case kCoolSilver:
        return DispatchKernel(path, host, request, ToningPixel<false>{coolSilver_, chromaCS_, strengthCS_});
    case kCopper:
        return DispatchKernel(path, host, request, ToningPixel<true>{copper_, 20 + 4 * warmthC_ / 10, strengthC_});
    case kRusset: return DispatchKernel(path, host, request, ToningPixel<false>{russet_, chromaR_, strengthR_});
    default: return RunNoPage(request);
    }
}

}  // namespace qvr3
