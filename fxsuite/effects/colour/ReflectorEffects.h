// Reflector Effects: the light a photographic reflector throws across the
// subject from one side. Gold and Soft Gold warm the pixels they reach, more
// so where the surroundings (a blurred copy) are dark; Silver adds a nearly
// neutral light strongest in the midtones.
#pragma once

#include "effects/frame/KernelEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

// The values its table reads.
struct ReflectorEffectsSettings : EffectSettings {
    int32_t direction_;  // degrees
    int32_t position_;
    int32_t kind_;
    int32_t falloff_;
    int32_t intensity_;
};

class ReflectorEffects : public KernelEffect, protected SettingsOf<ReflectorEffectsSettings> {
public:
    enum Kind : int32_t { kGold = 0, kSilver = 1, kSoftGold = 2 };
    static constexpr int kCurveCount = 10;

    explicit ReflectorEffects(IPMHostInterface* host);
    ~ReflectorEffects() override = default;

    int32_t ParameterChanged(ParameterChange* change) override;
    IPMPoint GetMargin(double scale) override;

    // The light's direction for "slider1val": 1000 sin and 1000 cos of its
    // angle, cut toward zero (x: sine, y: cosine).
    static IPMPoint LightDirection(int32_t direction);

protected:
    int32_t Prepare(UpdateRequest* request) override;
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    // 0 luminance shaping (Gold, Soft Gold); 1..3 Gold's channel responses;
    // 4 Silver's falloff, 5 its lift by luminance, 6..8 its light colour;
    // 9 Soft Gold's S-curve.
    ToneCurve curves_[kCurveCount];
};

extern const EffectRegistration kReflectorEffectsRegistration;

}  // namespace qvr3
