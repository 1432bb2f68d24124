// Contrast Color Range: brightens pixels whose colour leans toward a chosen
// hue and darkens those leaning away, by a gamma computed per pixel; then
// spreads or pulls the channels around a reference and passes the result
// through a brightness and contrast table the protect sliders act on.
#pragma once

#include "ColourEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

class ContrastColorRange : public ColourEffect {
public:
    explicit ContrastColorRange(IPMHostInterface* host);
    ~ContrastColorRange() override = default;

    int32_t UpdateParameters(UpdateRequest* request) override;
    // Keeps the twin protect sliders at one value.

    // trunc((c / 2047) ^ e x 2047), held below 2^20: with a negative
    // exponent a dark sample's power grows without bound (a zero one is
    // infinite), and any value that large ends at the output clamp anyway.
    static int32_t ChannelPower(int32_t c, double e);

protected:
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    int32_t hue_ = 0;                // "slider1val", degrees
    int32_t colourContrast_ = 0;     // "slider2val"
    int32_t brightness_ = 0;         // "slider3val"
    int32_t contrast_ = 0;           // "slider4val"
    int32_t reserve_ = 0;            // "slider5val", read but unused
    int32_t protectShadows_ = 0;     // "slider1adv"
    int32_t protectHighlights_ = 0;  // "slider2adv"
    ToneCurve output_;
};

extern const EffectRegistration kContrastColorRangeRegistration;

}  // namespace qvr3
