// Graduated Fog: the fog veil laid over one side of a rotatable, shiftable
// gradient line and faded out across it. The blend ramp's weight, scaled
// by Opacity, mixes the protected fog value into the source.
#pragma once

#include "effects/colour/FrameEffect.h"
#include "effects/softfocus/EffectThumbnails.h"
#include "effects/softfocus/FogMethods.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

class GraduatedFog : public FrameEffect {
public:
    explicit GraduatedFog(IPMHostInterface* host);

    int32_t SetDefaults() override;
    int32_t UpdateParameters(UpdateRequest* request) override;

    const ToneCurve& Protection() const { return protection_; }
    const ToneCurve& Ramp() const { return ramp_; }

protected:
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    // The snapshot, at the defaults until the first update.
    int32_t rotation_ = 180;  // "slider1val", 0..360
    int32_t shift_ = 50;      // "slider2val", 0..100
    int32_t blend_ = 25;      // "slider3val", 0..100
    int32_t opacity_ = 80;    // "slider4val", 0..100
    int32_t shadows_ = 0;     // "slider1adv"
    int32_t highlights_ = 0;  // "slider2adv"
    int32_t method_ = 0;      // "popup", taken as it comes
    ToneCurve protection_;
    ToneCurve ramp_;
    EffectThumbnails<kFogMethodCount> thumbnails_{1800};
};

extern const EffectRegistration kGraduatedFogRegistration;

}  // namespace qvr3
