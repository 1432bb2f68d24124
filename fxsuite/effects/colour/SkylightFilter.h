// Skylight Filter: a warming filter. Each pixel's channels are spread from
// their mean, pushed toward red by a brightened copy of that mean, passed
// through an S-curve and mixed with the pixel by the strength.
#pragma once

#include "effects/frame/KernelEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

// The values its table reads.
struct SkylightFilterSettings : EffectSettings {
    int32_t strength_;
};

class SkylightFilter : public KernelEffect, protected SettingsOf<SkylightFilterSettings> {
public:
    explicit SkylightFilter(IPMHostInterface* host);
    ~SkylightFilter() override = default;

protected:
    int32_t Prepare(UpdateRequest* request) override;
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    ToneCurve contrast_;  // S-curve the shifted channels go through
    ToneCurve level_;     // brightened mean level that sets the warm shift
};

extern const EffectRegistration kSkylightFilterRegistration;

}  // namespace qvr3
