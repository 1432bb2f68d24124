/*
 * Takes a picked colour cast out of an image in two steps: a correction curve per channel over the
 * whole image, then a pull toward grey for pixels near the cast. Prepare builds the protection and
 * correction curves from the settings. RunPath hands their tables, together with the cast in 8-bit
 * units, to a pixel functor that DispatchKernel receives. RunPath also reads cast_ and neutralize_
 * directly, so Prepare has to run after a settings change and before RunPath, or curves and pull
 * would follow different settings.
 */
#include "WhiteNeutralizer.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/ParameterSnapshot.h"
#include "effects/frame/ProtectionCurve.h"

#include <algorithm>
#include <cstdlib>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

// The first string of each row is the key that the .text fields of the parameter table name, so
// the two must change together.
constexpr BuiltinText kWhiteNeutralizerTexts[] = {
    {"WhiteNeutralizer.slider1", "Neutralize Whites", "Weiß neutralisieren", "Neutralizar blancos",
     "Neutraliser les blancs", "白を中和", "흰색 중화"},
    {"WhiteNeutralizer.slider2", "Adjust Whole Image", "Ganzes Bild anpassen", "Ajustar toda la imagen",
     "Ajuster toute l'image", "画像全体を調整", "전체 이미지 조정"},
    {"WhiteNeutralizer.slider3", "Color Cast", "Farbstich", "Dominante de color", "Dominante de couleur", "色かぶり",
     "색조 편차"},
};

constexpr ParameterEntry kWhiteNeutralizerParameters[] = {
    {.key = "advancedColor1",
     .field = &WhiteNeutralizerSettings::cast_,
     .text = "WhiteNeutralizer.slider3",
     .control = Control::kColour,
     .look = Look::kLines,
     .defaultColour = {255, 235, 160}},
    {.key = "slider2val",
     .field = &WhiteNeutralizerSettings::adjust_,
     .text = "WhiteNeutralizer.slider2",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 20,
     .maxProposed = 70,
     .defaultValue = 30},
    // Below 0 the kernel would divide by zero.
    {.key = "slider1val",
     .field = &WhiteNeutralizerSettings::neutralize_,
     .text = "WhiteNeutralizer.slider1",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 20,
     .maxProposed = 70,
     .defaultValue = 30},
    ProtectShadows(0, &WhiteNeutralizerSettings::protectShadows_),
    ProtectHighlights(0, &WhiteNeutralizerSettings::protectHighlights_),
};
constexpr EffectParameters kWhiteNeutralizerTable{"White Neutralizer", kWhiteNeutralizerParameters};

}  // namespace

const EffectRegistration kWhiteNeutralizerRegistration = {
    "qvr3::WhiteNeutralizer", &CreateKernelEffect<WhiteNeutralizer>, kWhiteNeutralizerTexts};

// Bases are constructed in the order the class lists them, so KernelEffect is complete before
// ReadTarget() is evaluated for SettingsOf.
WhiteNeutralizer::WhiteNeutralizer(IPMHostInterface* host)
    : KernelEffect(host, true, kWhiteNeutralizerTable), SettingsOf(ReadTarget())
{
}

// ---- parameter update -----------------------------------------------------------

namespace {

constexpr ProtectionConstants kWhiteNeutralizerProtection{5, 5, 4, 0, 2};

}  // namespace

int32_t WhiteNeutralizer::Prepare(UpdateRequest*)
{
    BuildProtectionCurve(protection_, protectShadows_, protectHighlights_, kWhiteNeutralizerProtection);

    // The weaker a component of the cast, the larger its k and the more its
    // channel is raised; the strongest component stays as it is.
    int32_t k[3];
    // The 10 keeps the divisor above zero for a black component and caps k at 1000. The default
    // cast 255, 235, 160 gives 37, 40 and 58.
    for (int i = 0; i < 3; ++i)
        k[i] = 10000 / (10 + Component(cast_[i]));
    const int32_t kMin = std::min({k[0], k[1], k[2]});
    // Zero up to 75; above that it raises all three channels alike, the strongest included.
    const int32_t boost = std::max(adjust_ - 75, 0);
    for (int i = 0; i < 3; ++i) {
        // The percentage by which k exceeds the smallest one, cut to four fifths: 58 against 37
        // gives 56, then 44. At adjust_ 30 that makes h 26, hence slope 104 and bend 78.
        const int32_t excess = (k[i] * 100 / kMin - 100) * 80 / 100;
        const int32_t h = excess * adjust_ / 50 + boost;
        ToneCurve& curve = correction_[i];
        curve.Reset();
        curve.SetLinear(0, std::max(h - 10, 0) / 4 + 100);
        curve.AddMidtoneBend(3 * h);
        curve.Clamp();
        curve.Smooth(60);
    }
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

struct WhiteNeutralizerPixel {
    const int32_t* protection;
    const int32_t* correction[3];
    int32_t cast[3];  // the picked colour in 8-bit units
    int32_t castMean;
    int32_t neutralize;  // 0..100
    int32_t pullLimit;   // largest pull toward grey, in percent

    void operator()(int32_t e0, int32_t e1, int32_t e2, int32_t o[3]) const
    {
        const int32_t t0 = protection[e0];
        const int32_t t1 = protection[e1];
        const int32_t t2 = protection[e2];
        // The correction tables are indexed by protected values, not by the source samples.
        const int32_t a[3] = {correction[0][t0], correction[1][t1], correction[2][t2]};

        // How far the protected pixel lies from the picked colour: its channel
        // differences against the cast's, and its brightness against the
        // cast's mean (224, not 24: brighter pixels count as nearer).
        const int32_t dG = 2 * ((t0 - t1) / 8 - (cast[0] - cast[1]));
        const int32_t dB = 2 * ((t0 - t2) / 8 - (cast[0] - cast[2]));
        const int32_t dP = (t0 + t1 + t2) / 224 - castMean;
        // The pull falls with distance, more slowly at a high neutralize. A distance of 193 at 30
        // gives 120 - 7720 / 80 = 24 percent; far pixels go negative and are cut to 0.
        int32_t w = 120 - 40 * (std::abs(dB) + std::abs(dG) + std::abs(dP)) / (neutralize + 50);
        w = std::min(std::max(w, 0), pullLimit);

        const int32_t mean = (a[0] + a[1] + a[2]) / 3;
        // The weights sum to 100, so the result stays between the corrected channel and the mean.
        for (int i = 0; i < 3; ++i)
            o[i] = ((100 - w) * a[i] + w * mean) / 100;
    }
};

}  // namespace

int32_t WhiteNeutralizer::RunPath(int32_t path, ProcessRequest* request)
{
    // The functor borrows the curves' tables, so the curves must not be rebuilt while it runs.
    WhiteNeutralizerPixel pixel{};
    pixel.protection = protection_.Table();
    for (int i = 0; i < 3; ++i) {
        pixel.correction[i] = correction_[i].Table();
        pixel.cast[i] = Component(cast_[i]);
    }
    pixel.castMean = (pixel.cast[0] + pixel.cast[1] + pixel.cast[2]) / 3;
    pixel.neutralize = neutralize_;
    // The first term rules up to 33 and makes the limit 0 at 0, which switches the pull off; 30
    // gives 60 and 100 gives 100.
    pixel.pullLimit = std::min(2 * neutralize_, neutralize_ / 2 + 50);
    return DispatchKernel(path, Host().GetHost(), request, pixel);
}

}  // namespace qvr3
