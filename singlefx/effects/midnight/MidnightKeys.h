// The keys of the Midnight plug-ins; Midnight itself opens with more colour
// than its tints.
#pragma once

#include "EffectKeys.h"

namespace singlefx::midnight {

inline constexpr Key kBrightness{.label = "Brightness", .slot = 1, .count = 100, .byDefault = 60};
inline constexpr Key kBlur{.label = "Blur", .slot = 2, .count = 35, .byDefault = 15, .unit = " pix"};
inline constexpr Key kColour{.label = "Color", .slot = 3, .count = 100, .byDefault = 20};

inline constexpr PluginKeys kTintKeys = Keys({kBrightness, kBlur, kColour});
inline constexpr PluginKeys kMidnightKeys = Keys({kBrightness, kBlur, kColour.WithDefault(30)});

}  // namespace singlefx::midnight
