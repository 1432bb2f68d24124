// Darken/Lighten Center: one luminosity change at a centre the user places,
// another toward the border, blended by a smooth ramp over the distance from
// the centre. Each channel moves along its midtone bump, so black and white
// stay where they are.
#pragma once

#include "effects/colour/FrameEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

class DarkenLightenCenter : public FrameEffect {
public:
    static constexpr int kShapeCount = 2;

    explicit DarkenLightenCenter(IPMHostInterface* host);
    ~DarkenLightenCenter() override;

    int32_t SetDefaults() override;
    int32_t UpdateParameters(UpdateRequest* request) override;

    const ToneCurve& Ramp() const { return ramp_; }
    const ToneCurve& Bend() const { return bend_; }

protected:
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    // The snapshot, at the defaults until the first update.
    int32_t shape_ = 0;            // "popup": 0 circle, 1 ellipse of the image's proportions
    int32_t centreLevel_ = 0;      // "slider3val", -100..100
    int32_t borderLevel_ = -25;    // "slider2val", -100..100
    int32_t centreSize_ = 50;      // "slider1val", 0..100
    int32_t point_[2] = {-1, -1};  // "positionPicker", full-size pixels
    BitmapHandle thumbnails_[kShapeCount] = {};
    ToneCurve ramp_;  // distance plus dither to 0 (centre) .. 2047 (border)
    ToneCurve bend_;  // working value with its midtone bump
};

extern const EffectRegistration kDarkenLightenCenterRegistration;

}  // namespace qvr3
