// The keys of the Monday Morning plug-ins.
#pragma once

#include "EffectKeys.h"

namespace singlefx::mondaymorning {

// Ties the four Monday Morning parameters to slots 1 to 4 and gathers them in that order. The tile
// code and the dialog controls use these same constants, so a change here reaches both.
inline constexpr Key kColour{.label = "Color", .slot = 1, .count = 100, .byDefault = 25};
inline constexpr Key kSmear{.label = "Smear", .slot = 2, .count = 30, .byDefault = 15, .unit = " pix", .style = 3};
inline constexpr Key kBrightness{.label = "Brightness", .slot = 3, .count = 50, .byDefault = 30};
inline constexpr Key kGrain{.label = "Grain", .slot = 4, .count = 50, .byDefault = 20, .unit = ""};

inline constexpr PluginKeys kMondayMorningKeys = Keys({kColour, kSmear, kBrightness, kGrain});

}  // namespace singlefx::mondaymorning
