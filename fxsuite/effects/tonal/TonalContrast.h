// Tonal Contrast: local contrast strengthened separately in the shadows,
// the midtones and the highlights. Each pixel's luminance is compared with
// that of a smoothed base image (the edge-keeping histogram blur, or with
// "Conventional High Pass Contrast" a wide box blur), the weighted
// difference is added to all three planes, and the saturation is changed
// around the pixel's mean.
#pragma once

#include "HistogramBlur.h"
#include "effects/colour/ColourEffect.h"
#include "host/effect/EffectRegistry.h"

#include <array>
#include <cstdint>

namespace qvr3 {

class TonalContrast : public ColourEffect {
public:
    explicit TonalContrast(IPMHostInterface* host);

    int32_t UpdateParameters(UpdateRequest* request) override;
    int32_t AffectsResult(AffectsResultQuery* query) override;
    IPMPoint GetMargin(double scale) override;

    // The dither of the histogram blur, 0..219, the same for every object.
    const std::array<int32_t, HistogramBlur::kNoiseEntries>& Noise() const { return noise_; }

protected:
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    // The snapshot, at the defaults until the first update.
    int32_t highlights_ = 30;    // "slider1val"
    int32_t midtones_ = 30;      // "slider2val"
    int32_t shadows_ = 30;       // "slider3val"
    int32_t saturation_ = 20;    // "slider4val"
    int32_t checkbox1_ = 0;      // 1: the box-blurred base
    int32_t protectDark_ = 15;   // "slider1adv"
    int32_t protectLight_ = 15;  // "slider2adv"
    int32_t popup_ = 2;          // block size of the histogram blur
    int32_t popup2_ = 0;         // read and kept, used nowhere
    int32_t checkbox2_ = 0;      // read and kept, used nowhere
    std::array<int32_t, HistogramBlur::kNoiseEntries> noise_;
};

extern const EffectRegistration kTonalContrastRegistration;

}  // namespace qvr3
