// The keys of Old Photo.
#pragma once

#include "EffectKeys.h"

namespace singlefx::oldphoto {

// Describes Old Photo's five parameters and gathers them in slot order. The order of these names
// matters: ContrastChannel treats choice 0 as no contrast step and 1 to 3 as channels 0 to 2.
inline constexpr const char* kChannelNames[] = {"all", "R", "G", "B"};

inline constexpr Key kChannel{
    .label = "Use Channel", .slot = 1, .count = 4, .byDefault = 1, .unit = "", .style = 5, .names = kChannelNames};
inline constexpr Key kContrast{.label = "Contrast", .slot = 2, .count = 200, .byDefault = 100};
// 100 is neutral paper: all three multipliers in OldPhotoTone become 1024 / 1024.
inline constexpr Key kPaperColour{.label = "Paper Color", .slot = 3, .count = 200, .byDefault = 100, .unit = "c"};
inline constexpr Key kGrain{.label = "Grain", .slot = 4, .count = 75, .byDefault = 15};
inline constexpr Key kBrightness{.label = "Brightness", .slot = 5, .count = 200, .byDefault = 50};

inline constexpr PluginKeys kOldPhotoKeys = Keys({kChannel, kContrast, kPaperColour, kGrain, kBrightness});

}  // namespace singlefx::oldphoto
