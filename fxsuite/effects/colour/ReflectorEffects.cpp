#include "ReflectorEffects.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/EffectMargin.h"
#include "effects/frame/ParameterSnapshot.h"
#include "effects/frame/WorkingBuffer.h"
#include "fxcommon/StandardRandom.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kReflectorEffectsTexts[] = {
    {"Reflector.Option1", "Gold", "Gold", "Oro", "Or", "ゴールド", "골드"},
    {"Reflector.Option2", "Silver", "Silber", "Plata", "Argent", "シルバー", "실버"},
    {"Reflector.Option3", "Soft Gold", "Weiches Gold", "Oro suave", "Or doux", "ソフトゴールド", "소프트 골드"},
    {"ReflectorGold.slider1", "Source Direction", "Lichtrichtung", "Dirección de la luz", "Direction de la source",
     "光源の方向", "광원 방향"},
    {"ReflectorGold.slider2", "Position", "Position", "Posición", "Position", "位置", "위치"},
    {"ReflectorGold.slider3", "Light Falloff", "Lichtabfall", "Caída de la luz", "Atténuation de la lumière",
     "光の減衰", "빛 감쇠"},
    {"ReflectorGold.slider4", "Light Intensity", "Lichtstärke", "Intensidad de la luz", "Intensité de la lumière",
     "光の強さ", "빛 강도"},
};

constexpr ParameterEntry kReflectorEffectsParameters[] = {
    {.key = "popup",
     .field = &ReflectorEffectsSettings::kind_,
     .text = "Reflector.Option",
     .control = Control::kTextChoice,
     .defaultValue = ReflectorEffects::kGold,
     .choices = 3,
     .title = "Select Colorset"},
    {.key = "slider4val",
     .field = &ReflectorEffectsSettings::intensity_,
     .text = "ReflectorGold.slider4",
     .minimum = 0,
     .maximum = 100,
     .defaultValue = 50,
     .look = Look::kGreyGradient},
    // Far below its slider it would divide by zero.
    {.key = "slider3val",
     .field = &ReflectorEffectsSettings::falloff_,
     .text = "ReflectorGold.slider3",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 25,
     .maxProposed = 75,
     .defaultValue = 50},
    {.key = "slider2val",
     .field = &ReflectorEffectsSettings::position_,
     .text = "ReflectorGold.slider2",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 30,
     .maxProposed = 70,
     .defaultValue = 50},
    {.key = "slider1val",
     .field = &ReflectorEffectsSettings::direction_,
     .text = "ReflectorGold.slider1",
     .minimum = 0,
     .maximum = 360,
     .minProposed = 20,
     .maxProposed = 330,
     .defaultValue = 90,
     .unit = "°"},
};
constexpr EffectParameters kReflectorEffectsTable{"Reflector: Gold", kReflectorEffectsParameters};

}  // namespace

const EffectRegistration kReflectorEffectsRegistration = {
    "qvr3::ReflectorEffects", &CreateKernelEffect<ReflectorEffects>, kReflectorEffectsTexts};

ReflectorEffects::ReflectorEffects(IPMHostInterface* host)
    : KernelEffect(host, false, kReflectorEffectsTable), SettingsOf(ReadTarget())
{
}

IPMPoint ReflectorEffects::GetMargin(double scale) { return ScaledMargin(scale); }

// "prevbutton" and "nextbutton" step the kind through Gold, Silver and Soft
// Gold; a kind that cannot be read is left alone.
int32_t ReflectorEffects::ParameterChanged(ParameterChange* change)
{
    if (change && change->name) {
        const std::string_view name = change->name;
        int32_t kind = 0;
        if ((name == "prevbutton" || name == "nextbutton") && Host().GetInt("popup", &kind) == 0) {
            if (name == "prevbutton")
                kind = kind <= 0 ? kSoftGold : kind - 1;
            else
                kind = kind >= kSoftGold ? kGold : kind + 1;
            Host().SetInt("popup", kind);
        }
    }
    return EffectBase::ParameterChanged(change);
}

// ---- parameter update -----------------------------------------------------------

namespace {

// Luminance shaping shared by Gold and Soft Gold.
void BuildLuminanceCurve(ToneCurve& c)
{
    c.Reset();
    c.SetLinear(256, 100);
    c.Clamp();
    c.Smooth(120);
}

// Silver's light colour by strength index: a step of two heights, smoothed
// three times.
struct LightStep {
    int32_t low, high;
};
constexpr LightStep kSilverSteps[3] = {{210, 420}, {210, 450}, {240, 480}};

}  // namespace

int32_t ReflectorEffects::Prepare(UpdateRequest*)
{
    // Only the chosen kind's curves are rebuilt; the others keep theirs.
    if (kind_ == kGold) {
        BuildLuminanceCurve(curves_[0]);
        const int32_t bends[3] = {400, 200, 0};
        for (int i = 0; i < 3; ++i) {
            curves_[1 + i].Reset();
            curves_[1 + i].AddMidtoneBend(bends[i]);
        }
    } else if (kind_ == kSilver) {
        ToneCurve& falloff = curves_[4];
        falloff.Reset();
        falloff.SetLinear(2047 - 20 * position_, 10000 / (falloff_ + 5));
        falloff.Clamp();
        falloff.Smooth(30);

        ToneCurve& lift = curves_[5];
        lift.Reset();
        lift.SetLinear(100, 100);
        lift.AddMidtoneBend(133);
        lift.AddOffset(66);
        for (int32_t i = 0; i <= kWorkingMax; ++i)
            lift.Set(i, lift[i] - i);
        lift.Clamp();

        for (int c = 0; c < 3; ++c) {
            ToneCurve& colour = curves_[6 + c];
            colour.Reset();
            for (int32_t i = -1000; i <= 3047; ++i)
                colour.Set(i, i < 1020 ? 0 : (i < 1530 ? kSilverSteps[c].low : kSilverSteps[c].high));
        }
        for (int32_t reach : {30, 85, 200})
            for (int c = 0; c < 3; ++c)
                curves_[6 + c].Smooth(reach);
    } else {
        BuildLuminanceCurve(curves_[0]);
        curves_[9].Reset();
        curves_[9].AddSCurve(300, 1024);
        curves_[9].Clamp();
    }
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

IPMPoint ReflectorEffects::LightDirection(int32_t direction)
{
    const double angle = ((direction - 50) * 0.26222222222222225 + 36.7) * 0.06666666666666667;
    return IPMPoint{static_cast<int32_t>(1000 * std::sin(angle)), static_cast<int32_t>(1000 * std::cos(angle))};
}

namespace {

// A double cut toward zero into 32 bits; NaN gives 0, and values beyond the
// range its nearest end.
int32_t TruncSaturated(double v)
{
    if (!(v == v))
        return 0;
    return static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

// Where each pixel lies along the light: its projection on the light's
// direction, from the source image's centre.
struct LightRamp {
    int64_t cx, cy;
    int32_t sine, cosine;

    int64_t RowStart(int32_t x, int32_t row) const { return (x - cx) * cosine + (row - cy) * sine; }
};

// The light's strength along the ramp for Gold and Soft Gold, 0..2048.
struct GoldRamp {
    int64_t divisor;  // at least 1, also on tiny images
    int64_t offset;

    int32_t Position(int64_t p, int32_t n) const
    {
        return static_cast<int32_t>(std::clamp<int64_t>(p / divisor + n % 4 + offset + 1022, 0, 2048));
    }
};

// Pixel functors: working values r, g, b, the blurred copy's plane 2 (Gold
// and Soft Gold), the projection p and the dither draw n.
struct GoldLight {
    const int32_t* luminance;
    const int32_t* response[3];
    GoldRamp ramp;
    int32_t v, vRed, vGreen, intensity;

    void operator()(int32_t r, int32_t g, int32_t b, int32_t blurred, int64_t p, int32_t n, int32_t o[3]) const
    {
        const int32_t l = (r + 2 * g + b) / 4;
        const int32_t c = std::max(l * 1400 / (blurred + 1) * 100 / (l + 4), 100);
        const int32_t m = std::min(v, c);
        const int32_t t = luminance[l];
        const int32_t h = ((2048 - t) * m + 100 * t) / 2048 / 2;
        const int32_t in[3] = {std::min((h + 50) * r / 100 + vRed, kWorkingMax),
                               std::min(((2 * h - 100) / 3 + 100) * g / 100 + vGreen, kWorkingMax),
                               std::min(b, kWorkingMax)};
        const int32_t w = intensity * ramp.Position(p, n) / 100;
        const int32_t x[3] = {r, g, b};
        for (int k = 0; k < 3; ++k)
            o[k] = ((2048 - w) * x[k] + w * response[k][in[k]]) / 2048;
    }
};

struct SoftGoldLight {
    const int32_t* luminance;
    const int32_t* sCurve;
    GoldRamp ramp;
    int32_t v, vRed, vGreen, vBlue, intensity;

    void operator()(int32_t r, int32_t g, int32_t b, int32_t blurred, int64_t p, int32_t n, int32_t o[3]) const
    {
        const int32_t l = (r + 2 * g + b) / 4;
        const int32_t c = std::max(l * 1400 / (blurred + 4) * 100 / (l + 4), 100);
        const int32_t m = std::min(v, c);
        const int32_t t = luminance[l];
        const int32_t gain = ((2048 - t) * m + 100 * t) / 2048;
        const int32_t lifted[3] = {std::clamp(gain * r / 100 + vRed, -1000, 3000),
                                   std::clamp(gain * g / 110 + vGreen, -1000, 3000),
                                   std::clamp(gain * b / 120 + vBlue, -1000, 3000)};
        const int32_t w = intensity * ramp.Position(p, n) / 100;
        const int32_t x[3] = {r, g, b};
        for (int k = 0; k < 3; ++k)
            o[k] = (sCurve[lifted[k]] * w + x[k] * (2048 - w)) / 2048;
    }
};

struct SilverLight {
    const int32_t* falloff;
    const int32_t* lift;
    const int32_t* colour[3];
    int64_t halfSize;  // K, at least 1, also on tiny images
    int32_t intensity;

    void operator()(int32_t r, int32_t g, int32_t b, int32_t, int64_t p, int32_t n, int32_t o[3]) const
    {
        const int32_t pos = static_cast<int32_t>(std::clamp<int64_t>(n % 6 + p / halfSize + 1021, 0, kWorkingMax));
        const int32_t f = falloff[pos];
        const int32_t l = lift[(r + g + b) / 3];
        const int32_t x[3] = {r, g, b};
        for (int k = 0; k < 3; ++k)
            o[k] = x[k] + intensity * (l * colour[k][f] / 200) / 80;
    }
};

// A light on the frame's row loop: the pixel's place along the light, one
// dither draw per pixel in row order (seeded with the rectangle's origin)
// and, for Gold and Soft Gold, plane 2 of the blurred copy.
template <int Buffers, class Light>
struct LitPixel {
    Light light;
    LightRamp ramp;
    fxcommon::StandardRandom dither;

    void SkipPixels(int64_t n) { dither.Discard(static_cast<uint64_t>(n)); }

    void operator()(const KernelPixel<Buffers>& px, int32_t o[3])
    {
        int32_t blurred = 0;
        if constexpr (Buffers > 0)
            blurred = px.buffer[0][2];
        light(px.source[0], px.source[1], px.source[2], blurred, ramp.RowStart(px.x, px.y), dither.Next(), o);
    }
};

template <int Buffers, class Light>
int32_t DispatchReflector(int32_t path, const KernelPass& pass, const IPMHostInterface* host,
                          const ProcessRequest& request, const std::array<IPMImage*, Buffers>& buffers,
                          const LightRamp& ramp, const Light& light)
{
    const fxcommon::StandardRandom dither{static_cast<uint32_t>(request.rect.x) +
                                          static_cast<uint32_t>(request.rect.y)};
    return DispatchBufferedKernel<Buffers>(path, pass, host, request, buffers,
                                           LitPixel<Buffers, Light>{light, ramp, dither});
}

}  // namespace

int32_t ReflectorEffects::RunPath(int32_t path, ProcessRequest* request)
{
    const KernelPass pass = CheckKernelPass(request);
    if (pass.result != kEffectOk || pass.empty)
        return pass.result;
    const IPMHostInterface* host = Host().GetHost();
    // A kind no choice offers (only stored parameters carry one) passes the
    // pixels through rather than leaving the destination unwritten.
    if (kind_ < kGold || kind_ > kSoftGold)
        return DispatchKernel(path, host, request, UnchangedPixel{});

    const IPMImage& source = *request->source;
    const IPMPoint direction = LightDirection(direction_);
    const LightRamp ramp{(source.width - 1) / 2, (source.height - 1) / 2, direction.x, direction.y};
    // Half the width plus half the height; on images of one or two pixels
    // it is 0 and is taken as 1.
    const int64_t halfSize = ramp.cx + ramp.cy;

    if (kind_ == kSilver) {
        const SilverLight light{curves_[4].Table(),
                                curves_[5].Table(),
                                {curves_[6].Table(), curves_[7].Table(), curves_[8].Table()},
                                std::max<int64_t>(halfSize, 1),
                                intensity_};
        return DispatchReflector<0>(path, pass, host, *request, {}, ramp, light);
    }

    // Gold and Soft Gold judge the surroundings by a blurred copy.
    WorkingBuffer blurred(Host());
    if (const int32_t result = blurred.MakeBoxBlurred(request->source, request->rect, 20, request->scale))
        return result;

    const int32_t v = 7 * intensity_ + 100;
    // The light's place shifts by the same fraction of the ramp at every
    // preview scale.
    const GoldRamp goldRamp{
        std::max<int64_t>((falloff_ + 10) * halfSize / 110, 1),
        TruncSaturated((position_ - 50) / request->scale * static_cast<double>(halfSize) / (falloff_ + 10))};
    if (kind_ == kGold) {
        const GoldLight light{curves_[0].Table(),
                              {curves_[1].Table(), curves_[2].Table(), curves_[3].Table()},
                              goldRamp,
                              v,
                              v / 7,
                              v / 11,
                              intensity_};
        return DispatchReflector<1>(path, pass, host, *request, {blurred.Image()}, ramp, light);
    }
    const SoftGoldLight light{curves_[0].Table(), curves_[9].Table(), goldRamp, v, v / 9, v / 8, v / 6, intensity_};
    return DispatchReflector<1>(path, pass, host, *request, {blurred.Image()}, ramp, light);
}

}  // namespace qvr3
