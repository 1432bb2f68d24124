// Remove Color Cast: each channel gets a midtone bend that grows with its
// distance from the hue the user picks, so the channels opposite the cast
// rise and the one at the cast falls.
#pragma once

#include "effects/frame/KernelEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

// The values its table reads.
struct RemoveColorCastSettings : EffectSettings {
    int32_t hue_;  // degrees
    int32_t strength_;
};

class RemoveColorCast : public KernelEffect, protected SettingsOf<RemoveColorCastSettings> {
public:
    explicit RemoveColorCast(IPMHostInterface* host);
    ~RemoveColorCast() override = default;

protected:
    int32_t Prepare(UpdateRequest* request) override;
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    ToneCurve red_;
    ToneCurve green_;
    ToneCurve blue_;
};

extern const EffectRegistration kRemoveColorCastRegistration;

}  // namespace qvr3
