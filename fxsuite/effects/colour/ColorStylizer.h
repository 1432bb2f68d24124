// Color Stylizer: reduces the image's own colour by a saturation factor,
// shifts every channel by an offset taken from one picked colour, and puts
// the result through a contrast curve, after the shadow and highlight
// protection.
#pragma once

#include "effects/frame/KernelEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

// The values its table reads.
struct ColorStylizerSettings : EffectSettings {
    int32_t saturation_;
    int32_t contrast_;
    double colour_[3];  // each 0..1
    int32_t protectShadows_;
    int32_t protectHighlights_;
};

class ColorStylizer : public KernelEffect, protected SettingsOf<ColorStylizerSettings> {
public:
    explicit ColorStylizer(IPMHostInterface* host);
    ~ColorStylizer() override = default;

    int32_t SetDefaults() override;

protected:
    int32_t Prepare(UpdateRequest* request) override;
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    ToneCurve protection_;
    ToneCurve contrastCurve_;
};

extern const EffectRegistration kColorStylizerRegistration;

}  // namespace qvr3
