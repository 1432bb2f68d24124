// Classical soft focus per channel: the brighter of the pixel and its
// blurred, grained companion favoured, mixed in eightieths (80 % gives the
// mix itself, beyond it extrapolates).
#pragma once

#include <algorithm>

#include "PixelLevels.h"

namespace singlefx::classicalblur {

constexpr int32_t SoftFocus(int32_t c, int32_t b) { return (std::max(c, b) + (c + 2 * b) / 3) / 2; }

constexpr int32_t ClassicalBlurChannel(int32_t strength, int32_t c, int32_t b)
{
    const int64_t s = strength;
    return ClampLevel((s * SoftFocus(c, b) + (80 - s) * c) / 80);
}

}  // namespace singlefx::classicalblur
