// Infrared Thermal Camera: a false-colour picture in the manner of a thermal
// camera. Each pixel's heat is its brightness, smeared with a box-blurred
// copy, plus a term growing with the distance from a centre placed in the
// preview; sine-wave palettes turn the heat into colour.
#pragma once

#include "effects/frame/FrameEffect.h"
#include "host/effect/EffectRegistry.h"

#include <cstdint>

namespace qvr3 {

// The values its table reads, at their defaults until the first update.
struct InfraredThermalCameraSettings : EffectSettings {
    int32_t type_;  // any but 1 is the thermal palette
    int32_t centreSize_;
    int32_t smear_;
    int32_t colour_;
    int32_t point_[2];  // full-image pixels
};

class InfraredThermalCamera : public FrameEffect, protected SettingsOf<InfraredThermalCameraSettings> {
public:
    explicit InfraredThermalCamera(IPMHostInterface* host);
    ~InfraredThermalCamera() override;

    int32_t SetDefaults() override;
    int32_t UpdateParameters(UpdateRequest* request) override;

    static constexpr int kTypeCount = 2;

    // The distance value D of a pixel dx, dy from the centre in a source
    // w pixels wide, 0..2550.
    static int32_t Distance(int64_t dx, int64_t dy, int32_t width);

protected:
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    BitmapHandle thumbnails_[kTypeCount] = {};
};

extern const EffectRegistration kInfraredThermalCameraRegistration;

}  // namespace qvr3
