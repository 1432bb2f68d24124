// The keys of Weird Dreams; picture i of the selector stands for colour set i.
#pragma once

#include "EffectKeys.h"

namespace singlefx::weirddreams {

inline constexpr Key kColourSet = Pictures("Color Set", 1, 6, 1);
inline constexpr Key kSize{.label = "Size", .slot = 2, .count = 100, .byDefault = 35};

inline constexpr PluginKeys kWeirdDreamsKeys = Keys({kColourSet, kSize});

}  // namespace singlefx::weirddreams
