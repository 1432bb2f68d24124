// Vignette Blur: blurs the image outside a sharp centre the user places.
// The vignette's shape mask decides how much of a box-blurred copy replaces
// each pixel; one blur type lifts the copy, another mixes toward a
// near-white constant.
#pragma once

#include "effects/colour/FrameEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

class VignetteBlur : public FrameEffect {
public:
    static constexpr int kShapeCount = 3;
    static constexpr int kTypeCount = 4;

    explicit VignetteBlur(IPMHostInterface* host);
    ~VignetteBlur() override;

    int32_t SetDefaults() override;
    int32_t UpdateParameters(UpdateRequest* request) override;

    const ToneCurve& Ramp() const { return ramp_; }

protected:
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    // The snapshot, at the defaults until the first update.
    int32_t shape_ = 0;            // "popup": circle, ellipse, rectangle
    int32_t type_ = 0;             // "blurpopup": 0..3
    int32_t transition_ = 80;      // "slider3val", 0..100
    int32_t size_ = 60;            // "slider2val", 0..100
    int32_t opacity_ = 90;         // "slider1val", 0..100
    int32_t point_[2] = {-1, -1};  // "positionPicker", full-size pixels
    BitmapHandle shapeThumbnails_[kShapeCount] = {};
    BitmapHandle typeThumbnails_[kTypeCount] = {};
    ToneCurve ramp_;  // shape distance to mask value
};

extern const EffectRegistration kVignetteBlurRegistration;

}  // namespace qvr3
