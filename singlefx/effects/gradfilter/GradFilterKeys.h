// The keys of the graduated and bicolour filters: four sliders shared by
// all, and the end colours of the two user-defined filters.
#pragma once

#include "EffectKeys.h"

namespace singlefx::gradfilter {

inline constexpr Key kBlend{.label = "Blend", .slot = 1, .count = 27, .byDefault = 15, .unit = " mm"};
inline constexpr Key kShift{.label = "Shift Vertical", .slot = 2, .count = 100, .byDefault = 50};
inline constexpr Key kOpacity{.label = "Filter Opacity", .slot = 3, .count = 100, .byDefault = 30};
// Dialog text is single-byte, so the degree sign is its one byte.
inline constexpr Key kRotate{.label = "Rotate Horizon", .slot = 4, .count = 360, .byDefault = 180, .unit = "\xB0"};
// The first end colour; the user-defined graduated filter calls it its colour.
inline constexpr Key kColour1Red = ColourChannel("Color 1", 5, 240);
inline constexpr Key kColour1Green = ColourChannel("Color 1", 6, 170);
inline constexpr Key kColour1Blue = ColourChannel("Color 1", 7, 36);
inline constexpr Key kColour2Red = ColourChannel("Color 2", 8, 35);
inline constexpr Key kColour2Green = ColourChannel("Color 2", 9, 100);
inline constexpr Key kColour2Blue = ColourChannel("Color 2", 10, 150);

inline constexpr PluginKeys kPresetKeys = Keys({kBlend, kShift, kOpacity, kRotate});
inline constexpr PluginKeys kUserGraduatedKeys =
    Keys({kBlend, kShift, kOpacity, kRotate, kColour1Red.WithLabel("Color").WithDefault(160),
          kColour1Green.WithLabel("Color").WithDefault(200), kColour1Blue.WithLabel("Color").WithDefault(70)});
inline constexpr PluginKeys kUserBicolorKeys = Keys({kBlend, kShift, kOpacity, kRotate, kColour1Red, kColour1Green,
                                                     kColour1Blue, kColour2Red, kColour2Green, kColour2Blue});

}  // namespace singlefx::gradfilter
