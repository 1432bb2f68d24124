// Tonal Contrast: local contrast strengthened separately in the shadows,
// the midtones and the highlights. Each pixel's luminance is compared with
// that of a smoothed base image (the edge-keeping histogram blur, or with
// "Conventional High Pass Contrast" a wide box blur), the weighted
// difference is added to all three planes, and the saturation is changed
// around the pixel's mean.
#pragma once

#include "HistogramBlur.h"
#include "effects/frame/EffectKernel.h"
#include "effects/frame/KernelEffect.h"
#include "host/effect/EffectRegistry.h"

#include <array>
#include <cstdint>

namespace qvr3 {

// The values its table reads, at their defaults until the first update.
struct TonalContrastSettings : EffectSettings {
    int32_t highlights_;
    int32_t midtones_;
    int32_t shadows_;
    int32_t saturation_;
    int32_t checkbox1_;  // 1: the box-blurred base
    int32_t protectDark_;
    int32_t protectLight_;
    int32_t popup_;  // block size of the histogram blur
};

class TonalContrast : public KernelEffect, protected SettingsOf<TonalContrastSettings> {
public:
    explicit TonalContrast(IPMHostInterface* host);

    int32_t AffectsResult(AffectsResultQuery* query) override;
    IPMPoint GetMargin(double scale) override;

    // The dither of the histogram blur, 0..219, the same for every object.
    const std::array<int32_t, HistogramBlur::kNoiseEntries>& Noise() const { return noise_; }
    // Tests run each form the CPU has; every form writes the same bytes.
    void UseCpuForm(KernelCpuForm form) { form_ = form; }

protected:
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    // The snapshot, at the defaults until the first update.
    std::array<int32_t, HistogramBlur::kNoiseEntries> noise_;
    KernelCpuForm form_ = BestKernelCpuForm();
};

extern const EffectRegistration kTonalContrastRegistration;

}  // namespace qvr3
