#include "ContrastColorRange.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/LazyTable.h"
#include "effects/frame/ParameterSnapshot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kContrastColorRangeTexts[] = {
    {"ContrastColorRange.slider1", "Color", "Farbe", "Color", "Couleur", "色", "색상"},
    {"ContrastColorRange.colorcontrastslider", "Color Contrast", "Farbkontrast", "Contraste de color",
     "Contraste des couleurs", "色コントラスト", "색 대비"},
    {"ContrastColorRange.slider3", "Brightness", "Helligkeit", "Brillo", "Luminosité", "明るさ", "밝기"},
    {"ContrastColorRange.contrastslider", "Contrast", "Kontrast", "Contraste", "Contraste", "コントラスト", "대비"},
};

constexpr ParameterEntry kContrastColorRangeParameters[] = {
    {.key = "slider1val",
     .field = &ContrastColorRangeSettings::hue_,
     .text = "ContrastColorRange.slider1",
     .minimum = 0,
     .maximum = 360,
     .defaultValue = 60,
     .unit = "°",
     .look = Look::kSpectrum},
    {.key = "slider2val",
     .field = &ContrastColorRangeSettings::colourContrast_,
     .text = "ContrastColorRange.colorcontrastslider",
     .minimum = 0,
     .maximum = 200,
     .defaultValue = 100},
    {.key = "slider3val",
     .field = &ContrastColorRangeSettings::brightness_,
     .text = "ContrastColorRange.slider3",
     .minimum = -100,
     .maximum = 100,
     .defaultValue = 0,
     .look = Look::kGreyGradient},
    {.key = "slider4val",
     .field = &ContrastColorRangeSettings::contrast_,
     .text = "ContrastColorRange.contrastslider",
     .minimum = 0,
     .maximum = 100,
     .defaultValue = 25},
    {.key = "slider5val", .control = Control::kHidden, .defaultValue = 25},
    ProtectShadows(0, &ContrastColorRangeSettings::protectShadows_),
    ProtectHighlights(0, &ContrastColorRangeSettings::protectHighlights_),
};
constexpr EffectParameters kContrastColorRangeTable{"Contrast Color Range", kContrastColorRangeParameters};

}  // namespace

const EffectRegistration kContrastColorRangeRegistration = {
    "qvr3::ContrastColorRange", &CreateKernelEffect<ContrastColorRange>, kContrastColorRangeTexts};

ContrastColorRange::ContrastColorRange(IPMHostInterface* host) : KernelEffect(host, true, kContrastColorRangeTable) {}

// ---- parameter update -----------------------------------------------------------

int32_t ContrastColorRange::UpdateParameters(UpdateRequest* request)
{
    if (SkipUpdate(request))
        return 0;
    if (const int32_t result = ReadSettings(*this))
        return result;

    output_.Reset();
    output_.SetLinear(0, 100 + brightness_ / 2);
    output_.ScaleAroundPivot(1024, contrast_ + 100);
    output_.Clamp();
    output_.SmoothUp(5 * protectShadows_);
    output_.SmoothDown(5 * protectHighlights_);
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

int32_t ContrastColorRange::ChannelPower(int32_t c, double e)
{
    constexpr double kBound = 1048576.0;
    const double v = std::pow(c / 2047.0, e) * 2047.0;
    // pow of a base in 0..1 is never NaN, so this catches every overflow.
    return v < kBound ? static_cast<int32_t>(v) : static_cast<int32_t>(kBound);
}

namespace {

// Weight 360 at a channel's hue centre, falling by 3 a degree; the hue is
// not taken round the circle.
int32_t HueWeight(int32_t hue, int32_t centre) { return std::max(0, 3 * (120 - std::abs(centre - hue))); }

// Differences of the colour contrast the powers are kept for, either side
// of zero, and the most rows of them: 32 MB.
constexpr int32_t kPowerSpan = 16384;
constexpr int32_t kPowerRows = 4096;

// A row's column of a working value: the multiples of 8, all an 8-bit image
// has, stand together at the front, so its rows are read in 1 KB.
int32_t PowerColumn(int32_t c) { return c >= 0 && c <= kWorkingMax ? (c & 7) * 256 + (c >> 3) : -1; }

struct ContrastColorRangePixel {
    const int32_t* output;
    // ChannelPower by difference and channel value; null: computed each time.
    const LazyTable<int32_t>* powers;
    int32_t weightRed, weightGreen, weightBlue;  // 0..360
    int32_t colourContrast;                      // 0..200
    int32_t brightness;                          // -100..100
    int32_t contrast;                            // 0..100

    void operator()(int32_t r, int32_t g, int32_t b, int32_t o[3]) const
    {
        const int32_t l = (r + 2 * g + b) / 4;
        const int32_t d =
            ((weightRed * (r - l) / 360 + weightBlue * (b - l) / 360 + weightGreen * (g - l) / 360) * colourContrast) /
            60;
        const int64_t m = (r + g) / 2;
        const int32_t in[3] = {r, g, b};
        for (int k = 0; k < 3; ++k) {
            const int32_t c = in[k];
            const auto power = [=, this] {
                const double e = 1.0 - d / 1024.0 - brightness / 100.0;
                return ContrastColorRange::ChannelPower(c, e);
            };
            const int64_t c1 = powers ? powers->Get(d + kPowerSpan, PowerColumn(c), power) : power();
            const int64_t c2 = c1 + (c1 - m) * colourContrast / 350 - contrast * (c1 - m) / 170;
            o[k] = output[std::clamp<int64_t>(c2, 0, kWorkingMax)];
        }
    }
};

}  // namespace

int32_t ContrastColorRange::RunPath(int32_t path, ProcessRequest* request)
{
    // 8-bit samples give a few hundred thousand pairs of difference and
    // value, each read many times over; 16-bit ones nearly a pair a sample.
    std::optional<LazyTable<int32_t>> powers;
    if (CheckKernelPass(request).bytesPerSample == 1)
        powers.emplace(2 * kPowerSpan + 1, kWorkingMax + 1, -1, kPowerRows);
    const ContrastColorRangePixel pixel{output_.Table(),      powers ? &*powers : nullptr,
                                        HueWeight(hue_, 30),  HueWeight(hue_, 180),
                                        HueWeight(hue_, 330), colourContrast_,
                                        brightness_,          contrast_};
    return DispatchKernel(path, Host().GetHost(), request, pixel);
}

}  // namespace qvr3
