// Weird Lines: contour lines from a sine of the blurred grey level, added
// as a small brightness offset to the sharp pixel.
#pragma once

#include <cmath>

#include "PixelLevels.h"
#include "SaturatingInt.h"

namespace singlefx::weirdlines {

// The line value of a blurred grey g for Number of Lines L: 128 where the
// sine is 0, 38..218 elsewhere. At L = 145 the divisor is exactly 0; a
// zero divisor or a sine that is not finite draws no line.
inline int32_t LineValue(int32_t lines, int32_t grey)
{
    const double D = 0.02 * (120.0 - double(lines)) + 0.5;
    double s = D != 0.0 ? std::sin(double(grey) / D) : 0.0;
    if (!std::isfinite(s))
        s = 0.0;
    return ClampLevel(128 - int64_t(SaturatingInt<int32_t>(-90.0 * s)));
}

// The line values of every grey a blurred tile of bytes can hold, worked
// out once a tile: a sine for every pixel was most of the plug-in's time.
class LineValues {
public:
    explicit LineValues(int32_t lines)
    {
        for (int32_t grey = 0; grey < 256; ++grey)
            values_[grey] = LineValue(lines, grey);
    }
    // grey in 0..255 (LineGrey of byte levels).
    int32_t operator()(int32_t grey) const { return values_[grey]; }

private:
    int32_t values_[256];
};

// The grey of a blurred pixel that the line value is taken of.
constexpr int32_t LineGrey(RgbLevels w) { return (w.r + w.g + w.b) / 3; }

// Moves the sharp pixel by the line value, limited by Contrast.
class LineShift {
public:
    constexpr explicit LineShift(int32_t contrast) : c_(contrast / 12) {}

    constexpr RgbLevels operator()(RgbLevels t, int32_t lineValue) const
    {
        // Bounds from a Contrast below 0 cross; the upper one then holds.
        int64_t v = lineValue < 128 - c_ ? 128 - c_ : lineValue;
        v = v > 128 + c_ ? 128 + c_ : v;
        const int64_t d = 3 * (v - 128);
        return {ClampLevel(t.r + d), ClampLevel(t.g + d), ClampLevel(t.b + d)};
    }

private:
    int64_t c_;
};

}  // namespace singlefx::weirdlines
