// The keys of the contrast filters and of B/W Conversion, which turns the
// same three slots over a colour circle and calls the second its filter
// strength.
#pragma once

#include "EffectKeys.h"

namespace singlefx::contrastfilter {

inline constexpr Key kSpectrum{.label = "Spectrum", .slot = 1, .count = 200, .byDefault = 100, .unit = "c"};
inline constexpr Key kContrast{.label = "Contrast", .slot = 2, .count = 200, .byDefault = 100};
inline constexpr Key kBrightness{.label = "Brightness", .slot = 3, .count = 200, .byDefault = 100};
// Dialog text is single-byte, so the degree sign is its one byte.
inline constexpr Key kHue{.label = "Spectrum", .slot = 1, .count = 360, .byDefault = 100, .unit = "\xB0"};
inline constexpr Key kFilterStrength{.label = "Filter Strength", .slot = 2, .count = 200, .byDefault = 50};

inline constexpr PluginKeys kContrastFilterKeys = Keys({kSpectrum, kContrast, kBrightness});
inline constexpr PluginKeys kBWConversionKeys = Keys({kHue, kFilterStrength, kBrightness});

}  // namespace singlefx::contrastfilter
