// Film Grain: photographic grain laid over a lightly softened copy of the
// image. A fine and a coarse grain field come from a fixed noise table at
// positions that depend only on the pixel's place in the source, so tiles
// join without seams; their amplitude follows the brightness, with a slider
// each for the highlights, midtones and shadows.
#pragma once

#include "effects/frame/FrameEffect.h"
#include "effects/frame/NoiseTable.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

// The values its table reads, at their defaults until the first update.
struct FilmGrainSettings : EffectSettings {
    int32_t size_;
    int32_t highlights_;
    int32_t midtones_;
    int32_t shadows_;
    int32_t saturation_;
    int32_t protectShadows_;
    int32_t protectHighlights_;
};

class FilmGrain : public FrameEffect, protected SettingsOf<FilmGrainSettings> {
public:
    explicit FilmGrain(IPMHostInterface* host);
    ~FilmGrain() override = default;

    // A grain size's amplitude, sigmas of the fine and coarse grain, and
    // whether its deviation from neutral is doubled.
    struct GrainSize {
        int32_t amplitude;
        double fineSigma, coarseSigma;
        bool doubled;
    };
    static GrainSize SizeOf(int32_t size);

    // The first of the eight table positions the grain of (x, y) reads.
    static uint32_t GrainIndex(const NoiseTable& noise, int32_t x, int32_t y);

    // The grain amplitude Q of a pixel of brightness y = t0 + 2 t1.
    static int32_t Amplitude(int32_t y, int32_t highlights, int32_t midtones, int32_t shadows);

    const ToneCurve& Protection() const { return protection_; }
    const NoiseTable& Noise() const { return noise_; }

protected:
    int32_t Prepare(UpdateRequest* request) override;
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    ToneCurve protection_;
    NoiseTable noise_;
};

extern const EffectRegistration kFilmGrainRegistration;

}  // namespace qvr3
