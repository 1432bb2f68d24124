// The night looks: the sharp input multiplied by a tinted copy of its
// blurred brightness. The four tints colour the blurred grey with fixed
// formulas; Midnight keeps a share of the blurred colour instead.
#pragma once

#include "PixelLevels.h"

namespace singlefx::midnight {

enum class Tint : uint8_t { kGreen, kSepia, kViolet, kBlue, kOwnColour };

// The tint of a blurred pixel at colour strength d, each channel clamped.
constexpr RgbLevels TintOf(Tint tint, int32_t d, RgbLevels blurred)
{
    const int64_t e = CommonGrey(blurred.r, blurred.g, blurred.b);
    const int64_t D = d;
    RgbLevels t{};
    switch (tint) {
    case Tint::kGreen:
        t = {ClampLevel((D + 1000) * e / 1000), ClampLevel(5 * e * (D + 200) / 1000),
             ClampLevel((1000 - 3 * D) * e / 1000)};
        break;
    case Tint::kSepia:
        t = {ClampLevel(5 * e * (D + 200) / 1000), ClampLevel(e * (3 * D + 1000) / 1000),
             ClampLevel(5 * e * (200 - D) / 1000)};
        break;
    case Tint::kViolet:
        t = {ClampLevel(e * (7 * D + 1000) / 1000), ClampLevel((1000 - 6 * D) * e / 1000),
             ClampLevel(2 * e * (D + 500) / 1000)};
        break;
    case Tint::kBlue:
        t = {ClampLevel(4 * e * (250 - D) / 1000), ClampLevel(5 * e * (200 - D) / 1000),
             ClampLevel(e * (7 * D + 1000) / 1000)};
        break;
    case Tint::kOwnColour:
        t = {ClampLevel(e + D * (blurred.r - e) / 100), ClampLevel(e + D * (blurred.g - e) / 100),
             ClampLevel(e + D * (blurred.b - e) / 100)};
        break;
    }
    return t;
}

// 2 x (200 - Brightness), at least 1: Brightness 200 or more from a key or
// a settings file would otherwise divide by zero or flip the sign.
constexpr int64_t BrightnessDivisor(int32_t brightness)
{
    const int64_t divisor = 2 * (200 - int64_t(brightness));
    return divisor < 1 ? 1 : divisor;
}

constexpr RgbLevels MidnightPixel(Tint tint, int32_t brightness, int32_t colour, RgbLevels c, RgbLevels blurred)
{
    const RgbLevels t = TintOf(tint, colour, blurred);
    const int64_t divisor = BrightnessDivisor(brightness);
    return {ClampLevel(int64_t(c.r) * t.r / divisor), ClampLevel(int64_t(c.g) * t.g / divisor),
            ClampLevel(int64_t(c.b) * t.b / divisor)};
}

}  // namespace singlefx::midnight
