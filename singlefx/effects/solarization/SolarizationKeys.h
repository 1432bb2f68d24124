// The keys of Solarization; picture i of the selector stands for method i.
#pragma once

#include "EffectKeys.h"

namespace singlefx::solarization {

inline constexpr Key kElapsedTime{.label = "Elapsed Time", .slot = 1, .count = 100, .byDefault = 50, .unit = " sec"};
inline constexpr Key kMethod = Pictures("Method", 2, 6, 1);

inline constexpr PluginKeys kSolarizationKeys = Keys({kElapsedTime, kMethod});

}  // namespace singlefx::solarization
