// The keys of Color Stylizer: the picked colour lies in slots 5, 4 and 3
// as red, green and blue.
#pragma once

#include "EffectKeys.h"

namespace singlefx::colorstylizer {

inline constexpr Key kSaturation{.label = "Saturation", .slot = 1, .count = 100, .byDefault = 20};
inline constexpr Key kContrast{.label = "Contrast", .slot = 2, .count = 100, .byDefault = 70};
inline constexpr Key kColourBlue = ColourChannel("Color", 3, 100);
inline constexpr Key kColourGreen = ColourChannel("Color", 4, 200);
inline constexpr Key kColourRed = ColourChannel("Color", 5, 240);

inline constexpr PluginKeys kColorStylizerKeys = Keys({kSaturation, kContrast, kColourBlue, kColourGreen, kColourRed});

}  // namespace singlefx::colorstylizer
