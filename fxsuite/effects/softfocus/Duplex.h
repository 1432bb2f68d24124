// Duplex: a two-tone print. The protected source is diffused with its
// product by a box-blurred copy and a gamma, turned into one luminance with
// an S-curve for contrast, and multiplied by a tint drawn from the chosen
// colour; Saturation lets part of each channel's own difference through.
#pragma once

#include "effects/frame/FrameEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

// The values its table reads.
struct DuplexSettings : EffectSettings {
    int32_t contrast_;
    int32_t saturation_;
    int32_t diffusion_;
    int32_t strength_;
    double tint_[3];
    int32_t protectShadows_;
    int32_t protectHighlights_;
};

class Duplex : public FrameEffect, protected SettingsOf<DuplexSettings> {
public:
    explicit Duplex(IPMHostInterface* host);

    const ToneCurve& Protection() const { return protection_; }
    const ToneCurve& Contrast() const { return contrastCurve_; }
    const ToneCurve& Diffusion() const { return diffusionCurve_; }

protected:
    int32_t Prepare(UpdateRequest* request) override;
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    ToneCurve protection_;
    ToneCurve contrastCurve_;
    ToneCurve diffusionCurve_;
};

extern const EffectRegistration kDuplexRegistration;

}  // namespace qvr3
