// The sliders and protections the graduated filters share. Each one's
// settings derive from GraduatedSettings, and its table declares these
// entries with the makers below, given its own settings S: the fields are
// named as S's, so the read still knows the effect's own settings.
#pragma once

#include "effects/frame/ParameterTable.h"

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

// The four sliders, with each effect's texts, defaults and proposed ranges:
// the rotation in degrees from 180, the others percentages.
template <class S>
constexpr ParameterEntry GraduatedRotation(const char* text, int32_t minProposed, int32_t maxProposed,
                                           bool enabled = true)
{
    return {.key = "slider1val",
            .field = GraduatedField<S>(&GraduatedSettings::rotation_),
            .text = text,
            .minimum = 0,
            .maximum = 360,
            .minProposed = minProposed,
            .maxProposed = maxProposed,
            .defaultValue = 180,
            .unit = "°",
            .enabled = enabled};
}
template <class S>
constexpr ParameterEntry GraduatedShift(const char* text, int32_t defaultValue, int32_t minProposed,
                                        int32_t maxProposed)
{
    return PercentSlider("slider2val", text, defaultValue, GraduatedField<S>(&GraduatedSettings::shift_), minProposed,
                         maxProposed);
}
template <class S>
constexpr ParameterEntry GraduatedBlend(const char* text, int32_t defaultValue, int32_t minProposed,
                                        int32_t maxProposed, bool enabled = true)
{
    ParameterEntry e = PercentSlider("slider3val", text, defaultValue, GraduatedField<S>(&GraduatedSettings::blend_),
                                     minProposed, maxProposed);
    e.enabled = enabled;
    return e;
}
template <class S>
constexpr ParameterEntry GraduatedOpacity(const char* text, int32_t defaultValue)
{
    return PercentSlider("slider4val", text, defaultValue, GraduatedField<S>(&GraduatedSettings::opacity_));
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
