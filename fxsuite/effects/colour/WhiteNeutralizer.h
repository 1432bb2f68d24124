// White Neutralizer: takes a colour cast the user picks out of the whites.
// The channels weak in the picked colour are raised over the whole image,
// and pixels that resemble the picked colour are pulled toward grey.
#pragma once

#include "effects/frame/KernelEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

// The values its table reads.
struct WhiteNeutralizerSettings : EffectSettings {
    int32_t neutralize_;
    int32_t adjust_;
    double cast_[3];  // components 0..1
    int32_t protectShadows_;
    int32_t protectHighlights_;
};

class WhiteNeutralizer : public KernelEffect, protected SettingsOf<WhiteNeutralizerSettings> {
public:
    explicit WhiteNeutralizer(IPMHostInterface* host);
    ~WhiteNeutralizer() override = default;

protected:
    int32_t Prepare(UpdateRequest* request) override;
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    ToneCurve protection_;
    ToneCurve correction_[3];  // whole-image correction of planes 0, 1, 2
};

extern const EffectRegistration kWhiteNeutralizerRegistration;

}  // namespace qvr3
