// Classical Soft Focus: the soft focus and diffusion of a portrait lens. A
// box-blurred copy is mixed back into the brightness-adjusted image; the
// lookup of the soft value is jittered by a random offset (Diffused
// Detail), the result mixed with the source by Strength and lifted by a
// gain curve. Six methods in two groups: the group picks how source and
// copy combine, the entry the jitter's size and the gain's steepness.
#pragma once

#include "EffectThumbnails.h"
#include "effects/colour/FrameEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

class ClassicalSoftFocus : public FrameEffect {
public:
    explicit ClassicalSoftFocus(IPMHostInterface* host);

    int32_t SetDefaults() override;
    int32_t UpdateParameters(UpdateRequest* request) override;

    // The method 0..5 a stored "popup" stands for: inside this system's own
    // host it counts the group titles too. Values beyond the list give
    // indexes beyond 0..5, which still pick a jitter, a gain and a formula.
    static int64_t MethodIndex(int32_t popup, bool titlesCounted);

    const ToneCurve& Protection() const { return protection_; }
    const ToneCurve& Gain() const { return gain_; }
    const ToneCurve& Brightness() const { return brightness_; }

protected:
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    // The snapshot, at the defaults until the first update.
    int32_t strength_ = 50;    // "slider1val", 0..100
    int32_t diffusion_ = 50;   // "slider2val", 0..100
    int32_t brightness0_ = 0;  // "slider3val", -100..100
    int32_t popup_ = 0;        // "popup", taken as it comes
    int32_t shadows_ = 0;      // "slider1adv"
    int32_t highlights_ = 0;   // "slider2adv"
    int32_t smallBlur_ = 0;    // "popup2": 0 blurs at 30, anything else at 15
    EffectThumbnails<3> thumbnails_{3500};
    ToneCurve protection_;
    ToneCurve gain_;
    ToneCurve brightness_;
};

extern const EffectRegistration kClassicalSoftFocusRegistration;

}  // namespace qvr3
