// The keys of Weird Lines.
#pragma once

#include "EffectKeys.h"

namespace singlefx::weirdlines {

inline constexpr Key kLines{.label = "Number of Lines", .slot = 1, .count = 255, .byDefault = 30, .unit = ""};
inline constexpr Key kSize{.label = "Size", .slot = 2, .count = 20, .byDefault = 10, .unit = " pix"};
// At the default of 60, LineShift works with 60 / 12 = 5, so a pixel moves by at most 3 * 5 = 15
// levels.
inline constexpr Key kContrast{.label = "Contrast", .slot = 3, .count = 100, .byDefault = 60};

inline constexpr PluginKeys kWeirdLinesKeys = Keys({kLines, kSize, kContrast});

}  // namespace singlefx::weirdlines
