// Fog: a bright, soft veil over the whole image. Each channel mixes with a
// fog value made from a box-blurred copy of the image, protected, halved,
// lifted by the method's base level and dithered; the fourth method lays a
// flat veil without a blur. Intensity is the fog's weight.
#pragma once

#include "effects/frame/FogMethods.h"
#include "effects/frame/FrameEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

// The values its table reads.
struct FogSettings : EffectSettings {
    int32_t method_;  // taken as it comes
    int32_t intensity_;
    int32_t protectShadows_;
    int32_t protectHighlights_;
};

class Fog : public FrameEffect, protected SettingsOf<FogSettings> {
public:
    explicit Fog(IPMHostInterface* host);

    const ToneCurve& Protection() const { return protection_; }

protected:
    int32_t Prepare(UpdateRequest* request) override;
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    ToneCurve protection_;
};

extern const EffectRegistration kFogRegistration;

}  // namespace qvr3
