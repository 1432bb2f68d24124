// Polarization: imitates a polarising filter. Each pixel's level moves
// toward a reference taken from its red sample (sky and foliage darken,
// reds brighten), saturation rises, and the result is blended with the
// pixel by a weight growing with its brightness and the strength.
#pragma once

#include "ColourEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

class Polarization : public ColourEffect {
public:
    explicit Polarization(IPMHostInterface* host);
    ~Polarization() override = default;

    int32_t UpdateParameters(UpdateRequest* request) override;
    // Keeps the twin protect sliders at one value.

protected:
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    int32_t strength_ = 0;             // "slider1val"
    int32_t rotate_ = 0;               // "slider2val", degrees
    int32_t shadowProtection_ = 0;     // "slider1adv"
    int32_t highlightProtection_ = 0;  // "slider2adv"
    ToneCurve output_;
};

extern const EffectRegistration kPolarizationRegistration;

}  // namespace qvr3
