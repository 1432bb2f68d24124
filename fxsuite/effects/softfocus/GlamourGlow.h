// Glamour Glow: a box-blurred copy glows into the image. Where the copy is
// brighter than mid grey a channel is pushed toward white, where darker
// toward black, each in proportion to the room left that way. Glow scales
// the push, Saturation the colour of glow and source, Glow Temperature
// bends the glow's channels apart; the protection sliders shrink the room.
#pragma once

#include "effects/frame/FrameEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

// The values its table reads.
struct GlamourGlowSettings : EffectSettings {
    int32_t glow_;
    int32_t saturation_;
    int32_t temperature_;
    int32_t protectShadows_;
    int32_t protectHighlights_;
};

class GlamourGlow : public FrameEffect, protected SettingsOf<GlamourGlowSettings> {
public:
    explicit GlamourGlow(IPMHostInterface* host);

    // Reads and rebuilds on every call, a skipped one too, and answers 0.
    int32_t UpdateParameters(UpdateRequest* request) override;

    const ToneCurve& Neutral() const { return neutral_; }
    const ToneCurve& Channel(int k) const { return channel_[k]; }

protected:
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    ToneCurve neutral_;
    ToneCurve channel_[3];
};

extern const EffectRegistration kGlamourGlowRegistration;

}  // namespace qvr3
