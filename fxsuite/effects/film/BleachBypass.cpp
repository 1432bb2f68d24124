#include "BleachBypass.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/ProtectionCurve.h"
#include "effects/frame/WorkingBuffer.h"
#include "fxcommon/StandardRandom.h"

#include <algorithm>
#include <cmath>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kBleachBypassTexts[] = {
    {"BleachBypass.slider1", "Brightness", "Helligkeit", "Brillo", "Luminosité", "明るさ", "밝기"},
    {"BleachBypass.slider2", "Saturation", "Sättigung", "Saturación", "Saturation", "彩度", "채도"},
    {"BleachBypass.slider3", "Global Contrast", "Globaler Kontrast", "Contraste global", "Contraste global",
     "全体のコントラスト", "전체 대비"},
    {"BleachBypass.slider4", "Local Contrast", "Lokaler Kontrast", "Contraste local", "Contraste local",
     "ローカルコントラスト", "국부 대비"},
};

constexpr ParameterEntry BleachSlider(const char* key, const char* text, int32_t minimum, int32_t defaultValue,
                                      Field field)
{
    return {.key = key, .field = field, .text = text, .minimum = minimum, .maximum = 100, .defaultValue = defaultValue};
}

constexpr ParameterEntry kBleachBypassParameters[] = {
    BleachSlider("slider1val", "BleachBypass.slider1", -100, 0, &BleachBypassSettings::brightness_),
    BleachSlider("slider2val", "BleachBypass.slider2", 0, 40, &BleachBypassSettings::saturation_),
    BleachSlider("slider3val", "BleachBypass.slider3", -100, 15, &BleachBypassSettings::globalContrast_),
    BleachSlider("slider4val", "BleachBypass.slider4", -100, 50, &BleachBypassSettings::localContrast_),
    ProtectShadows(0, &BleachBypassSettings::protectShadows_),
    ProtectHighlights(0, &BleachBypassSettings::protectHighlights_),
};
constexpr EffectParameters kBleachBypassTable = NumberedTable("HistogramBlur", kBleachBypassParameters, "slider2adv");

// The Advanced block shows the histogram; the margin serves the cells and
// the blur; every parameter counts for the result.
constexpr EffectChoices kBleachBypassChoices{.integrals = true, .margin = 150, .affects = AffectsForm::kAlways};

// The offset is half the shadow protection.
constexpr ProtectionConstants kBleachBypassProtection{.a = 40, .b = 20, .c = 1, .d = 0, .e = 2, .cDivisor = 2};

}  // namespace

const EffectRegistration kBleachBypassRegistration = {"qvr3::BleachBypass", &CreateKernelEffect<BleachBypass>,
                                                      kBleachBypassTexts};

BleachBypass::BleachBypass(IPMHostInterface* host)
    : FrameEffect(host, kBleachBypassChoices, kBleachBypassTable), SettingsOf(kBleachBypassTable)
{
    fxcommon::StandardRandom random(0);
    for (int32_t& n : noise_)
        n = random.Next() % 220;
}

// ---- parameter update -----------------------------------------------------------

int32_t BleachBypass::FinalTone(int32_t v)
{
    // The constants are single-precision values, pi's included.
    static const double kStep = static_cast<double>(0.00048851978f) * static_cast<double>(3.141527f);
    static const double kThird = static_cast<double>(0.33333334f);
    const double x = static_cast<double>(v);
    return static_cast<int32_t>(((1.0 - std::cos(x * kStep)) * 1024.0 + 2.0 * x) * kThird);
}

int32_t BleachBypass::UpdateParameters(UpdateRequest* request)
{
    if (SkipUpdate(request))
        return 0;
    // The copies come back clamped to their sliders, so every product below
    // stays far inside 32 bits.
    if (const int32_t result = ReadSettings(*this))
        return result;
    const int32_t b = (brightness_ + 100) / 2;
    const int32_t g = (globalContrast_ + 100) / 2;

    BuildProtectionCurve(protection_, protectShadows_, protectHighlights_, kBleachBypassProtection);
    protection_.SmoothDown(4 * protectHighlights_);
    protection_.SmoothUp(4 * protectShadows_);

    contrast_.Reset();
    contrast_.SetLinear(1024, g + 100);
    contrast_.ApplyGamma(125 - b / 2);
    contrast_.Clamp();
    contrast_.SmoothDown(4 * protectHighlights_);
    contrast_.SmoothUp(4 * protectShadows_);

    for (int32_t i = ToneCurve::kFirst; i <= ToneCurve::kLast; ++i)
        toned_[static_cast<size_t>(i - ToneCurve::kFirst)] = FinalTone(contrast_[i]);
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

// The output stage's pixel: the protected channels against the blurred
// base, through the contrast curve and the final tone.
struct BleachPixel {
    const int32_t* protection;
    const int32_t* toned;  // at index 0 of the contrast curve's range
    int32_t protectShadows, protectHighlights;
    int32_t saturation;
    int32_t globalThird;  // trunc(G / 3)
    int32_t localFactor;  // 2 Lc - 85, -85..115

    void operator()(const KernelPixel<1>& px, int32_t o[3]) const
    {
        int32_t p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = protection[px.source[k]];
        const int32_t l = (p[0] + 2 * p[1] + p[2]) >> 2;
        const int32_t lb = BleachCells::Luminance(px.buffer[0][0], px.buffer[0][1], px.buffer[0][2]);
        const int32_t a = lb < 1024 ? protectShadows : protectHighlights;
        const int32_t bm = (a + 1024) * (lb - 1024) / 1024 + 1024;
        const int32_t d = (l - bm) * localFactor / 100;
        for (int k = 0; k < 3; ++k) {
            const int32_t c = (saturation * p[k] + (globalThird - saturation + 100) * l) / 100;
            // An isolated pixel far from its base at strong contrasts would
            // leave the curve's range.
            o[k] = toned[std::clamp(d + c, ToneCurve::kFirst, ToneCurve::kLast)];
        }
    }
};

template <class Sample>
int32_t RunBleach(ChosenStore form, const HostAccess& host, const ProcessRequest& request, const int32_t* noise,
                  const BleachPixel& pixel)
{
    IPMImage* source = request.source;
    const IPMRect rect = request.rect;
    const IPMHostInterface* stop = host.GetHost();
    BleachCells cells(*source, rect, request.scale);
    if (cells.Empty())
        return kEffectOutside;
    WorkingBuffer base(host), blurred(host);
    if (base.Make(source, cells.Grown()) != kEffectOk || blurred.Make(source, rect) != kEffectOk)
        return kEffectNoBuffer;
    // A stop ends the run before anything is written; what later stages
    // would make is never needed.
    bool whole = false;
    if (cells.Run<Sample>(source, base.Image(), noise, form, stop, &whole) != kEffectOk)
        return kEffectNoBuffer;
    if (!whole)
        return kEffectOk;
    if (host.GaussianBlur(base.Image(), blurred.Image(), 0.6 * request.scale, &rect) != 0)
        return kEffectNoBuffer;
    base.Free();
    return RunBufferedKernel<Sample, 1>(form, stop, request, {blurred.Image()}, pixel);
}

}  // namespace

int32_t BleachBypass::RunPath(int32_t path, ProcessRequest* request)
{
    const KernelPass pass = CheckKernelPass(request);
    if (pass.result != kEffectOk || pass.empty)
        return pass.result;
    const int32_t g = (globalContrast_ + 100) / 2;
    const int32_t lc = (localContrast_ + 100) / 2;
    const BleachPixel pixel{
        protection_.Table(), toned_.data() - ToneCurve::kFirst, protectShadows_, protectHighlights_, saturation_, g / 3,
        2 * lc - 85};
    const ChosenStore form{path};
    if (pass.bytesPerSample == 1)
        return RunBleach<uint8_t>(form, Host(), *request, noise_.data(), pixel);
    return RunBleach<uint16_t>(form, Host(), *request, noise_.data(), pixel);
}

}  // namespace qvr3
