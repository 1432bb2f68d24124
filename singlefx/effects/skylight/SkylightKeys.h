// The key of Skylight Filter.
#pragma once

#include "EffectKeys.h"

namespace singlefx::skylight {

inline constexpr Key kStrength{.label = "Strength", .slot = 1, .count = 200, .byDefault = 50};

inline constexpr PluginKeys kSkylightKeys = Keys({kStrength});

}  // namespace singlefx::skylight
