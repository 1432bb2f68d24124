// The keys of Remove Brightness.
#pragma once

#include "EffectKeys.h"

namespace singlefx::removebrightness {

// Describes two settings and gathers them; the defaults give the kernel level 128 and a gain of 50
// / 50, leaving colour differences unscaled.
inline constexpr Key kBrightness{.label = "Brightness", .slot = 1, .count = 100, .byDefault = 50};
inline constexpr Key kSaturation{.label = "Saturation", .slot = 2, .count = 200, .byDefault = 50};

inline constexpr PluginKeys kRemoveBrightnessKeys = Keys({kBrightness, kSaturation});

}  // namespace singlefx::removebrightness
