// Brilliance/Warmth: three per-channel ramps shift the colour temperature,
// and each channel's distance from the luminance is scaled for
// colourfulness.
#pragma once

#include "effects/frame/KernelEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

// The values its table reads.
struct BrillianceWarmthSettings : EffectSettings {
    int32_t warmth_;
    int32_t brilliance_;
};

class BrillianceWarmth : public KernelEffect, protected SettingsOf<BrillianceWarmthSettings> {
public:
    explicit BrillianceWarmth(IPMHostInterface* host);
    ~BrillianceWarmth() override = default;

protected:
    int32_t Prepare(UpdateRequest* request) override;
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    ToneCurve red_;
    ToneCurve green_;
    ToneCurve blue_;
};

extern const EffectRegistration kBrillianceWarmthRegistration;

}  // namespace qvr3
