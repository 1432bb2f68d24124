// Graduated Filters: a coloured graduated filter fades in along a rotatable
// gradient, from sixteen presets in four colour sets. Blue, Olive and
// Coffee darken channels through per-channel curves blended twice with the
// source; Orange adds a cast that follows the pixel's luminance.
#pragma once

#include "GraduatedSettings.h"
#include "effects/frame/FrameEffect.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

// A preset's first-stage (or middle-band) and second-stage (or upper-band)
// values per channel.
struct GraduatedPreset {
    int32_t a[3], b[3];
};
inline constexpr int kGraduatedPresetCount = 16;
inline constexpr int kGraduatedSetSize = 4;
extern const GraduatedPreset kGraduatedPresets[kGraduatedPresetCount];

// The values its table reads.
struct GraduatedFiltersSettings : GraduatedSettings {
    int32_t popup_;  // the combo box row
};

class GraduatedFilters : public FrameEffect, protected SettingsOf<GraduatedFiltersSettings> {
public:
    enum class Method { kNone, kCurves, kTint };

    explicit GraduatedFilters(IPMHostInterface* host);

    // The stored "popup" value of the first preset of colour set j (0..3).
    int32_t GroupStart(int j) const;
    // What a stored value selects: the method, and the preset's values (100
    // everywhere for a value that names no preset).
    Method MethodOf(int32_t popup) const;
    GraduatedPreset PresetOf(int32_t popup) const;

    const ToneCurve& Ramp() const { return ramp_; }
    const ToneCurve& FirstStage(int c) const { return first_[c]; }
    const ToneCurve& SecondStage(int c) const { return second_[c]; }
    const ToneCurve& Bell() const { return bell_; }
    const ToneCurve& Tint(int c) const { return tint_[c]; }

protected:
    int32_t Prepare(UpdateRequest* request) override;
    int32_t RunPath(int32_t path, ProcessRequest* request) override;

private:
    ToneCurve protection_;
    ToneCurve ramp_;
    ToneCurve first_[3];
    ToneCurve second_[3];
    ToneCurve bell_;
    ToneCurve tint_[3];
};

extern const EffectRegistration kGraduatedFiltersRegistration;

}  // namespace qvr3
