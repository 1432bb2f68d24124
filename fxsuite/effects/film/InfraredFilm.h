// Infrared Film: foliage turns bright, sky dark and the highlights glow.
// Every pixel gets an infrared value from the differences between its
// channels, shifted by the brightness, weighted by the contrast and raised
// in the highlights, then a steep output curve. The black-and-white methods
// write it as a grey; the colour methods move the channels by its distance
// from the pixel's mean and mix them each in a way of its own.
#pragma once

#include "effects/frame/KernelEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

// The values its table reads, at their defaults until the first update.
struct InfraredFilmSettings : EffectSettings {
    int32_t contrast_;
    int32_t brightness_;
    int32_t lighten_;
    int32_t method_;  // the row of the grouped list
    int32_t shadows_;
    int32_t highlights_;
};

class InfraredFilm : public KernelEffect, protected SettingsOf<InfraredFilmSettings> {
public:
    explicit InfraredFilm(IPMHostInterface* host);

    IPMPoint GetMargin(double scale) override;

    static constexpr int kGreyMethods = 4;
    static constexpr int kColourMethods = 5;

    const ToneCurve& Protection() const { return protection_; }
    const ToneCurve& Output() const { return output_; }

protected:
    int32_t Prepare(UpdateRequest* request) override;
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    ToneCurve protection_;
    ToneCurve output_;
};

extern const EffectRegistration kInfraredFilmRegistration;

}  // namespace qvr3
