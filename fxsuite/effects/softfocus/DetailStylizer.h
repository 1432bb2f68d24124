// Detail Stylizer: renders the photograph in one of four graphic looks, each
// drawn from a box-blurred copy: Pop Art folds the copy's colour planes,
// Stairs draws staircase contours, Weird Dreams mixes the planes bitwise and
// Weird Lines lays sine contour lines over it. Each look keeps its own
// settings on a page of its own; "QVRTab" picks the look.
#pragma once

#include "DetailStyles.h"
#include "effects/frame/FrameEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

// The values its table reads.
struct DetailStylizerSettings : EffectSettings {
    int32_t style_;
    int32_t sizePA_;
    int32_t brightnessPA_;
    int32_t saturationPA_;
    int32_t transparencyPA_;
    int32_t colourSetPA_;  // beyond the offered sets the last set's curves
    int32_t saturationS_;
    int32_t sizeS_;
    int32_t contrastS_;
    int32_t sizeWD_;
    int32_t colourSetWD_;  // beyond the offered sets the copy unchanged
    int32_t contrastWL_;
    int32_t sizeWL_;
    int32_t lineStyleWL_;  // beyond the offered styles the gain
};

class DetailStylizer : public FrameEffect, protected SettingsOf<DetailStylizerSettings> {
public:
    explicit DetailStylizer(IPMHostInterface* host);

    int32_t UpdateParameters(UpdateRequest* request) override;
    IPMPoint GetMargin(double scale) override;

    // The look "QVRTab" picks: any value but the first three draws lines.
    DetailStyle Style() const;
    // The blur radius of the look in full-size pixels.
    int32_t BlurRadius() const;
    // The colour-set curve of plane c, built from "popupPA".
    const ToneCurve& ColourSet(int c) const { return colourSet_[c]; }

protected:
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    ToneCurve colourSet_[3];
};

extern const EffectRegistration kDetailStylizerRegistration;

}  // namespace qvr3
