// The sliders and protections the graduated filters share. Each one's
// settings derive from GraduatedSettings; its table names these fields
// through GraduatedField, so the read still knows the effect's own settings.
#pragma once

#include "effects/colour/ParameterTable.h"

#include <cstdint>

namespace qvr3 {

struct GraduatedSettings : EffectSettings {
    int32_t rotation_;
    int32_t shift_;
    int32_t blend_;
    int32_t opacity_;
    int32_t protectShadows_;
    int32_t protectHighlights_;
};

// A field of GraduatedSettings as one of S, settings derived from it.
template <class S>
constexpr Field GraduatedField(int32_t GraduatedSettings::*field)
{
    return static_cast<int32_t S::*>(field);
}

// The protection sliders, both starting at 0.
template <class S>
constexpr ParameterEntry GraduatedProtectShadows()
{
    return ProtectShadows(0, GraduatedField<S>(&GraduatedSettings::protectShadows_));
}
template <class S>
constexpr ParameterEntry GraduatedProtectHighlights()
{
    return ProtectHighlights(0, GraduatedField<S>(&GraduatedSettings::protectHighlights_));
}

}  // namespace qvr3
