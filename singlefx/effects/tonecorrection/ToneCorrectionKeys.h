// The keys of Contrast Only, Brilliance/Warmth and Polarization: two
// sliders each, under their own names.
#pragma once

#include "EffectKeys.h"

namespace singlefx::tonecorrection {

inline constexpr Key kBrightness{.label = "Brightness", .slot = 1, .count = 200, .byDefault = 100};
inline constexpr Key kContrast{.label = "Contrast", .slot = 2, .count = 200, .byDefault = 100};
inline constexpr Key kWarmth{.label = "Warmth", .slot = 1, .count = 200, .byDefault = 100};
inline constexpr Key kBrilliance{.label = "Brilliance", .slot = 2, .count = 200, .byDefault = 100};
inline constexpr Key kStrength{.label = "Strength", .slot = 1, .count = 200, .byDefault = 50};
// Dialog text is single-byte, so the degree sign is its one byte.
inline constexpr Key kRotateFilter{.label = "Rotate Filter", .slot = 2, .count = 180, .byDefault = 90, .unit = "\xB0"};

inline constexpr PluginKeys kContrastOnlyKeys = Keys({kBrightness, kContrast});
inline constexpr PluginKeys kBrillianceWarmthKeys = Keys({kWarmth, kBrilliance});
inline constexpr PluginKeys kPolarizationKeys = Keys({kStrength, kRotateFilter});

}  // namespace singlefx::tonecorrection
