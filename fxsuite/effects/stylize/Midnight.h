// Midnight: a dark, soft night scene. Every pixel is multiplied with a
// box-blurred copy of the image; the neutral style takes both toward their
// grey, the four tints replace the blurred copy by its tinted grey. A
// contrast curve finishes the product.
#pragma once

#include "effects/frame/FrameEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

// The values its table reads.
struct MidnightSettings : EffectSettings {
    int32_t styleStored_;  // as stored
    int32_t colour_;
    int32_t brightness_;
    int32_t contrastValue_;
    int32_t blur_;
    int32_t protectShadows_;
    int32_t protectHighlights_;
};

class Midnight : public FrameEffect, protected SettingsOf<MidnightSettings> {
public:
    explicit Midnight(IPMHostInterface* host);

    int32_t UpdateParameters(UpdateRequest* request) override;

    static constexpr int kStyleCount = 5;
    // The style the kernels use: a stored value outside the combo box is
    // the neutral style 0.
    int32_t Style() const { return style_; }
    const ToneCurve& Protection() const { return protection_; }
    const ToneCurve& Contrast() const { return contrast_; }

protected:
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    int32_t style_ = 0;  // 0..4
    ToneCurve protection_;
    ToneCurve contrast_;
};

extern const EffectRegistration kMidnightRegistration;

}  // namespace qvr3
