// Polarization: imitates a polarising filter. Each pixel's level moves
// toward a reference taken from its red sample (sky and foliage darken,
// reds brighten), saturation rises, and the result is blended with the
// pixel by a weight growing with its brightness and the strength.
#pragma once

#include "effects/frame/KernelEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

// The values its table reads.
struct PolarizationSettings : EffectSettings {
    int32_t strength_;
    int32_t rotate_;  // degrees
    int32_t shadowProtection_;
    int32_t highlightProtection_;
};

class Polarization : public KernelEffect, protected SettingsOf<PolarizationSettings> {
public:
    explicit Polarization(IPMHostInterface* host);
    ~Polarization() override = default;

    // Keeps the twin protect sliders at one value.

protected:
    int32_t Prepare(UpdateRequest* request) override;
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    ToneCurve output_;
};

extern const EffectRegistration kPolarizationRegistration;

}  // namespace qvr3
