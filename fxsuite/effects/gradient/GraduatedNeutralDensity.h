// Graduated Neutral Density: darkens or lightens the image along a
// rotatable, shiftable gradient, as a graduated filter on the lens does.
// One tonality applies above the transition, another below, mixed by the
// blend ramp; each channel moves toward its midtone-bent value, so black
// and white stay nearly where they are.
#pragma once

#include "effects/frame/FrameEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

// The values its table reads.
struct GraduatedNeutralDensitySettings : EffectSettings {
    int32_t rotation_;
    int32_t shift_;
    int32_t lower_;
    int32_t upper_;
    int32_t blend_;
    int32_t protectShadows_;
    int32_t protectHighlights_;
};

class GraduatedNeutralDensity : public FrameEffect, protected SettingsOf<GraduatedNeutralDensitySettings> {
public:
    explicit GraduatedNeutralDensity(IPMHostInterface* host);

    const ToneCurve& Protection() const { return protection_; }
    const ToneCurve& Ramp() const { return ramp_; }
    const ToneCurve& Bend() const { return bend_; }

protected:
    int32_t Prepare(UpdateRequest* request) override;
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    ToneCurve protection_;
    ToneCurve ramp_;
    ToneCurve bend_;
};

extern const EffectRegistration kGraduatedNeutralDensityRegistration;

}  // namespace qvr3
