// Monday Morning: the dull, soft, grainy look of a grey morning. Every
// pixel is multiplied with a smeared (box-blurred) copy at 8-bit
// precision, mixed with its grey by the colour amount (after a tint in
// sets 1..4), lifted back by the brightness and given a monochrome grain.
#pragma once

#include "effects/frame/FrameEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

// The values its table reads.
struct MondayMorningSettings : EffectSettings {
    int32_t popup_;  // as stored
    int32_t colour_;
    int32_t smear_;
    int32_t brightness_;
    int32_t grain_;
    int32_t protectShadows_;
    int32_t protectHighlights_;
};

class MondayMorning : public FrameEffect, protected SettingsOf<MondayMorningSettings> {
public:
    explicit MondayMorning(IPMHostInterface* host);

    static constexpr int kSetCount = 5;
    // The set the kernels use: a stored value outside 0..3 is set 4.
    int32_t ColourSet() const { return colourSet_; }
    const ToneCurve& Protection() const { return protection_; }

protected:
    int32_t Prepare(UpdateRequest* request) override;
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    int32_t colourSet_ = 0;  // 0..4
    ToneCurve protection_;
};

extern const EffectRegistration kMondayMorningRegistration;

}  // namespace qvr3
