// Colorize: tints an image with one picked colour by one of six methods,
// mixed in by a strength, after the shadow and highlight protection.
#pragma once

#include "ColourEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

class Colorize : public ColourEffect {
public:
    explicit Colorize(IPMHostInterface* host);
    ~Colorize() override;

    int32_t SetDefaults() override;
    int32_t UpdateParameters(UpdateRequest* request) override;
    static constexpr int kMethodCount = 6;

protected:
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    int32_t strength_ = 0;           // "slider1val"
    int32_t method_ = 0;             // "popup"
    double colour_[3] = {};          // "advancedColor1", each 0..1
    int32_t protectShadows_ = 0;     // "slider1adv"
    int32_t protectHighlights_ = 0;  // "slider2adv"
    BitmapHandle thumbnails_[kMethodCount] = {};
    ToneCurve protection_;
    ToneCurve channel_[3];  // methods 4 and 5: red, green, blue
};

extern const EffectRegistration kColorizeRegistration;

}  // namespace qvr3
