// The keys of Duplex: one colour, as blue, green and red in slots 1 to 3.
#pragma once

#include "EffectKeys.h"

namespace singlefx::duplex {

inline constexpr Key kColourBlue = ColourChannel("Color", 1, 140);
inline constexpr Key kColourGreen = ColourChannel("Color", 2, 135);
inline constexpr Key kColourRed = ColourChannel("Color", 3, 120);

inline constexpr PluginKeys kDuplexKeys = Keys({kColourBlue, kColourGreen, kColourRed});

}  // namespace singlefx::duplex
