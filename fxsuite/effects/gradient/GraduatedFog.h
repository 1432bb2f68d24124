// Graduated Fog: the fog veil laid over one side of a rotatable, shiftable
// gradient line and faded out across it. The blend ramp's weight, scaled
// by Opacity, mixes the protected fog value into the source.
#pragma once

#include "GraduatedSettings.h"
#include "effects/frame/FrameEffect.h"
#include "effects/frame/FogMethods.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

// The values its table reads.
struct GraduatedFogSettings : GraduatedSettings {
    int32_t method_;  // taken as it comes
};

class GraduatedFog : public FrameEffect, protected SettingsOf<GraduatedFogSettings> {
public:
    explicit GraduatedFog(IPMHostInterface* host);

    const ToneCurve& Protection() const { return protection_; }
    const ToneCurve& Ramp() const { return ramp_; }

protected:
    int32_t Prepare(UpdateRequest* request) override;
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    ToneCurve protection_;
    ToneCurve ramp_;
};

extern const EffectRegistration kGraduatedFogRegistration;

}  // namespace qvr3
