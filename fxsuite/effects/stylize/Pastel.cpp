#include "Pastel.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/ProtectionCurve.h"
#include "effects/frame/WorkingBuffer.h"

#include <algorithm>
#include <array>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kPastelTexts[] = {
    {"Pastel.slider1", "Contrast", "Kontrast", "Contraste", "Contraste", "コントラスト", "대비"},
    {"Pastel.slider2", "Saturation", "Sättigung", "Saturación", "Saturation", "彩度", "채도"},
    {"Pastel.slider3", "Diffusion", "Diffusion", "Difusión", "Diffusion", "拡散", "확산"},
    {"Pastel.slider4", "Method", "Methode", "Método", "Méthode", "方法", "방법"},
};

constexpr ParameterEntry kPastelParameters[] = {
    {.key = "popup",
     .field = &PastelSettings::popup_,
     .text = "Pastel.slider4",
     .control = Control::kImageChoice,
     .choices = Pastel::kMethodCount,
     .firstPicture = 4300},
    PercentSlider("slider3val", "Pastel.slider3", 50, &PastelSettings::diffusion_, 20, 80),
    PercentSlider("slider2val", "Pastel.slider2", 80, &PastelSettings::saturation_),
    PercentSlider("slider1val", "Pastel.slider1", 70, &PastelSettings::contrast_),
    ProtectShadows(25, &PastelSettings::protectShadows_),
    ProtectHighlights(25, &PastelSettings::protectHighlights_),
};
// A failed read answers the read of "slider2adv".
constexpr EffectParameters kPastelTable = NumberedTable("Pastel", kPastelParameters, "slider2adv");

// Frame choices: the Advanced block with its histogram; a margin of 100 for
// the blur; the base AffectsResult; the protect twins mirrored.
constexpr EffectChoices kPastelChoices{.integrals = true, .margin = 100};

// The midtone bend is not halved here.
constexpr ProtectionConstants kPastelProtection{6, 6, 3, 0, 1};

}  // namespace

const EffectRegistration kPastelRegistration = {"qvr3::Pastel", &CreateKernelEffect<Pastel>, kPastelTexts};

Pastel::Pastel(IPMHostInterface* host) : FrameEffect(host, kPastelChoices, kPastelTable), SettingsOf(kPastelTable) {}

// ---- parameter update -----------------------------------------------------------

// The curves are rebuilt whatever the reads answered; a failed read keeps
// every value and is answered after the curves.
int32_t Pastel::UpdateParameters(UpdateRequest* request)
{
    if (SkipUpdate(request))
        return 0;
    const int32_t result = ReadSettings(*this);
    method_ = popup_ >= 0 && popup_ < kMethodCount ? popup_ : 2;
    BuildProtectionCurve(protection_, protectShadows_, protectHighlights_, kPastelProtection);
    sCurve_.Reset();
    sCurve_.AddSCurve(5 * contrast_ - 125, 1300);
    sCurve_.Clamp();
    gamma_.Reset();
    gamma_.ApplyGamma(125 - diffusion_ / 2);
    gamma_.Clamp();
    return result;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

// The tint factors of channels 0, 1 and 2 per method, out of 155.
constexpr int32_t kPastelTints[Pastel::kMethodCount][3] = {{160, 140, 120}, {140, 140, 140}, {120, 140, 160}};

struct PastelPixel {
    const int32_t* protection;
    const int32_t* sCurve;
    const int32_t* gamma;
    const int32_t* tints;
    int32_t diffusion;   // 0..100
    int32_t saturation;  // 0..100

    void operator()(const KernelPixel<1>& px, int32_t o[3]) const
    {
        int32_t g[3];
        for (int c = 0; c < 3; ++c) {
            const int32_t p = protection[px.source[c]];
            // Channel 2 is pushed a quarter further before the inversion.
            const int32_t a = kWorkingMax - (c == 2 ? 5 * p / 4 : p);
            const int32_t b = kWorkingMax - protection[px.buffer[0][c]];
            // Within -511..2047; the gamma curve is 0 below -50.
            g[c] = gamma[(diffusion * (b * a / 2048) + (100 - diffusion) * a) / 100];
        }
        const int32_t l = std::clamp((2 * g[0] + g[1] + g[2]) >> 2, -1000, 3000);
        const int32_t z = saturation + 35;
        const int32_t k = sCurve[l];
        const int32_t m = std::max(l, 3);
        for (int c = 0; c < 3; ++c) {
            const int32_t e = l + (g[c] - l) * z / 60;
            o[c] = kWorkingMax - k * tints[c] / 155 * e / m;
        }
    }
};

}  // namespace

int32_t Pastel::RunPath(int32_t path, ProcessRequest* request)
{
    const KernelPass pass = CheckKernelPass(request);
    if (pass.result != kEffectOk || pass.empty)
        return pass.result;
    WorkingBuffer blurred(Host());
    if (const int32_t result = blurred.MakeBoxBlurred(request->source, request->rect, 20, request->scale))
        return result;
    const std::array<IPMImage*, 1> buffers{blurred.Image()};
    const PastelPixel pixel{protection_.Table(),   sCurve_.Table(), gamma_.Table(),
                            kPastelTints[method_], diffusion_,      saturation_};
    return DispatchBufferedKernel<1>(path, pass, Host().GetHost(), *request, buffers, pixel);
}

}  // namespace qvr3
