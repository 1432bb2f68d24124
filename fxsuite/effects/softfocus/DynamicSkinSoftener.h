// Dynamic Skin Softener: smooths the fine structure of skin-coloured areas.
// Three box-blurred copies split the image into a base and three detail
// bands; a pixel's skin weight, from how far its locally averaged colour
// lies from the chosen skin colour, attenuates the finest band and softly
// suppresses the small amplitudes of the two coarser ones.
#pragma once

#include "effects/frame/FrameEffect.h"
#include "host/effect/EffectRegistry.h"

#include <cstdint>

namespace qvr3 {

// d - t x atan(d / t) in double precision, truncated toward zero: close to
// 0 while |d| is small against t, close to d - sign(d) x t x pi/2 beyond.
int32_t SoftSuppression(int32_t d, int32_t t);

// The values its table reads.
struct DynamicSkinSoftenerSettings : EffectSettings {
    int32_t reach_;
    int32_t small_;
    int32_t medium_;
    int32_t large_;
    double skin_[3];
};

class DynamicSkinSoftener : public FrameEffect, protected SettingsOf<DynamicSkinSoftenerSettings> {
public:
    explicit DynamicSkinSoftener(IPMHostInterface* host);

protected:
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
};

extern const EffectRegistration kDynamicSkinSoftenerRegistration;

}  // namespace qvr3
