// Pro Contrast: an automatic contrast and colour-cast correction. The update
// studies the image of the run (per plane a histogram of working values,
// the mean and the 1.5 % and 10 % points at each end) and stretches each
// plane between a black and a white point drawn from them, softened at the
// ends by the protections and bent in the midtones toward the common mean.
#pragma once

#include "effects/frame/KernelEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

// Working values of an analysed image, per plane 0, 1, 2.
struct ChannelStatistics {
    int32_t mean[3];
    int32_t low15[3];  // the point below which 1.5 % of the pixels lie
    int32_t low10[3];
    int32_t high15[3];  // the point above which 1.5 % of the pixels lie
    int32_t high10[3];
};

// The values its table reads, at their defaults until the first update.
struct ProContrastSettings : EffectSettings {
    int32_t contrast_;
    int32_t colourCast_;
    int32_t shadows_;
    int32_t highlights_;
};

class ProContrast : public KernelEffect, protected SettingsOf<ProContrastSettings> {
public:
    explicit ProContrast(IPMHostInterface* host);
    ~ProContrast() override = default;

    // The statistics of a three-plane image of 8- or 16-bit samples with at
    // least one pixel.
    static ChannelStatistics Analyze8(IPMImage* image);
    static ChannelStatistics Analyze16(IPMImage* image);

    const ChannelStatistics& Statistics() const { return statistics_; }
    const ToneCurve& Plane(int k) const { return planes_[k]; }

protected:
    int32_t Prepare(UpdateRequest* request) override;
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    void BuildPlanes();

    // The snapshot, at the defaults until the first update.
    ToneCurve planes_[3];
    // Until an image is studied: the whole range, grey in the middle.
    ChannelStatistics statistics_{{1024, 1024, 1024}, {0, 0, 0}, {0, 0, 0}, {2047, 2047, 2047}, {2047, 2047, 2047}};
};

extern const EffectRegistration kProContrastRegistration;

}  // namespace qvr3
