// The dialog columns of Sunshine and Sunshine (quick), and the quick
// plug-in's fixed slots.
#pragma once

#include "DialogLayout.h"
#include "SunshineKeys.h"

namespace singlefx::sunshine {

// The picture selector joins first, then the sliders from top to bottom.
inline constexpr ControlSpec kSunshineControls[] = {
    Control(kAlgorithm, 155),         Control(kSaturation, 95), Control(kWarmth, 125),
    Control(kIntensity, 185),         Control(kRadius, 215),    Control(kPrefilter, 245),
    Control(kPrefilterStrength, 275),
};

// Sunlight Intensity joins before CCR Effect.
inline constexpr ControlSpec kQuickControls[] = {Control(kQuickIntensity, 275), Control(kQuickWarmth, 245)};

inline void WriteQuickFixedSlots(ParameterBlock& block)
{
    for (const Key& fixed : kQuickFixed)
        Slot(block, fixed.slot) = fixed.byDefault;
}

}  // namespace singlefx::sunshine
