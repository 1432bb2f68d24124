// Darken/Lighten Center: one luminosity change at a centre the user places,
// another toward the border, blended by a smooth ramp over the distance from
// the centre. Each channel moves along its midtone bump, so black and white
// stay where they are.
#pragma once

#include "effects/frame/FrameEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

// The values its table reads.
struct DarkenLightenCenterSettings : EffectSettings {
    int32_t shape_;  // 0 circle, 1 ellipse of the image's proportions
    int32_t centreLevel_;
    int32_t borderLevel_;
    int32_t centreSize_;
    int32_t point_[2];  // full-size pixels
};

class DarkenLightenCenter : public FrameEffect, protected SettingsOf<DarkenLightenCenterSettings> {
public:
    static constexpr int kShapeCount = 2;

    explicit DarkenLightenCenter(IPMHostInterface* host);

    const ToneCurve& Ramp() const { return ramp_; }
    const ToneCurve& Bend() const { return bend_; }

protected:
    int32_t Prepare(UpdateRequest* request) override;
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    ToneCurve ramp_;  // distance plus dither to 0 (centre) .. 2047 (border)
    ToneCurve bend_;  // working value with its midtone bump
};

extern const EffectRegistration kDarkenLightenCenterRegistration;

}  // namespace qvr3
