// Graduated Neutral Density: darkens or lightens the image along a
// rotatable, shiftable gradient, as a graduated filter on the lens does.
// One tonality applies above the transition, another below, mixed by the
// blend ramp; each channel moves toward its midtone-bent value, so black
// and white stay nearly where they are.
#pragma once

#include "effects/colour/FrameEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

class GraduatedNeutralDensity : public FrameEffect {
public:
    explicit GraduatedNeutralDensity(IPMHostInterface* host);

    int32_t UpdateParameters(UpdateRequest* request) override;

    const ToneCurve& Protection() const { return protection_; }
    const ToneCurve& Ramp() const { return ramp_; }
    const ToneCurve& Bend() const { return bend_; }

protected:
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    // The snapshot, at the defaults until the first update.
    int32_t rotation_ = 180;  // "slider1val", 0..360
    int32_t shift_ = 50;      // "slider2val", 0..100
    int32_t lower_ = 0;       // "slider3val", -100..100
    int32_t upper_ = -25;     // "slider4val", -100..100
    int32_t blend_ = 25;      // "slider5val", 0..100
    int32_t shadows_ = 0;     // "slider1adv"
    int32_t highlights_ = 0;  // "slider2adv"
    ToneCurve protection_;
    ToneCurve ramp_;
    ToneCurve bend_;
};

extern const EffectRegistration kGraduatedNeutralDensityRegistration;

}  // namespace qvr3
