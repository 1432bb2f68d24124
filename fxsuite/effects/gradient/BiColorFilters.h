// Bi-Color Filters: two colour casts along a vertical gradient, a lower
// colour below, an upper one above and a middle colour between, from twenty
// built-in colour sets in five groups. The tint is weighted towards the
// midtones and the result passes a soft clip.
#pragma once

#include "GradientTint.h"
#include "GraduatedSettings.h"
#include "effects/frame/FrameEffect.h"
#include "host/effect/EffectRegistry.h"

#include <cstdint>

namespace qvr3 {

// The twenty colour sets, four to a group: Brown, Cool / Warm, Green /
// Brown, Moss, Violet / Pink.
inline constexpr int kBiColourSetCount = 20;
inline constexpr int kBiColourGroupSize = 4;
inline constexpr int kCoolWarmGroup = 1;
extern const BiColourSet kBiColourSets[kBiColourSetCount];

// The values its table reads.
struct BiColorFiltersSettings : GraduatedSettings {
    int32_t popup_;  // the combo box row
};

class BiColorFilters : public FrameEffect, protected SettingsOf<BiColorFiltersSettings> {
public:
    explicit BiColorFilters(IPMHostInterface* host);

    // The stored "popup" value of the first set of group g (0..4).
    int32_t GroupStart(int g) const;
    // The set a stored value names, 0..19, or -1.
    int SetOf(int32_t popup) const;
    // The offsets a stored value gives, after protection; zero offsets for
    // a value that names no set.
    BiColourSet OffsetsOf(int32_t popup, int32_t shadows, int32_t highlights) const;

    const BiColourTables& Tables() const { return tables_; }

protected:
    int32_t Prepare(UpdateRequest* request) override;
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    BiColourTables tables_;
};

extern const EffectRegistration kBiColorFiltersRegistration;

}  // namespace qvr3
