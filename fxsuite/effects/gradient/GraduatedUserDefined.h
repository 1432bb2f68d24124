// Graduated User Defined: one picked colour tints the image along a
// rotatable gradient, mildly in a middle band and strongly beyond it,
// weighted towards the midtones and scaled by an opacity.
#pragma once

#include "GraduatedSettings.h"
#include "effects/frame/FrameEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

// The values its table reads.
struct GraduatedUserDefinedSettings : GraduatedSettings {
    double colour_[3];
};

class GraduatedUserDefined : public FrameEffect, protected SettingsOf<GraduatedUserDefinedSettings> {
public:
    explicit GraduatedUserDefined(IPMHostInterface* host);

    // The mild and strong offsets per channel of the last update.
    const int32_t* Mild() const { return mild_; }
    const int32_t* Strong() const { return strong_; }
    const ToneCurve& Ramp() const { return ramp_; }
    const ToneCurve& Weight() const { return weight_; }
    const ToneCurve& Tint(int c) const { return tint_[c]; }

protected:
    int32_t Prepare(UpdateRequest* request) override;
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    int32_t mild_[3] = {};
    int32_t strong_[3] = {};
    ToneCurve ramp_;
    ToneCurve weight_;
    ToneCurve tint_[3];
};

extern const EffectRegistration kGraduatedUserDefinedRegistration;

}  // namespace qvr3
