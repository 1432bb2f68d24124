/*
 * Tints pixels with a picked colour by one of six integer formulas on an 11-bit working scale. On
 * an update, Prepare turns the settings into lookup tables. RunPath then binds those tables, the
 * colour and the strength into a pixel functor chosen by method and hands it to the kernel
 * dispatcher. The tables belong to the effect object and link the two steps, so RunPath needs a
 * Prepare for the current settings before it.
 */
#include "Colorize.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/ParameterSnapshot.h"
#include "effects/frame/ProtectionCurve.h"

#include <algorithm>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

// The first string of a row is the key that a parameter's text names; slider3 labels the popup, so
// these numbers do not follow the parameter keys.
constexpr BuiltinText kColorizeTexts[] = {
    {"Colorize.slider1", "Strength", "Stärke", "Intensidad", "Intensité", "強さ", "강도"},
    {"Colorize.slider2", "Color", "Farbe", "Color", "Couleur", "カラー", "색상"},
    {"Colorize.slider3", "Method", "Methode", "Método", "Méthode", "方法", "방법"},
};

constexpr ParameterEntry kColorizeParameters[] = {
    {.key = "popup",
     .field = &ColorizeSettings::method_,
     .text = "Colorize.slider3",
     .control = Control::kImageChoice,
     .choices = Colorize::kMethodCount,
     .firstPicture = 2800},
    {.key = "advancedColor1",
     .field = &ColorizeSettings::colour_,
     .text = "Colorize.slider2",
     .control = Control::kColour,
     .defaultColour = {220, 140, 20}},
    {.key = "slider1val",
     .field = &ColorizeSettings::strength_,
     .text = "Colorize.slider1",
     .minimum = 0,
     .maximum = 100,
     .defaultValue = 60},
    ProtectShadows(0, &ColorizeSettings::protectShadows_),
    ProtectHighlights(0, &ColorizeSettings::protectHighlights_),
};
constexpr EffectParameters kColorizeTable{"Colorize", kColorizeParameters};
constexpr const ParameterEntry& kColorizeColour = EntryNamed(kColorizeParameters, "advancedColor1");

}  // namespace

const EffectRegistration kColorizeRegistration = {"qvr3::Colorize", &CreateKernelEffect<Colorize>, kColorizeTexts};

Colorize::Colorize(IPMHostInterface* host) : KernelEffect(host, true, kColorizeTable), SettingsOf(ReadTarget()) {}

int32_t Colorize::SetDefaults()
{
    ColourDefault(kColorizeColour, colour_);
    KernelEffect::SetDefaults();
    return 0;
}

// ---- parameter update -----------------------------------------------------------

namespace {

constexpr ProtectionConstants kColorizeProtection{6, 6, 3, 0, 2};

// Has to agree with the branches of ColorizePixel::Channel that index channel. For other methods
// Prepare leaves the curves as they were, and the pixel loop does not read them.
bool UsesChannelCurves(int32_t method) { return method == 4 || method == 5; }

}  // namespace

int32_t Colorize::Prepare(UpdateRequest*)
{
    BuildProtectionCurve(protection_, protectShadows_, protectHighlights_, kColorizeProtection);
    if (UsesChannelCurves(method_)) {
        for (int c = 0; c < 3; ++c) {
            ToneCurve& curve = channel_[c];
            // Start afresh, so that the bend of an earlier update does not carry over into this
            // one.
            curve.Reset();
            // Multiplying before dividing keeps small tints: component 129 at strength 55 gives 1
            // * 55 / 10 = 5, where dividing first would give 0.
            curve.AddMidtoneBend((Component(colour_[c]) - 128) * strength_ / 10);
            if (method_ == 5)
                curve.AddSCurve(2 * strength_, 1024);
            curve.Clamp();
        }
    }
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

// One functor per method, so the pixel loop never branches on it. u is the
// protected channel, grey the mean of the three, k the colour's component.
template <int Method>
struct ColorizePixel {
    const int32_t* protection;
    const int32_t* channel[3];
    int32_t k[3];
    int32_t strength;  // 0..100

    // Each division truncates toward zero. Method 0 at strength 100 with u 1600 and k 220 gives
    // 1600 * 220 / 255 = 1380. Method 2 at that strength with u 400 and k 0 gives 400 - 984 =
    // -584, so a result can leave 0..2047 and relies on the kernel to clamp it. Method 3 scales k
    // by 8 to the working range and divides by 120, so a sixth of the pixel's weight remains even
    // at full strength.
    int32_t Channel(int c, int32_t u, int32_t grey) const
    {
        const int32_t s = strength;
        if constexpr (Method == 0)
            return ((100 - s) * u + s * (u * k[c] / 255)) / 100;
        else if constexpr (Method == 1)
            return ((100 - s) * u + s * (grey * k[c] / 255)) / 100;
        else if constexpr (Method == 2)
            return u + (k[c] - 128) * s / 13;
        else if constexpr (Method == 3)
            // A blend toward the colour, then a gain of s + 100 % around 1024.
            return (((120 - s) * u + 8 * s * k[c]) / 120 - 1024) * (s + 100) / 100 + 1024;
        else if constexpr (Method == 4)
            return channel[c][grey];
        else
            return channel[c][(u + grey) / 2];
    }

    void operator()(int32_t e0, int32_t e1, int32_t e2, int32_t o[3]) const
    {
        const int32_t u[3] = {protection[e0], protection[e1], protection[e2]};
        const int32_t grey = (u[0] + u[1] + u[2]) / 3;
        for (int c = 0; c < 3; ++c)
            o[c] = Channel(c, u[c], grey);
    }
};

template <int Method>
int32_t RunMethod(int32_t path, const IPMHostInterface* host, ProcessRequest* request, const ToneCurve& protection,
                  const ToneCurve (&channel)[3], const int32_t (&k)[3], int32_t strength)
{
    // The functor borrows the table pointers, so the curves must outlive the dispatch.
    const ColorizePixel<Method> pixel{
        protection.Table(), {channel[0].Table(), channel[1].Table(), channel[2].Table()}, {k[0], k[1], k[2]}, strength};
    return DispatchKernel(path, host, request, pixel);
}

}  // namespace

int32_t Colorize::RunPath(int32_t path, ProcessRequest* request)
{
    const int32_t k[3] = {Component(colour_[0]), Component(colour_[1]), Component(colour_[2])};
    const IPMHostInterface* host = Host().GetHost();
    switch (method_) {
    case 0: return RunMethod<0>(path, host, request, protection_, channel_, k, strength_);
    case 1: return RunMethod<1>(path, host, request, protection_, channel_, k, strength_);
    case 2: return RunMethod<2>(path, host, request, protection_, channel_, k, strength_);
    case 3: return RunMethod<3>(path, host, request, protection_, channel_, k, strength_);
    case 4: return RunMethod<4>(path, host, request, protection_, channel_, k, strength_);
    case 5: return RunMethod<5>(path, host, request, protection_, channel_, k, strength_);
    // A method outside 0..5 gets neither the tint nor the protection curve.
    default: return DispatchKernel(path, host, request, UnchangedPixel{});
    }
}

}  // namespace qvr3
