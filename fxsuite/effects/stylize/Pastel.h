// Pastel: soft pastel tones, worked on the inverted image. Each protected,
// inverted channel is blended with its product with a box-blurred copy,
// lifted by a gamma curve, re-saturated around its luminance, re-lit by a
// fixed S-curve, tinted by one of three methods and inverted back.
#pragma once

#include "effects/colour/FrameEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

class Pastel : public FrameEffect {
public:
    explicit Pastel(IPMHostInterface* host);
    ~Pastel() override;

    int32_t SetDefaults() override;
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
    int32_t popup_ = 0;               // "popup" as stored
    int32_t method_ = 0;              // 0..2
    int32_t contrast_ = 70;           // "slider1val"
    int32_t saturation_ = 80;         // "slider2val"
    int32_t diffusion_ = 50;          // "slider3val"
    int32_t protectShadows_ = 25;     // "slider1adv"
    int32_t protectHighlights_ = 25;  // "slider2adv"
    ToneCurve protection_;
    ToneCurve sCurve_;
    ToneCurve gamma_;
    BitmapHandle thumbnails_[kMethodCount] = {};
};

extern const EffectRegistration kPastelRegistration;

}  // namespace qvr3
