// The key of Classical Blur.
#pragma once

#include "EffectKeys.h"

namespace singlefx::classicalblur {

inline constexpr Key kStrength{.label = "Strength", .slot = 1, .count = 100, .byDefault = 35};

inline constexpr PluginKeys kClassicalBlurKeys = Keys({kStrength});

}  // namespace singlefx::classicalblur
