#include "Sunshine.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/EffectMargin.h"
#include "effects/frame/ProtectionCurve.h"
#include "effects/frame/WorkingBuffer.h"

#include <algorithm>
#include <cmath>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kSunshineTexts[] = {
    {"Sunshine.slider1", "Prefilter Strength", "Vorfilterstärke", "Intensidad del prefiltro", "Intensité du préfiltre",
     "プレフィルターの強さ", "프리필터 강도"},
    {"Sunshine.slider2", "Prefilter", "Vorfilter", "Prefiltro", "Préfiltre", "プレフィルター", "프리필터"},
    {"Sunshine.slider3", "Radius", "Radius", "Radio", "Rayon", "半径", "반경"},
    {"Sunshine.slider4", "Light Intensity", "Lichtintensität", "Intensidad de la luz", "Intensité de la lumière",
     "光の強さ", "빛 강도"},
    {"Sunshine.slider5", "Light", "Licht", "Luz", "Lumière", "光", "빛"},
    {"Sunshine.slider6", "Cool Color Reduction", "Kalte Farben reduzieren", "Reducción de colores fríos",
     "Réduction des couleurs froides", "寒色の軽減", "차가운 색 감소"},
    {"Sunshine.slider7", "Saturation Correction", "Sättigungskorrektur", "Corrección de saturación",
     "Correction de la saturation", "彩度補正", "채도 보정"},
};

// In the order of the description's rows. The saturation slider's marked
// range runs past its end and its default is set, not described.
constexpr ParameterEntry kSunshineParameters[] = {
    {.key = "slider7val",
     .field = &SunshineSettings::saturation_,
     .text = "Sunshine.slider7",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 20,
     .maxProposed = 110,
     .defaultValue = 40,
     .defaultShown = false},
    {.key = "slider6val",
     .field = &SunshineSettings::coolReduction_,
     .text = "Sunshine.slider6",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 10,
     .maxProposed = 50,
     .defaultValue = 30},
    {.key = "popupA",
     .field = &SunshineSettings::light_,
     .text = "Sunshine.slider5",
     .control = Control::kImageChoice,
     .defaultValue = Sunshine::kAddedLight,
     .choices = Sunshine::kLightCount,
     .images = "popupa",
     .label = "popupLabelA"},
    {.key = "slider4val",
     .field = &SunshineSettings::intensity_,
     .text = "Sunshine.slider4",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 10,
     .maxProposed = 60,
     .defaultValue = 25},
    {.key = "slider3val",
     .field = &SunshineSettings::radius_,
     .text = "Sunshine.slider3",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 30,
     .maxProposed = 70,
     .defaultValue = 40},
    {.key = "popupB",
     .field = &SunshineSettings::prefilter_,
     .text = "Sunshine.slider2",
     .control = Control::kImageChoice,
     .defaultValue = 6,
     .choices = Sunshine::kPrefilterCount,
     .images = "popupb",
     .label = "popupLabelB"},
    {.key = "slider1val",
     .field = &SunshineSettings::strength_,
     .text = "Sunshine.slider1",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 20,
     .maxProposed = 110,
     .defaultValue = 50},
    ProtectShadows(0, &SunshineSettings::shadows_),
    ProtectHighlights(20, &SunshineSettings::highlights_),
};
// A failed read answers the highlights' read.
constexpr EffectParameters kSunshineTable = NumberedTable("Sunshine", kSunshineParameters, "slider2adv");

constexpr ProtectionConstants kSunshineProtection{4, 3, 3, 150, 2};

constexpr int32_t kFirstLightThumbnail = 2100;
constexpr int32_t kFirstPrefilterThumbnail = 2104;
constexpr const char* kLightThumbnailNames[Sunshine::kLightCount] = {"popupa1", "popupa2", "popupa3", "popupa4"};
constexpr const char* kPrefilterThumbnailNames[Sunshine::kPrefilterCount] = {
    "popupb1", "popupb2", "popupb3", "popupb4", "popupb5", "popupb6", "popupb7", "popupb8"};

}  // namespace

const EffectRegistration kSunshineRegistration = {"qvr3::Sunshine", &CreateKernelEffect<Sunshine>, kSunshineTexts};

Sunshine::Sunshine(IPMHostInterface* host) : KernelEffect(host, true, kSunshineTable), SettingsOf(kSunshineTable)
{
    for (int i = 0; i < kLightCount; ++i)
        lightThumbnails_[i] = LoadEffectBitmap(kFirstLightThumbnail + i);
    for (int i = 0; i < kPrefilterCount; ++i)
        prefilterThumbnails_[i] = LoadEffectBitmap(kFirstPrefilterThumbnail + i);
}

Sunshine::~Sunshine()
{
    for (BitmapHandle& thumbnail : lightThumbnails_)
        FreeEffectBitmap(thumbnail);
    for (BitmapHandle& thumbnail : prefilterThumbnails_)
        FreeEffectBitmap(thumbnail);
}

int32_t Sunshine::SetDefaults()
{
    KernelEffect::SetDefaults();
    for (int i = 0; i < kLightCount; ++i)
        Host().SetBitmap(kLightThumbnailNames[i], lightThumbnails_[i]);
    for (int i = 0; i < kPrefilterCount; ++i)
        Host().SetBitmap(kPrefilterThumbnailNames[i], prefilterThumbnails_[i]);
    return 0;
}

// Radius x scale x 5 + 1, truncated: more than the three radii the blur
// reads around the region.
IPMPoint Sunshine::GetMargin(double scale) { return ScaledMargin(1.0, radius_ * scale * 5.0 + 1.0); }

// ---- parameter update -----------------------------------------------------------

// A failed read keeps every value and the old curve.
int32_t Sunshine::UpdateParameters(UpdateRequest* request)
{
    if (SkipUpdate(request))
        return 0;
    if (const int32_t result = ReadSettings(*this))
        return result;
    BuildProtectionCurve(protection_, shadows_, highlights_, kSunshineProtection);
    return 0;
}

// ---- prefilter ------------------------------------------------------------------

namespace {

// The warm contrast transform: each channel pushed away from the pixel's
// grey s, red lifted and blue lowered, then all stretched around 1024.
std::array<int32_t, 3> Warm(int32_t uR, int32_t uG, int32_t uB, int32_t s)
{
    const int32_t r1 = (uR - s) * 125 / 100 + s + 80;
    const int32_t r2 = r1 * 103 / 100;
    const int32_t g1 = (uG - s) * 120 / 100 + s - 8;
    const int32_t g2 = g1 * 101 / 100;
    const int32_t b1 = (uB - s) * 150 / 100 + s - 32;
    return {(r2 - 1024) * 108 / 100 + 1024, (g2 - 1024) * 108 / 100 + 1024, (b1 - 1024) * 108 / 100 + 1024};
}

}  // namespace

Sunshine::Values Sunshine::Prefilter(int32_t method, int32_t vR, int32_t vG, int32_t vB, int32_t ramp)
{
    const int32_t s = (vR + vG + vB) / 3;
    // a falls from 4800 on the first row to 0 at 60 % of the height; z
    // rises from -160 to 239.
    const int32_t a = ramp <= 4800 ? 4800 - ramp : 0;
    const int32_t z = (ramp - 3200) / 20;
    const int32_t redExcess = vR - s;
    const int32_t d = redExcess / 2;
    std::array<int32_t, 3> o{};
    switch (method) {
    case 0: o = {vR + redExcess + z, vG + redExcess + z, vB + redExcess + z}; break;
    case 1: o = {vR + d - 12 * a / 100, vG + d - 11 * a / 100, vB + d - 7 * a / 100}; break;
    case 2: o = {vR + redExcess, vG + redExcess, vB + redExcess}; break;
    case 3: o = {vR + (vG - s), vG + (vG - s), vB + (vG - s)}; break;
    case 4: o = {vR + 2 * (s - vB), vG + 2 * (s - vB), vB + 2 * (s - vB)}; break;
    case 5: o = Warm(vR, vG, vB, s); break;
    case 6: o = Warm(vR + redExcess, vG + redExcess, vB + redExcess, s); break;
    case 7: o = Warm(vR + d - a / 15, vG + d - a / 30, vB + d + a / 100, s); break;
    default: return {0, 0, 0};
    }
    for (int32_t& v : o)
        v = ClampWorking(v);
    return o;
}

// ---- kernel ---------------------------------------------------------------------

int32_t Sunshine::BlurRadius(int32_t radius, double scale)
{
    const double r = radius * scale - 0.499999985;
    // Beyond any image the blur could serve; also keeps 6r in 32 bits.
    constexpr double kLargest = 1 << 24;
    if (!(r > 0.0))
        return 0;
    return static_cast<int32_t>(std::nearbyint(std::min(r, kLargest)));
}

int32_t Sunshine::Lit(int32_t light, int32_t k, int32_t b, int32_t l)
{
    switch (light) {
    case kAddedLight: return std::min(kWorkingMax, b + ((l * (k >> 2)) >> 7));
    case kScreenedLight:
        // Past a bright blur the first factor turns negative, which ends
        // above the range and so at white.
        return ClampWorking(kWorkingMax - (((kWorkingMax - ((l * k) >> 7)) * (kWorkingMax - b)) >> 11));
    case kDodgedLight: return std::min(kWorkingMax, b * 2048 / std::max(1, kWorkingMax - ((l * k) >> 8)));
    default: return b;
    }
}

Sunshine::Values Sunshine::CoolReduction(int32_t amount, const Values& v)
{
    return {std::min(kWorkingMax, (v[0] * (512 + amount)) >> 9),
            std::min(kWorkingMax, (v[1] * (512 + amount - (amount >> 2))) >> 9), v[2]};
}

// No change below a grey level that falls as the amount rises.
Sunshine::Values Sunshine::SaturationCorrection(int32_t amount, const Values& v)
{
    const int32_t y = (v[0] + v[1] + v[2]) / 3;
    const int32_t q = std::max(1024, 3 * (y + 16 * amount - 2048));
    Values o;
    for (int c = 0; c < 3; ++c)
        o[c] = ClampWorking(y + (((v[c] - y) * q) >> 10));
    return o;
}

namespace {

// rect grown by n on every side and clipped to the image.
IPMRect Grown(const IPMRect& rect, int32_t n, const IPMImage& image)
{
    int64_t x = int64_t{rect.x} - n, y = int64_t{rect.y} - n;
    int64_t w = int64_t{rect.w} + 2 * int64_t{n}, h = int64_t{rect.h} + 2 * int64_t{n};
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    w = std::min<int64_t>(w, image.width - x);
    h = std::min<int64_t>(h, image.height - y);
    return {static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(w), static_cast<int32_t>(h)};
}

bool Covers(const IPMRect& outer, const IPMRect& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && int64_t{inner.x} + inner.w <= int64_t{outer.x} + outer.w &&
           int64_t{inner.y} + inner.h <= int64_t{outer.y} + outer.h;
}

// Pass 1, source to sharp copy over the grown region: the prefilter of the
// row's ramp, blended by strength (40 takes it as it is) and protected.
struct PrefilterPass {
    const int32_t* protection;
    int32_t method, strength, imageHeight;
    mutable int32_t row = -1, ramp = 0;

    void operator()(const KernelPixel<0>& p, int32_t o[3]) const
    {
        if (p.y != row) {
            row = p.y;
            ramp = static_cast<int32_t>(int64_t{p.y} * 8000 / imageHeight);
        }
        const Sunshine::Values f = Sunshine::Prefilter(method, p.source[0], p.source[1], p.source[2], ramp);
        for (int k = 0; k < 3; ++k) {
            const int32_t v = p.source[k];
            o[k] = protection[ClampWorking(v + (f[k] - v) * 2 * strength / 80)];
        }
    }
};

// Pass 2, sharp copy and its blur to the destination.
struct LightPass {
    int32_t light, k;

    void operator()(const KernelPixel<1>& p, int32_t o[3]) const
    {
        for (int c = 0; c < 3; ++c)
            o[c] = Sunshine::Lit(light, k, p.source[c], p.buffer[0][c]);
    }
};

// Pass 3, destination to sharp copy.
struct CoolReductionPass {
    int32_t amount;

    void operator()(const KernelPixel<0>& p, int32_t o[3]) const
    {
        const Sunshine::Values v = Sunshine::CoolReduction(amount, {p.source[0], p.source[1], p.source[2]});
        std::copy(v.begin(), v.end(), o);
    }
};

// Pass 4, sharp copy to destination.
struct SaturationPass {
    int32_t amount;

    void operator()(const KernelPixel<0>& p, int32_t o[3]) const
    {
        const Sunshine::Values v = Sunshine::SaturationCorrection(amount, {p.source[0], p.source[1], p.source[2]});
        std::copy(v.begin(), v.end(), o);
    }
};

}  // namespace

// The buffers hold samples of the source's width, so between passes the
// 8-bit kernels keep 8 bits. No pass asks the stop test: a run covers the
// whole rectangle.
int32_t Sunshine::RunPath(int32_t path, ProcessRequest* request)
{
    const KernelPass pass = CheckKernelPass(request);
    if (pass.result != kEffectOk || pass.empty)
        return pass.result;
    IPMImage* const source = request->source;
    IPMImage* const destination = request->destination;
    const IPMRect rect = request->rect;
    const int32_t r = BlurRadius(radius_, request->scale);
    // The blur reads up to three radii around the rectangle.
    const IPMRect grown = Grown(rect, 3 * r, *source);
    // The sharp copy is written over the rectangle too; a source smaller
    // than the destination would leave it without room after the
    // destination was written.
    if (!Covers(grown, rect))
        return kEffectOutside;

    WorkingBuffer sharp(Host());
    if (const int32_t result = sharp.Make(source, grown))
        return result;
    const PrefilterPass prefilter{protection_.Table(), prefilter_, strength_, source->height};
    ProcessRequest step{source, sharp.Image(), grown, request->scale, request->mode, 0};
    if (const int32_t result = DispatchBufferedKernel<0>(path, pass, nullptr, step, {}, prefilter))
        return result;

    WorkingBuffer blurred(Host());
    if (const int32_t result = blurred.MakeBoxBlurred(sharp.Image(), rect, r, 1.0))
        return result;

    // A stored light beyond the choices acts as none (Lit), so every
    // sample the next pass reads was written here.
    step = {sharp.Image(), destination, rect, request->scale, request->mode, 0};
    const std::array<IPMImage*, 1> blur{blurred.Image()};
    if (const int32_t result =
            DispatchBufferedKernel<1>(path, pass, nullptr, step, blur, LightPass{light_, 3 * intensity_}))
        return result;
    blurred.Free();

    step = {destination, sharp.Image(), rect, request->scale, request->mode, 0};
    if (const int32_t result =
            DispatchBufferedKernel<0>(path, pass, nullptr, step, {}, CoolReductionPass{coolReduction_}))
        return result;

    step = {sharp.Image(), destination, rect, request->scale, request->mode, 0};
    return DispatchBufferedKernel<0>(path, pass, nullptr, step, {}, SaturationPass{saturation_});
}

}  // namespace qvr3
