// Fog: a bright, soft veil over the whole image. Each channel mixes with a
// fog value made from a box-blurred copy of the image, protected, halved,
// lifted by the method's base level and dithered; the fourth method lays a
// flat veil without a blur. Intensity is the fog's weight.
#pragma once

#include "EffectThumbnails.h"
#include "FogMethods.h"
#include "effects/colour/FrameEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

class Fog : public FrameEffect {
public:
    explicit Fog(IPMHostInterface* host);

    int32_t SetDefaults() override;
    int32_t UpdateParameters(UpdateRequest* request) override;

    const ToneCurve& Protection() const { return protection_; }

protected:
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    // The snapshot, at the defaults until the first update.
    int32_t method_ = 0;      // "popup", taken as it comes
    int32_t intensity_ = 50;  // "slider1val", 0..100
    int32_t shadows_ = 0;     // "slider1adv"
    int32_t highlights_ = 0;  // "slider2adv"
    EffectThumbnails<kFogMethodCount> thumbnails_{3700};
    ToneCurve protection_;
};

extern const EffectRegistration kFogRegistration;

}  // namespace qvr3
