// Flux: every pixel is fetched from elsewhere. A Gaussian-blurred copy's
// colour, taken from mid grey, moves the fetch point of each channel; five
// methods fetch from the copy or the source and either keep the fetched
// colour or render how far it lies from grey. Size sets the blur, Strength
// the displacement.
#pragma once

#include "effects/frame/FrameEffect.h"
#include "host/effect/EffectRegistry.h"

#include <cstdint>

namespace qvr3 {

inline constexpr int kFluxMethodCount = 5;

// The values its table reads.
struct FluxSettings : EffectSettings {
    int32_t size_;
    int32_t strength_;
    int32_t method_;  // taken as it comes
};

class Flux : public FrameEffect, protected SettingsOf<FluxSettings> {
public:
    explicit Flux(IPMHostInterface* host);

    // Always covers the largest displacement.
    IPMPoint GetMargin(double scale) override;

protected:
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
};

// What one request of Flux computes with, from the sliders and the scale.
struct FluxSetup {
    float radius;   // handed to the blur
    int32_t reach;  // the integer radius: the copy reaches twice it past the rectangle
    int32_t gain;   // displacement of a value v: ((v - 1024) x gain) >> 16
};
FluxSetup FluxSetupOf(int32_t size, int32_t strength, double scale);

// The fetch offset of a blurred working value, within -50..50.
int32_t FluxDisplacement(int32_t value, int32_t gain);

extern const EffectRegistration kFluxRegistration;

}  // namespace qvr3
