// Ink: remaps each channel into a colour range of one of eleven colour sets,
// blended with the channel by a strength, lets three of the sets mix the
// channels into each other, and finishes every channel with one contrast
// curve; the standard protection curve acts on the input first.
#pragma once

#include "effects/frame/KernelEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

// The values its table reads.
struct InkSettings : EffectSettings {
    int32_t popup_;  // as stored
    int32_t strength_;
    int32_t protectShadows_;
    int32_t protectHighlights_;
};

class Ink : public KernelEffect, protected SettingsOf<InkSettings> {
public:
    explicit Ink(IPMHostInterface* host);

    static constexpr int kSetCount = 11;
    // The set the kernels use: a stored index outside the sets is set 0.
    int32_t ColourSet() const { return colourSet_; }

protected:
    int32_t Prepare(UpdateRequest* request) override;
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    int32_t colourSet_ = 0;  // 0..10
    ToneCurve protection_;
    ToneCurve contrast_;
};

extern const EffectRegistration kInkRegistration;

}  // namespace qvr3
