// Paper Toner: a monochrome print on toned paper. Every pixel is reduced to
// its luminance, and one curve per output plane gives that grey the cast of
// one of eight tones, as strong as the strength asks; the protections lift
// the deepest shadows and lower the brightest highlights of those curves.
#pragma once

#include "effects/frame/KernelEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

// The values its table reads, at their defaults until the first update.
struct PaperTonerSettings : EffectSettings {
    int32_t tone_;  // beyond 0..7 no cast
    int32_t strength_;
    int32_t protectShadows_;
    int32_t protectHighlights_;
};

class PaperToner : public KernelEffect, protected SettingsOf<PaperTonerSettings> {
public:
    explicit PaperToner(IPMHostInterface* host);

    static constexpr int kToneCount = 8;
    // The strength as the tones use it: steeper above 66 and again above 83.
    static int32_t ToneStrength(int32_t strength);

protected:
    int32_t Prepare(UpdateRequest* request) override;
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    ToneCurve channel_[3];
};

extern const EffectRegistration kPaperTonerRegistration;

}  // namespace qvr3
