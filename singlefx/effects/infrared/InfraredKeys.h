// The keys of Infrared.
#pragma once

#include "EffectKeys.h"

namespace singlefx::infrared {

// Declares the three Infrared parameters, each tied to its own slot, and gathers them in slot
// order, 1 to 3, into one compile-time table.
inline constexpr Key kColour{.label = "Color", .slot = 1, .count = 255, .byDefault = 30, .unit = "c"};
inline constexpr Key kBlur{.label = "Blur", .slot = 2, .count = 100, .byDefault = 50};
inline constexpr Key kCenterSize{.label = "Center Size", .slot = 3, .count = 100, .byDefault = 60};

inline constexpr PluginKeys kInfraredKeys = Keys({kColour, kBlur, kCenterSize});

}  // namespace singlefx::infrared
