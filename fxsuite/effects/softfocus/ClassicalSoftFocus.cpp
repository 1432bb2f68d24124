#include "ClassicalSoftFocus.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/GroupedChoice.h"
#include "effects/frame/KernelDither.h"
#include "effects/frame/PresetGroups.h"
#include "effects/frame/ProtectionCurve.h"
#include "effects/frame/WorkingBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kClassicalSoftFocusTexts[] = {
    {"ClassicalSoftFocus.slider1", "Strength", "Stärke", "Intensidad", "Intensité", "強さ", "강도"},
    {"ClassicalSoftFocus.slider2", "Diffused Detail", "Diffuse Details", "Detalle difuso", "Détail diffus",
     "拡散ディテール", "확산 디테일"},
    {"ClassicalSoftFocus.slider3", "Method", "Methode", "Método", "Méthode", "方法", "방법"},
    {"ClassicalSoftFocus.brightnessslider", "Brightness", "Helligkeit", "Brillo", "Luminosité", "明るさ", "밝기"},
    {"classicalsoftfocus.option1", "Soft Focus", "Weichzeichner", "Enfoque suave", "Flou artistique",
     "ソフトフォーカス", "소프트 포커스"},
    {"classicalsoftfocus.option2", "Diffusion", "Diffusion", "Difusión", "Diffusion", "ディフュージョン", "디퓨전"},
};

constexpr int32_t kEntriesPerGroup = 3;
constexpr ChoiceGroup kMethodGroups[] = {
    {"classicalsoftfocus.option1", kEntriesPerGroup},
    {"classicalsoftfocus.option2", kEntriesPerGroup},
};
static_assert(PresetGroupStart(true, 1, kEntriesPerGroup) == GroupedChoiceRow(kMethodGroups, 1, 0));

// In the order the description shows them. The method's default is the
// own host's, where the first entry is row 1 (SetDefaults).
constexpr ParameterEntry kClassicalSoftFocusParameters[] = {
    {.key = "popup",
     .field = &ClassicalSoftFocusSettings::popup_,
     .text = "ClassicalSoftFocus.slider3",
     .control = Control::kImageChoice,
     .defaultValue = PresetGroupStart(true, 0, kEntriesPerGroup),
     .choices = GroupedRowCount(kMethodGroups),
     .groups = kMethodGroups,
     .picturesPerGroup = true},
    PercentSlider("slider2val", "ClassicalSoftFocus.slider2", 50, &ClassicalSoftFocusSettings::diffusion_),
    PercentSlider("slider1val", "ClassicalSoftFocus.slider1", 50, &ClassicalSoftFocusSettings::strength_, 25, 75),
    {.key = "slider3val",
     .field = &ClassicalSoftFocusSettings::brightness0_,
     .text = "ClassicalSoftFocus.brightnessslider",
     .minimum = -100,
     .maximum = 100,
     .minProposed = 25,
     .maxProposed = 75,
     .defaultValue = 0},
    {.key = "popup2", .field = &ClassicalSoftFocusSettings::smallBlur_, .control = Control::kHidden, .defaultValue = 0},
    ProtectShadows(0, &ClassicalSoftFocusSettings::protectShadows_),
    ProtectHighlights(0, &ClassicalSoftFocusSettings::protectHighlights_),
};
constexpr const char* kClassicalSoftFocusDefaultsOrder[] = {"slider1val",   "slider2val",   "slider3val",
                                                            "popup",        "slider1adv",   "slider2adv",
                                                            "slider1adv_2", "slider2adv_2", "popup2"};
// A failed read answers the blur switch's read.
constexpr EffectParameters kClassicalSoftFocusTable{"Classical Soft Focus", kClassicalSoftFocusParameters,
                                                    kClassicalSoftFocusDefaultsOrder, "popup2"};

constexpr EffectChoices kClassicalSoftFocusChoices{.integrals = true,
                                                   .margin = 150,
                                                   .changes = ChangeForm::kMirroring,
                                                   .affects = AffectsForm::kBase,
                                                   .advancedBlock = true};

constexpr ProtectionConstants kProtection{3, 3, 8, 180, 2};

// Jitter size and gain steepness follow the method's place in its group;
// a negative remainder acts as the third entry.
struct MethodShape {
    int32_t jitter;
    int32_t gainSteps;  // the gain rises this many percent per ten Strength
};
MethodShape ShapeOf(int64_t u)
{
    switch (u % 3) {
    case 0: return {150, 4};
    case 1: return {250, 2};
    default: return {120, 1};
    }
}
bool IsDiffusion(int64_t u) { return u > 2; }

}  // namespace

const EffectRegistration kClassicalSoftFocusRegistration = {
    "qvr3::ClassicalSoftFocus", &CreateKernelEffect<ClassicalSoftFocus>, kClassicalSoftFocusTexts};

ClassicalSoftFocus::ClassicalSoftFocus(IPMHostInterface* host)
    : FrameEffect(host, kClassicalSoftFocusChoices, kClassicalSoftFocusTable), SettingsOf(kClassicalSoftFocusTable)
{
}

int64_t ClassicalSoftFocus::MethodIndex(int32_t popup, bool titlesCounted)
{
    if (!titlesCounted)
        return popup;
    // Rows 0 and 4 are the titles: each leans on the entry before it.
    return int64_t{popup} - 1 - (popup > PresetGroupStart(true, 1, kEntriesPerGroup) - 1 ? 1 : 0);
}

// The table's order, with the method's first entry as this host counts it.
int32_t ClassicalSoftFocus::SetDefaults()
{
    for (const char* key : kClassicalSoftFocusDefaultsOrder) {
        int32_t value = 0;
        for (const ParameterEntry& p : kClassicalSoftFocusParameters)
            if (std::string_view(key) == p.key || (p.twin && std::string_view(key) == p.twin))
                value = p.defaultValue;
        if (std::string_view(key) == "popup")
            value = PresetGroupStart(IsOwnHost(), 0, kEntriesPerGroup);
        Host().SetInt(key, value);
    }
    thumbnails_.Register(Host());
    return 0;
}

// ---- parameter update -----------------------------------------------------------

int32_t ClassicalSoftFocus::UpdateParameters(UpdateRequest* request)
{
    if (SkipUpdate(request))
        return 0;
    if (const int32_t result = ReadSettings(*this))
        return result;
    BuildProtectionCurve(protection_, protectShadows_, protectHighlights_, kProtection);
    const int32_t q = 100 + ShapeOf(MethodIndex(popup_, IsOwnHost())).gainSteps * (strength_ / 10);
    gain_.Reset();
    gain_.SetLinear(0, q);
    gain_.Clamp();
    gain_.Smooth(4 * std::abs(q - 100));
    brightness_.Reset();
    brightness_.ApplyGamma(100 - brightness0_ / 2);
    brightness_.Clamp();
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

// Any index a curve is read at stays inside its entries; at full size and
// below the offsets never reach the ends.
inline int32_t ClassicalSoftFocusCurveIndex(int32_t i) { return std::clamp(i, -2048, 4094); }

template <bool Diffusion>
struct SoftFocusPixel {
    const int32_t* protection;
    const int32_t* gain;
    const int32_t* brightness;
    int32_t range, half;  // the offset is draw % range - half
    int32_t weight;       // of the soft value, 0..66 of 80
    fxcommon::StandardRandom dither;

    void SkipPixels(int64_t n) { dither.Discard(2 * static_cast<uint64_t>(n)); }

    void operator()(const KernelPixel<1>& p, int32_t o[3])
    {
        // Two steps a pixel; one offset for the three channels.
        const int32_t j = dither.NextTwo() % range - half;
        for (int k = 0; k < 3; ++k) {
            const int32_t s = brightness[p.source[k]];
            const int32_t v = p.buffer[0][k];
            int32_t soft;
            if constexpr (Diffusion)
                soft = (v + protection[ClassicalSoftFocusCurveIndex((s * (s + 2 * v) / 3) / 2048 + j)]) / 2;
            else
                soft = protection[ClassicalSoftFocusCurveIndex(((s + 2 * v) / 3 + std::max(s, v)) / 2 + 2 * j)];
            o[k] = gain[ClassicalSoftFocusCurveIndex((weight * soft + (80 - weight) * s) / 80)];
        }
    }
};

// trunc(max(2, size x scale)), kept to a size an int holds.
int32_t OffsetRange(int32_t size, double scale)
{
    return static_cast<int32_t>(std::min(std::max(2.0, size * scale), 1e6));
}

}  // namespace

int32_t ClassicalSoftFocus::RunPath(int32_t path, ProcessRequest* request)
{
    const KernelPass pass = CheckKernelPass(request);
    if (pass.result != kEffectOk || pass.empty)
        return pass.result;
    const int64_t u = MethodIndex(popup_, IsOwnHost());
    const int32_t size = std::max(ShapeOf(u).jitter * diffusion_ / 50, 6);
    const int32_t range = OffsetRange(size, request->scale);
    const int32_t half = OffsetRange(size / 2, request->scale);
    const int32_t weight = 2 * strength_ / 3;
    WorkingBuffer blurred(Host());
    if (const int32_t result =
            blurred.MakeBoxBlurred(request->source, request->rect, smallBlur_ == 0 ? 30 : 15, request->scale))
        return result;
    const IPMHostInterface* host = Host().GetHost();
    const std::array<IPMImage*, 1> buffers{blurred.Image()};
    if (IsDiffusion(u)) {
        const SoftFocusPixel<true> pixel{
            protection_.Table(), gain_.Table(), brightness_.Table(), range, half, weight, KernelDither(request->rect)};
        return DispatchBufferedKernel<1>(path, pass, host, *request, buffers, pixel);
    }
    const SoftFocusPixel<false> pixel{
        protection_.Table(), gain_.Table(), brightness_.Table(), range, half, weight, KernelDither(request->rect)};
    return DispatchBufferedKernel<1>(path, pass, host, *request, buffers, pixel);
}

}  // namespace qvr3
