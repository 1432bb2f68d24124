// The arithmetic of Pop Art, Stairs and Saturation To Brightness, per
// pixel. Pop Art folds each blurred channel into steps and Saturation To
// Brightness nudges the colours; both then turn what is left of the colour
// into brightness with one mapping. Stairs cuts the blurred level sum into
// ramps.
//
// Slots come from keys and settings files as any 32-bit value, so the
// arithmetic is 64-bit wide; where the narrow arithmetic would divide by
// zero or overflow, the slot is bounded first (stated at each place).
#pragma once

#include <cstdint>

#include "PixelLevels.h"

namespace singlefx::popart {

// Levels that are not yet clamped, as the mapping's input.
struct Levels {
    int64_t r, g, b;
};

// Differences from the grey (red counted twice, an arithmetic shift), each
// scaled by the saturation in twenty-fifths, plus the sum of their sizes
// weighted by the brightness in twentieths; each channel clamped.
constexpr RgbLevels ColourfulnessToBrightness(Levels c, int32_t brightness, int32_t saturation)
{
    const int64_t grey = (2 * c.r + c.g + c.b) >> 2;
    const int64_t dr = c.r - grey, dg = c.g - grey, db = c.b - grey;
    const int64_t size = (dr < 0 ? -dr : dr) + (dg < 0 ? -dg : dg) + (db < 0 ? -db : db);
    const int64_t lift = brightness * size / 20;
    return {ClampLevel(saturation * dr / 25 + lift), ClampLevel(saturation * dg / 25 + lift),
            ClampLevel(saturation * db / 25 + lift)};
}

// A level in steps of 20, folded around mid-grey: 0 below 20, 240 at
// 120..139, 32 from 240 up.
constexpr int64_t FoldedStep(int32_t c)
{
    const int64_t step = int64_t(c / 20) * 20 - 128;
    return 2 * (128 - (step < 0 ? -step : step));
}

// Size is the blur radius in fifths of a pixel.
constexpr int32_t PopArtBlurRadius(int32_t size) { return size / 5; }

constexpr RgbLevels PopArtPixel(RgbLevels blurred, int32_t brightness, int32_t saturation)
{
    return ColourfulnessToBrightness({FoldedStep(blurred.r), FoldedStep(blurred.g), FoldedStep(blurred.b)}, brightness,
                                     saturation);
}

// Beyond this the nudge's products leave 32 bits; the levels are then far
// outside 0..255 either way.
inline constexpr int64_t kNudgeLimit = 30'000'000;

constexpr RgbLevels SaturationToBrightnessPixel(RgbLevels c, int32_t brightness, int32_t saturation, int32_t nudge)
{
    const int64_t n = nudge < -kNudgeLimit ? -kNudgeLimit : nudge > kNudgeLimit ? kNudgeLimit : nudge;
    return ColourfulnessToBrightness(
        {c.r + (40 * n - 2000) / 100, c.g + (30 * n - 1500) / 100, c.b + (70 * (50 - n)) / 100}, brightness,
        saturation);
}

// Stair Size is the blur radius in tenths of a pixel.
constexpr int32_t StairsBlurRadius(int32_t stairSize) { return stairSize / 10; }

// One stair every Contrast + 1 units of R + G + B; a Contrast below 0 would
// make that 0 or negative, so it is taken as 0.
constexpr int64_t StairHeight(int32_t contrast) { return contrast < 0 ? 1 : int64_t(contrast) + 1; }

constexpr RgbLevels StairsPixel(RgbLevels blurred, int32_t colour, int32_t contrast)
{
    const int64_t n = StairHeight(contrast);
    const int64_t s = int64_t(blurred.r) + blurred.g + blurred.b;
    const int64_t q = n * (s / n + (s + 2) / n + (s + 4) / n + (s + 6) / n) / 4;
    const int64_t k = 2 * (s - q);
    const int64_t r = blurred.r + k, g = blurred.g + k, b = blurred.b + k;
    const int64_t mean = (r + g + b) / 3;
    return {ClampLevel(mean + (r - mean) * colour / 64), ClampLevel(mean + (g - mean) * colour / 64),
            ClampLevel(mean + (b - mean) * colour / 64)};
}

}  // namespace singlefx::popart
