// Contrast Color Range: brightens pixels whose colour leans toward a chosen
// hue and darkens those leaning away, by a gamma computed per pixel; then
// spreads or pulls the channels around a reference and passes the result
// through a brightness and contrast table the protect sliders act on.
#pragma once

#include "effects/frame/KernelEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

// The values its table reads.
struct ContrastColorRangeSettings : EffectSettings {
    int32_t hue_;  // degrees
    int32_t colourContrast_;
    int32_t brightness_;
    int32_t contrast_;
    int32_t protectShadows_;
    int32_t protectHighlights_;
};

class ContrastColorRange : public KernelEffect, protected SettingsOf<ContrastColorRangeSettings> {
public:
    explicit ContrastColorRange(IPMHostInterface* host);
    ~ContrastColorRange() override = default;

    // Keeps the twin protect sliders at one value.

    // trunc((c / 2047)^e x 2047) held below 2^20 by pow (PowChannelPower):
    // the integers every form of the kernel gives.
    static int32_t ChannelPower(int32_t c, double e);

    // The instruction set the kernel's chunks take: the best the CPU has
    // unless a test or benchmark picks one it has.
    void UseCpuForm(KernelCpuForm form) { form_ = form; }

protected:
    int32_t Prepare(UpdateRequest* request) override;
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    ToneCurve output_;
    KernelCpuForm form_ = BestKernelCpuForm();
};

extern const EffectRegistration kContrastColorRangeRegistration;

}  // namespace qvr3
