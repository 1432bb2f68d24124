// The keys of Pastel.
#pragma once

#include "EffectKeys.h"

namespace singlefx::pastel {

// Describes three settings by label, slot, count and default and gathers them in slot order into
// one PluginKeys value; Blend alone sets its own unit.
inline constexpr Key kBrightness{.label = "Brightness", .slot = 1, .count = 100, .byDefault = 25};
inline constexpr Key kContrast{.label = "Contrast", .slot = 2, .count = 100, .byDefault = 30};
inline constexpr Key kBlend{.label = "Blend", .slot = 3, .count = 27, .byDefault = 10, .unit = " mm"};

inline constexpr PluginKeys kPastelKeys = Keys({kBrightness, kContrast, kBlend});

}  // namespace singlefx::pastel
