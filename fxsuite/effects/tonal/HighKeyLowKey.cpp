#include "HighKeyLowKey.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/EffectMargin.h"
#include "effects/frame/ProtectionCurve.h"
#include "effects/frame/WorkingBuffer.h"

#include <algorithm>
#include <array>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

// One variant's label texts under its own keys.
constexpr std::array<BuiltinText, 3> KeyTexts(const char* strength, const char* glow, const char* saturation)
{
    return {{
        {strength, "Effect Strength", "Effektstärke", "Intensidad del efecto", "Intensité de l'effet", "効果の強さ",
         "효과 강도"},
        {glow, "Add Glow", "Glühen hinzufügen", "Añadir resplandor", "Ajouter une lueur", "グローを追加",
         "글로우 추가"},
        {saturation, "Saturation", "Sättigung", "Saturación", "Saturation", "彩度", "채도"},
    }};
}
constexpr auto kHighKeyTexts = KeyTexts("HighKey.slider1", "HighKey.slider2", "HighKey.slider3");
constexpr auto kLowKeyTexts = KeyTexts("LowKey.slider1", "LowKey.slider2", "LowKey.slider3");

// One variant's parameters, with its label keys and the defaults that
// differ. The label keys number the sliders crosswise: "slider2" labels
// "slider3val" and "slider3" labels "slider2val".
constexpr std::array<ParameterEntry, 6> KeyParameters(const std::array<BuiltinText, 3>& texts, int32_t strength,
                                                      int32_t shadows)
{
    return {{
        {.key = "slider3val",
         .field = &KeyLightingSettings::glow_,
         .text = texts[1].key,
         .minimum = 0,
         .maximum = 100,
         .minProposed = 20,
         .maxProposed = 80,
         .defaultValue = 50},
        {.key = "slider2val",
         .field = &KeyLightingSettings::saturation_,
         .text = texts[2].key,
         .minimum = 0,
         .maximum = 100,
         .defaultValue = 50},
        {.key = "slider1val",
         .field = &KeyLightingSettings::strength_,
         .text = texts[0].key,
         .minimum = 0,
         .maximum = 100,
         .defaultValue = strength},
        ProtectShadows(shadows, &KeyLightingSettings::shadows_),
        ProtectHighlights(25, &KeyLightingSettings::highlights_),
        {.key = "popup", .control = Control::kHidden, .defaultValue = 0},
    }};
}
constexpr auto kHighKeyParameters = KeyParameters(kHighKeyTexts, 33, 0);
constexpr auto kLowKeyParameters = KeyParameters(kLowKeyTexts, 50, 25);
// Both share one title. A failed read answers the highlights' read.
constexpr EffectParameters kHighKeyTable = NumberedTable("Highkey", kHighKeyParameters, "slider2adv");
constexpr EffectParameters kLowKeyTable = NumberedTable("Highkey", kLowKeyParameters, "slider2adv");

const EffectParameters& TableOf(KeyLighting::Variant v)
{
    return v == KeyLighting::Variant::kHigh ? kHighKeyTable : kLowKeyTable;
}

constexpr ProtectionConstants kHighKeyLowKeyProtection{6, 6, 3, 0, 1};

}  // namespace

const EffectRegistration kHighKeyRegistration = {"qvr3::HighKey", &CreateKernelEffect<HighKey>, kHighKeyTexts};
const EffectRegistration kLowKeyRegistration = {"qvr3::LowKey", &CreateKernelEffect<LowKey>, kLowKeyTexts};

KeyLighting::KeyLighting(IPMHostInterface* host, Variant variant)
    : KernelEffect(host, true, TableOf(variant)), SettingsOf(TableOf(variant)), variant_(variant)
{
}

IPMPoint KeyLighting::GetMargin(double scale) { return ScaledMargin(scale, 100); }

// ---- parameter update -----------------------------------------------------------

// The tables are rebuilt whatever the reads answered; a failed read keeps
// every value.
int32_t KeyLighting::UpdateParameters(UpdateRequest* request)
{
    if (SkipUpdate(request))
        return 0;
    const int32_t result = ReadSettings(*this);
    BuildProtectionCurve(protection_, shadows_, highlights_, kHighKeyLowKeyProtection);
    sCurve_.Reset();
    sCurve_.AddSCurve(375, 1300);
    gamma_.Reset();
    gamma_.ApplyGamma(175 - glow_ / 2);
    gamma_.Clamp();
    return result;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

// Any index a curve is read at stays inside its entries.
inline int32_t CurveIndex(int32_t i) { return std::clamp(i, -2048, 4094); }

// Per variant: whether the image is inverted, and the saturation divisors
// of planes 0, 1 and 2.
template <KeyLighting::Variant V>
struct KeyConstants;
template <>
struct KeyConstants<KeyLighting::Variant::kHigh> {
    static constexpr bool kInverted = true;
    static constexpr int32_t kSaturation[3] = {22, 30, 30};
};
template <>
struct KeyConstants<KeyLighting::Variant::kLow> {
    static constexpr bool kInverted = false;
    static constexpr int32_t kSaturation[3] = {30, 30, 30};
};

template <KeyLighting::Variant V>
struct KeyPixel {
    using K = KeyConstants<V>;
    const int32_t* protection;
    const int32_t* sCurve;
    const int32_t* gamma;
    int32_t strength, saturation, glow;  // each 0..100

    // The protected value, inverted for High Key.
    static int32_t Oriented(int32_t p) { return K::kInverted ? kWorkingMax - p : p; }

    void operator()(const KernelPixel<1>& px, int32_t o[3]) const
    {
        int32_t plain[3], c[3];
        for (int k = 0; k < 3; ++k) {
            plain[k] = Oriented(protection[px.source[k]]);
            // High Key's plane 2 enters the glow a quarter heavier.
            const int32_t in = K::kInverted && k == 2 ? kWorkingMax - 5 * protection[px.source[2]] / 4 : plain[k];
            const int32_t blurred = Oriented(protection[px.buffer[0][k]]);
            c[k] = gamma[CurveIndex((glow * (blurred * in / 2048) + (100 - glow) * in) / 100)];
        }
        const int32_t l = std::clamp((2 * c[0] + c[1] + c[2]) >> 2, -1000, 3000);
        const int32_t lit = sCurve[l] * 140 / 155;
        const int32_t d = std::max(l, 3);
        const int32_t k = saturation + 35;
        for (int p = 0; p < 3; ++p) {
            const int32_t e = l + (c[p] - l) * k / K::kSaturation[p];
            const int32_t f = lit * e / d;
            o[p] = Oriented((strength * f + (100 - strength) * plain[p]) / 100);
        }
    }
};

}  // namespace

int32_t KeyLighting::RunPath(int32_t path, ProcessRequest* request)
{
    const KernelPass pass = CheckKernelPass(request);
    if (pass.result != kEffectOk || pass.empty)
        return pass.result;
    WorkingBuffer blurred(Host());
    if (const int32_t result = blurred.MakeBoxBlurred(request->source, request->rect, 20, request->scale))
        return result;
    const IPMHostInterface* host = Host().GetHost();
    const std::array<IPMImage*, 1> buffers{blurred.Image()};
    if (variant_ == Variant::kHigh) {
        const KeyPixel<Variant::kHigh> pixel{protection_.Table(), sCurve_.Table(), gamma_.Table(),
                                             strength_,           saturation_,     glow_};
        return DispatchBufferedKernel<1>(path, pass, host, *request, buffers, pixel);
    }
    const KeyPixel<Variant::kLow> pixel{protection_.Table(), sCurve_.Table(), gamma_.Table(),
                                        strength_,           saturation_,     glow_};
    return DispatchBufferedKernel<1>(path, pass, host, *request, buffers, pixel);
}

}  // namespace qvr3
