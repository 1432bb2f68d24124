// Vignette: tints the image toward a colour outside a clear centre the user
// places. A shape distance (circle, ellipse or rectangle) through a ramp
// makes a mask that the image's second plane can push in or out, the host's
// box blur softens it, and each pixel mixes with the colour by mask times
// opacity.
#pragma once

#include "effects/frame/FrameEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

// The values its table reads.
struct VignetteSettings : EffectSettings {
    double colour_[3];
    int32_t shape_;  // circle, ellipse, rectangle, rectangle adapting 16 times more
    int32_t adapt_;
    int32_t transition_;
    int32_t size_;
    int32_t opacity_;
    int32_t point_[2];  // full-size pixels
};

class Vignette : public FrameEffect, protected SettingsOf<VignetteSettings> {
public:
    static constexpr int kShapeCount = 4;

    explicit Vignette(IPMHostInterface* host);

    int32_t SetDefaults() override;

    const ToneCurve& Ramp() const { return ramp_; }

protected:
    int32_t Prepare(UpdateRequest* request) override;
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    ToneCurve ramp_;  // shape distance to mask value
};

extern const EffectRegistration kVignetteRegistration;

}  // namespace qvr3
