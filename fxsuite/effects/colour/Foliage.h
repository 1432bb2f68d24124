// Foliage: strengthens green vegetation. Where a pixel's green stands out
// from its mean level, an amount growing with green over blue is added to
// red and green and taken from blue in one of three proportions.
#pragma once

#include "effects/frame/KernelEffect.h"
#include "host/effect/EffectRegistry.h"

#include <algorithm>
#include <cstdint>

namespace qvr3 {

// The values its table reads.
struct FoliageSettings : EffectSettings {
    int32_t strength_;
    int32_t method_;  // as read
};

class Foliage : public KernelEffect, protected SettingsOf<FoliageSettings> {
public:
    explicit Foliage(IPMHostInterface* host);

protected:
    // IndianSummer shares the members, defaults and update, with its own
    // description and thumbnails.
    Foliage(IPMHostInterface* host, const EffectParameters& table);

    int32_t RunPath(int32_t path, ProcessRequest* request) override;

    int32_t Strength() const { return strength_; }
    int32_t Method() const { return method_; }
};

// The amount both foliage effects move a pixel by: it grows with green over
// blue where green exceeds the mean level by more than -offset, and is
// capped above (not below) at 6 x strength. Strength is 0..100, so nothing
// here leaves 32 bits.
inline int32_t FoliageAmount(int32_t r, int32_t g, int32_t b, int32_t offset, int32_t strength)
{
    const int32_t avg = (r + g + b) / 3;
    const int32_t h = std::max(0, offset + g - avg);
    const int32_t t = ((g - b) * h) / 100;
    return std::min((t * strength) / 120, 6 * strength);
}

extern const EffectRegistration kFoliageRegistration;

}  // namespace qvr3
