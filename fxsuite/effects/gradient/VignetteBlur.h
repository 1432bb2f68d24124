// Vignette Blur: blurs the image outside a sharp centre the user places.
// The vignette's shape mask decides how much of a box-blurred copy replaces
// each pixel; one blur type lifts the copy, another mixes toward a
// near-white constant.
#pragma once

#include "effects/frame/FrameEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

// The values its table reads.
struct VignetteBlurSettings : EffectSettings {
    int32_t shape_;  // circle, ellipse, rectangle
    int32_t type_;
    int32_t transition_;
    int32_t size_;
    int32_t opacity_;
    int32_t point_[2];  // full-size pixels
};

class VignetteBlur : public FrameEffect, protected SettingsOf<VignetteBlurSettings> {
public:
    static constexpr int kShapeCount = 3;
    static constexpr int kTypeCount = 4;

    explicit VignetteBlur(IPMHostInterface* host);

    const ToneCurve& Ramp() const { return ramp_; }

protected:
    int32_t Prepare(UpdateRequest* request) override;
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    ToneCurve ramp_;  // shape distance to mask value
};

extern const EffectRegistration kVignetteBlurRegistration;

}  // namespace qvr3
