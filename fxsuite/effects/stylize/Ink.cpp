#include "Ink.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/ProtectionCurve.h"

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kInkTexts[] = {
    {"Ink.slider1", "Strength", "Stärke", "Intensidad", "Intensité", "強さ", "강도"},
    {"Ink.slider2", "Color Set", "Farbsatz", "Conjunto de colores", "Jeu de couleurs", "カラーセット", "색상 세트"},
};

constexpr ParameterEntry kInkParameters[] = {
    {.key = "popup",
     .field = &InkSettings::popup_,
     .text = "Ink.slider2",
     .control = Control::kImageChoice,
     .choices = Ink::kSetCount,
     .imageDigits = 2,
     .firstPicture = 3400},
    PercentSlider("slider1val", "Ink.slider1", 80, &InkSettings::strength_, 35, 95),
    ProtectShadows(0, &InkSettings::protectShadows_),
    ProtectHighlights(0, &InkSettings::protectHighlights_),
};
constexpr EffectParameters kInkTable = NumberedTable("Ink", kInkParameters, "slider2adv");

// Frame choices: the Advanced block shows the histogram; no margin; the
// base AffectsResult; the protect twins mirrored.
constexpr bool kInkIntegrals = true;

}  // namespace

const EffectRegistration kInkRegistration = {"qvr3::Ink", &CreateKernelEffect<Ink>, kInkTexts};

Ink::Ink(IPMHostInterface* host) : KernelEffect(host, kInkIntegrals, kInkTable), SettingsOf(kInkTable, ReadTarget()) {}

// ---- parameter update -----------------------------------------------------------

namespace {

constexpr ProtectionConstants kInkProtection{6, 6, 3, 0, 2};

}  // namespace

int32_t Ink::Prepare(UpdateRequest*)
{
    // The combo box offers the sets only; a replayed index beyond them has
    // no ranges of its own.
    colourSet_ = popup_ >= 0 && popup_ < kSetCount ? popup_ : 0;
    BuildProtectionCurve(protection_, protectShadows_, protectHighlights_, kInkProtection);
    contrast_.Reset();
    contrast_.SetLinear(532, 120);
    contrast_.Clamp();
    contrast_.Smooth(100);
    contrast_.Smooth(50);
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

// A colour set: the low and high end of the range of red, green and blue in
// 8-bit units, and the mixing weights in percent, named by the channel
// written, then the channel mixed in.
struct ColourSet {
    int32_t low[3], high[3];
    int32_t wGR, wBG, wRB, wRG, wGB, wBR;
};

constexpr ColourSet kSets[Ink::kSetCount] = {
    {{0, 0, 50}, {255, 255, 205}, 0, 0, 0, 0, 0, 0},        {{80, 40, 20}, {255, 235, 225}, 0, 0, 0, 0, 0, 0},
    {{50, 0, 0}, {285, 255, 205}, 0, 0, 0, 0, 0, 0},        {{20, 20, -20}, {250, 220, 260}, 0, 0, 0, 0, 0, 0},
    {{-30, 35, 50}, {285, 230, 205}, 0, 0, 0, 0, 0, 0},     {{20, 50, -40}, {285, 230, 205}, 0, 0, 0, 0, 0, 0},
    {{50, -40, 20}, {230, 215, 285}, 0, 0, 0, 0, 0, 0},     {{0, 0, 0}, {255, 255, 185}, 100, 0, 30, 100, 0, 30},
    {{0, 0, 0}, {255, 255, 185}, 60, -20, 80, 60, -50, 30}, {{0, 0, 0}, {255, 230, 55}, 0, 0, 0, 0, 0, 0},
    {{0, 0, 0}, {230, 215, 285}, 0, 0, 70, 0, 0, 70},
};

// Each quotient truncates on its own.
inline int32_t Mix(int32_t a, int32_t b, int32_t w) { return (100 - w) * a / 100 + b * w / 100; }

struct InkPixel {
    const int32_t* protection;
    const int32_t* contrast;
    const ColourSet* set;
    int32_t strength;  // 0..100

    void operator()(int32_t e0, int32_t e1, int32_t e2, int32_t o[3]) const
    {
        const int32_t e[3] = {e0, e1, e2};
        int32_t t[3];
        for (int c = 0; c < 3; ++c) {
            const int32_t p = protection[e[c]];
            const int32_t lo = 8 * set->low[c], hi = 8 * set->high[c];
            t[c] = ((lo + p * (hi - lo) / 2048) * strength + p * (40 - strength)) / 40;
        }
        // Every step reads the toned values; a later step on the same
        // channel replaces an earlier one.
        int32_t r = t[0], g = t[1], b = t[2];
        if (set->wGR > 0)
            g = Mix(t[1], t[0], set->wGR);
        if (set->wBG > 0)
            b = Mix(t[2], t[1], set->wBG);
        if (set->wRB > 0)
            r = Mix(t[0], t[2], set->wRB);
        if (set->wRG > 0)
            r = Mix(t[0], t[1], set->wRG);
        if (set->wGB > 0)
            g = Mix(t[1], t[2], set->wGB);
        if (set->wBR > 0)
            b = Mix(t[2], t[0], set->wBR);
        // With the strength and set bounded these stay within -1973..2627.
        o[0] = contrast[r];
        o[1] = contrast[g];
        o[2] = contrast[b];
    }
};

}  // namespace

int32_t Ink::RunPath(int32_t path, ProcessRequest* request)
{
    const InkPixel pixel{protection_.Table(), contrast_.Table(), &kSets[colourSet_], strength_};
    return DispatchKernel(path, Host().GetHost(), request, pixel);
}

}  // namespace qvr3
