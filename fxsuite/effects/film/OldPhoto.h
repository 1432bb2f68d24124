// Old Photo: an aged print. Each pixel is lifted where its blurred
// surroundings are dark, gets grain, is reduced to a grey and passes a
// brightness curve and three toning curves; the colour styles keep a share
// of each channel's own colour.
#pragma once

#include "effects/frame/KernelEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

// The values its table reads, at their defaults until the first update.
struct OldPhotoSettings : EffectSettings {
    int32_t brightnessAmount_;
    int32_t grain_;
    int32_t style_;  // the row of the grouped list
    int32_t shadows_;
    int32_t highlights_;
};

class OldPhoto : public KernelEffect, protected SettingsOf<OldPhotoSettings> {
public:
    explicit OldPhoto(IPMHostInterface* host);

    IPMPoint GetMargin(double scale) override;

    static constexpr int kStylesPerGroup = 6;

    const ToneCurve& Protection() const { return protection_; }
    const ToneCurve& Brightness() const { return brightness_; }
    const ToneCurve& Toning(int i) const { return toning_[i]; }

protected:
    int32_t Prepare(UpdateRequest* request) override;
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    ToneCurve protection_;
    ToneCurve brightness_;
    ToneCurve toning_[3];
};

extern const EffectRegistration kOldPhotoRegistration;

}  // namespace qvr3
