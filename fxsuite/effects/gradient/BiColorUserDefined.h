// Bi-Color User Defined: the bi-colour gradient with an upper and a lower
// colour the user picks; the middle colour is derived from both.
#pragma once

#include "GradientTint.h"
#include "GraduatedSettings.h"
#include "effects/frame/FrameEffect.h"
#include "host/effect/EffectRegistry.h"

#include <cstdint>

namespace qvr3 {

// The offsets of two picked colours (components 0..1), before protection.
BiColourSet OffsetsOfColours(const double upper[3], const double lower[3]);

// The values its table reads.
struct BiColorUserDefinedSettings : GraduatedSettings {
    double upper_[3];
    double lower_[3];
};

class BiColorUserDefined : public FrameEffect, protected SettingsOf<BiColorUserDefinedSettings> {
public:
    explicit BiColorUserDefined(IPMHostInterface* host);

    // The offsets the last update laid on, after protection.
    const BiColourSet& Offsets() const { return offsets_; }
    const BiColourTables& Tables() const { return tables_; }

protected:
    int32_t Prepare(UpdateRequest* request) override;
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    BiColourSet offsets_ = {};
    BiColourTables tables_;
};

extern const EffectRegistration kBiColorUserDefinedRegistration;

}  // namespace qvr3
