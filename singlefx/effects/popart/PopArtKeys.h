// The keys of Pop Art, Stairs and Saturation To Brightness. The last
// records slots 1, 3 and 4; its slot 2 stays 0.
#pragma once

#include "EffectKeys.h"

namespace singlefx::popart {

// Describes one set of three settings for each of three plug-ins and gathers each set into its own
// PluginKeys value. The sets reuse slot numbers, so a slot has a meaning only together with its
// plug-in: slot 1 is Size, Color or Brightness.
inline constexpr Key kSize{.label = "Size", .slot = 1, .count = 200, .byDefault = 80};
inline constexpr Key kBrightness{.label = "Brightness", .slot = 2, .count = 100, .byDefault = 20};
inline constexpr Key kSaturation{.label = "Saturation", .slot = 3, .count = 300, .byDefault = 50};

inline constexpr Key kStairColour{.label = "Color", .slot = 1, .count = 200, .byDefault = 90};
inline constexpr Key kStairSize{.label = "Stair Size", .slot = 2, .count = 100, .byDefault = 20};
inline constexpr Key kStairContrast{.label = "Contrast", .slot = 3, .count = 150, .byDefault = 80};

inline constexpr Key kToBrightness{.label = "Brightness", .slot = 1, .count = 100, .byDefault = 30};
inline constexpr Key kFromSaturation{.label = "Saturation", .slot = 3, .count = 100, .byDefault = 40};
// The default is the neutral point of the kernel: 40 * 50 - 2000, 30 * 50 - 1500 and 50 - 50 are
// all 0.
inline constexpr Key kNudge{.label = "Nudge Colors", .slot = 4, .count = 100, .byDefault = 50};

inline constexpr PluginKeys kPopArtKeys = Keys({kSize, kBrightness, kSaturation});
inline constexpr PluginKeys kStairsKeys = Keys({kStairColour, kStairSize, kStairContrast});
inline constexpr PluginKeys kSaturationToBrightnessKeys = Keys({kToBrightness, kFromSaturation, kNudge});

}  // namespace singlefx::popart
