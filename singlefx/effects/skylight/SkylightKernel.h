// The skylight lens of one pixel: each channel saturated by its own amount,
// red warmed, a seventh of the local detail (input less its blur) added,
// then blended with the input by the strength (above 100 % extrapolated).
#pragma once

#include "PixelLevels.h"

namespace singlefx::skylight {

// The filtered pixel before the blend, unclamped.
constexpr RgbLevels SkylightTone(RgbLevels c, RgbLevels blurred)
{
    const int32_t m3 = (c.r + c.g + c.b) / 3;
    const int32_t r1 = 125 * (c.r - m3) / 100 + m3 + 10;
    const int32_t g1 = 120 * (c.g - m3) / 100 + m3;
    const int32_t b1 = 150 * (c.b - m3) / 100 + m3;
    return {108 * ((c.r - blurred.r) / 7 + 103 * r1 / 100 - 128) / 100 + 128,
            108 * ((c.g - blurred.g) / 7 + (101 * g1 - 101) / 100 - 128) / 100 + 128,
            108 * ((c.b - blurred.b) / 7 + b1 - 132) / 100 + 128};
}

constexpr int32_t Blend(int64_t strength, int64_t filtered, int64_t input)
{
    return ClampLevel((strength * filtered + (100 - strength) * input) / 100);
}

constexpr RgbLevels SkylightPixel(int32_t strength, RgbLevels c, RgbLevels blurred)
{
    const RgbLevels f = SkylightTone(c, blurred);
    return {Blend(strength, f.r, c.r), Blend(strength, f.g, c.g), Blend(strength, f.b, c.b)};
}

}  // namespace singlefx::skylight
