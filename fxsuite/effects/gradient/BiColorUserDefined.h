// Bi-Color User Defined: the bi-colour gradient with an upper and a lower
// colour the user picks; the middle colour is derived from both.
#pragma once

#include "GradientTint.h"
#include "effects/colour/FrameEffect.h"
#include "host/effect/EffectRegistry.h"

#include <cstdint>

namespace qvr3 {

// The offsets of two picked colours (components 0..1), before protection.
BiColourSet OffsetsOfColours(const double upper[3], const double lower[3]);

class BiColorUserDefined : public FrameEffect {
public:
    explicit BiColorUserDefined(IPMHostInterface* host);

    int32_t UpdateParameters(UpdateRequest* request) override;

    // The offsets the last update laid on, after protection.
    const BiColourSet& Offsets() const { return offsets_; }
    const BiColourTables& Tables() const { return tables_; }

protected:
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    // The snapshot, at the defaults until the first update.
    int32_t rotation_ = 180;                                   // "slider1val", 0..360
    int32_t shift_ = 45;                                       // "slider2val", 0..100
    int32_t blend_ = 50;                                       // "slider3val", 0..100
    int32_t opacity_ = 50;                                     // "slider4val", 0..100
    int32_t shadows_ = 0;                                      // "slider1adv"
    int32_t highlights_ = 0;                                   // "slider2adv"
    double upper_[3] = {27 / 255.0, 17 / 255.0, 115 / 255.0};  // "advancedColor1"
    double lower_[3] = {130 / 255.0, 85 / 255.0, 8 / 255.0};   // "advancedColor2"
    BiColourSet offsets_ = {};
    BiColourTables tables_;
};

extern const EffectRegistration kBiColorUserDefinedRegistration;

}  // namespace qvr3
