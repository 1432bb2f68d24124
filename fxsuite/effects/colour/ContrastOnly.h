// Contrast Only: brightness and contrast act on the luminance alone through
// one table; each pixel's colour is put back around the new luminance,
// scaled by a saturation factor, so hues stay put while the tones change.
#pragma once

#include "effects/frame/KernelEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

// The values its table reads.
struct ContrastOnlySettings : EffectSettings {
    int32_t contrast_;
    int32_t brightness_;
    int32_t saturation_;
    int32_t protectShadows_;
    int32_t protectHighlights_;
};

class ContrastOnly : public KernelEffect, protected SettingsOf<ContrastOnlySettings> {
public:
    explicit ContrastOnly(IPMHostInterface* host);
    ~ContrastOnly() override = default;

    // Keeps the twin protect sliders at one value.

protected:
    int32_t Prepare(UpdateRequest* request) override;
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    // The three sliders hold (value + 100) / 2, 0..100, once updated.
    ToneCurve luminance_;
};

extern const EffectRegistration kContrastOnlyRegistration;

}  // namespace qvr3
