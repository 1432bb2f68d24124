// The keys of Ink; picture i of the selector stands for colour set i.
#pragma once

#include "EffectKeys.h"

namespace singlefx::ink {

inline constexpr Key kStrength{.label = "Strength", .slot = 1, .count = 100, .byDefault = 50};
inline constexpr Key kColourSet = Pictures("Color Set", 2, 5, 1);

inline constexpr PluginKeys kInkKeys = Keys({kStrength, kColourSet});

}  // namespace singlefx::ink
