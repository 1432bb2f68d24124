// Monday Morning: the dull, soft, grainy look of a grey morning. Every
// pixel is multiplied with a smeared (box-blurred) copy at 8-bit
// precision, mixed with its grey by the colour amount (after a tint in
// sets 1..4), lifted back by the brightness and given a monochrome grain.
#pragma once

#include "effects/colour/FrameEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

class MondayMorning : public FrameEffect {
public:
    explicit MondayMorning(IPMHostInterface* host);
    ~MondayMorning() override;

    int32_t SetDefaults() override;
    int32_t UpdateParameters(UpdateRequest* request) override;

    static constexpr int kSetCount = 5;
    // The set the kernels use: a stored value outside 0..3 is set 4.
    int32_t ColourSet() const { return colourSet_; }
    const ToneCurve& Protection() const { return protection_; }

protected:
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    int32_t popup_ = 0;              // "popup" as stored
    int32_t colourSet_ = 0;          // 0..4
    int32_t colour_ = 20;            // "slider1val"
    int32_t smear_ = 30;             // "slider2val"
    int32_t brightness_ = 30;        // "slider3val"
    int32_t grain_ = 20;             // "slider4val"
    int32_t protectShadows_ = 0;     // "slider1adv"
    int32_t protectHighlights_ = 0;  // "slider2adv"
    ToneCurve protection_;
    BitmapHandle thumbnails_[kSetCount] = {};
};

extern const EffectRegistration kMondayMorningRegistration;

}  // namespace qvr3
