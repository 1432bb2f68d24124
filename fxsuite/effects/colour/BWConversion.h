// B/W Conversion: mixes the three channels with weights chosen by a filter
// colour, blends the mix with a luminance by a strength and puts it through
// a tone curve; the grey goes to all three planes. Three styles (B/W
// Conversion, Tonal Enhancer, Dynamic Contrast) each keep their own sliders
// and build the tone and protection curves their own way.
#pragma once

#include "effects/frame/KernelEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

// The values its table reads, one slot each; a style finds its own by
// these names.
struct BWConversionSettings : EffectSettings {
    enum Setting : int {
        kPage,  // "QVRTab": 0 B/W Conversion, 1 Tonal Enhancer, 2 Dynamic Contrast
        kFilterColour,
        kStrength,
        kBrightness,
        kContrast,
        kFilterColourTE,
        kStrengthTE,
        kBrightnessTE,
        kMethodTE,
        kFilterColourDC,
        kStrengthDC,
        kBrightnessDC,
        kEnhancerDC,
        kProtectShadows,
        kProtectHighlights,
        kSettingCount
    };
    int32_t settings_[kSettingCount];
};

class BWConversion : public KernelEffect, protected SettingsOf<BWConversionSettings> {
public:
    explicit BWConversion(IPMHostInterface* host);

    static constexpr int kThumbnailCount = 3;

protected:
    int32_t Prepare(UpdateRequest* request) override;
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    ToneCurve protection_;
    ToneCurve tone_;
};

extern const EffectRegistration kBWConversionRegistration;

}  // namespace qvr3
