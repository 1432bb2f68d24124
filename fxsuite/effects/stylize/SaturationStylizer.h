// Saturation Stylizer: two renderings on two pages. Remove Brightness puts
// every pixel on one flat level and keeps its scaled colour differences,
// exchanged or inverted in one of six styles; Saturation to Brightness lets
// the sum of a pixel's colour differences become its level.
#pragma once

#include "effects/frame/KernelEffect.h"
#include "host/effect/EffectRegistry.h"

#include <cstdint>

namespace qvr3 {

// The values its table reads.
struct SaturationStylizerSettings : EffectSettings {
    int32_t page_;   // 0 Remove Brightness, 1 Saturation to Brightness
    int32_t style_;  // beyond 0..4 acts as 5
    int32_t brightnessRB_;
    int32_t saturationRB_;
    int32_t brightnessSB_;
    int32_t saturationSB_;
    int32_t nudgeSB_;
};

class SaturationStylizer : public KernelEffect, protected SettingsOf<SaturationStylizerSettings> {
public:
    explicit SaturationStylizer(IPMHostInterface* host);

    static constexpr int kStyleCount = 6;
    static constexpr int kPageCount = 2;

protected:
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
};

extern const EffectRegistration kSaturationStylizerRegistration;

}  // namespace qvr3
