// The keys of Lighten Center and Darken Center.
#pragma once

#include "EffectKeys.h"

namespace singlefx::centerbrightness {

inline constexpr Key kCenterSize{.label = "Center Size", .slot = 1, .count = 100, .byDefault = 50};
inline constexpr Key kOpacity{.label = "Filter Opacity", .slot = 2, .count = 75, .byDefault = 15};
inline constexpr Key kDistort{.label = "Distort", .slot = 3, .count = 100, .byDefault = 50};

inline constexpr PluginKeys kCenterKeys = Keys({kCenterSize, kOpacity, kDistort});

}  // namespace singlefx::centerbrightness
