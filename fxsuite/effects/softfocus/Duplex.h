// Duplex: a two-tone print. The protected source is diffused with its
// product by a box-blurred copy and a gamma, turned into one luminance with
// an S-curve for contrast, and multiplied by a tint drawn from the chosen
// colour; Saturation lets part of each channel's own difference through.
#pragma once

#include "effects/colour/FrameEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

class Duplex : public FrameEffect {
public:
    explicit Duplex(IPMHostInterface* host);

    int32_t UpdateParameters(UpdateRequest* request) override;

    const ToneCurve& Protection() const { return protection_; }
    const ToneCurve& Contrast() const { return contrastCurve_; }
    const ToneCurve& Diffusion() const { return diffusionCurve_; }

protected:
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    // The snapshot, at the defaults until the first update.
    int32_t contrast_ = 50;                                    // "slider1val", 0..100
    int32_t saturation_ = 25;                                  // "slider2val", 0..100
    int32_t diffusion_ = 50;                                   // "slider3val", 0..100
    int32_t strength_ = 50;                                    // "slider4val", 0..100
    double tint_[3] = {200 / 255.0, 140 / 255.0, 80 / 255.0};  // "advancedColor1"
    int32_t shadows_ = 0;                                      // "slider1adv"
    int32_t highlights_ = 0;                                   // "slider2adv"
    ToneCurve protection_;
    ToneCurve contrastCurve_;
    ToneCurve diffusionCurve_;
};

extern const EffectRegistration kDuplexRegistration;

}  // namespace qvr3
