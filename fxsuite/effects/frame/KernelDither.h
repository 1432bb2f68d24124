// The dither generator of one kernel call: seeded with x + y of the
// destination rectangle and run on through the rectangle in pixel order
// (rows top to bottom, pixels left to right), never reset per row. The
// dither of a pixel thus depends on the rectangle it is rendered in.
#pragma once

#include "fxcommon/StandardRandom.h"
#include "host/effect/EffectBase.h"
#include "imaging/pixels/IPMRect.h"

#include <cstdint>

namespace qvr3 {

inline fxcommon::StandardRandom KernelDither(const IPMRect& rect)
{
    // Added as 32-bit words: far origins wrap instead of overflowing.
    return fxcommon::StandardRandom(static_cast<uint32_t>(rect.x) + static_cast<uint32_t>(rect.y));
}

}  // namespace qvr3
