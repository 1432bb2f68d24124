// Pastel: soft pastel tones, worked on the inverted image. Each protected,
// inverted channel is blended with its product with a box-blurred copy,
// lifted by a gamma curve, re-saturated around its luminance, re-lit by a
// fixed S-curve, tinted by one of three methods and inverted back.
#pragma once

#include "effects/frame/FrameEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

// The values its table reads.
struct PastelSettings : EffectSettings {
    int32_t popup_;  // as stored
    int32_t contrast_;
    int32_t saturation_;
    int32_t diffusion_;
    int32_t protectShadows_;
    int32_t protectHighlights_;
};

class Pastel : public FrameEffect, protected SettingsOf<PastelSettings> {
public:
    explicit Pastel(IPMHostInterface* host);

    int32_t UpdateParameters(UpdateRequest* request) override;

    static constexpr int kMethodCount = 3;
    // The method the kernels use: a stored value outside 0..2 is method 2.
    int32_t Method() const { return method_; }
    const ToneCurve& Protection() const { return protection_; }
    const ToneCurve& SCurve() const { return sCurve_; }
    const ToneCurve& Gamma() const { return gamma_; }

protected:
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    int32_t method_ = 0;  // 0..2
    ToneCurve protection_;
    ToneCurve sCurve_;
    ToneCurve gamma_;
};

extern const EffectRegistration kPastelRegistration;

}  // namespace qvr3
