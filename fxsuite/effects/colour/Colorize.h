// Colorize: tints an image with one picked colour by one of six methods,
// mixed in by a strength, after the shadow and highlight protection.
#pragma once

#include "effects/frame/KernelEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

// The values its table reads.
struct ColorizeSettings : EffectSettings {
    int32_t strength_;
    int32_t method_;
    double colour_[3];  // each 0..1
    int32_t protectShadows_;
    int32_t protectHighlights_;
};

class Colorize : public KernelEffect, protected SettingsOf<ColorizeSettings> {
public:
    explicit Colorize(IPMHostInterface* host);

    int32_t SetDefaults() override;
    static constexpr int kMethodCount = 6;

protected:
    int32_t Prepare(UpdateRequest* request) override;
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    ToneCurve protection_;
    ToneCurve channel_[3];  // methods 4 and 5: red, green, blue
};

extern const EffectRegistration kColorizeRegistration;

}  // namespace qvr3
