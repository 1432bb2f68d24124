// Solarization: the partial tone reversal of an over-exposed print. Every
// pixel goes through a tent-shaped curve whose peak moves with the elapsed
// time, then through a fixed contrast curve. Twelve methods in a colour and
// a black-and-white group choose which value is reversed (luminance, red or
// green), how the colour is carried along and whether the result is
// inverted.
#pragma once

#include "effects/frame/KernelEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

// The values its table reads, at their defaults until the first update.
struct SolarizationSettings : EffectSettings {
    int32_t popup_;  // the row of the grouped list
    int32_t saturation_;
    int32_t elapsed_;
};

class Solarization : public KernelEffect, protected SettingsOf<SolarizationSettings> {
public:
    explicit Solarization(IPMHostInterface* host);

    static constexpr int kMethodCount = 12;

    const ToneCurve& Tent() const { return solarization_; }
    const ToneCurve& Contrast() const { return contrast_; }

protected:
    int32_t Prepare(UpdateRequest* request) override;
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    ToneCurve solarization_;
    ToneCurve contrast_;
};

extern const EffectRegistration kSolarizationRegistration;

}  // namespace qvr3
