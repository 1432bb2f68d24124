// The two-tone print: the pixel's grey, raised by the blurred image's red,
// coloured with the print colour pulled two thirds toward its own grey.
#pragma once

#include "PixelLevels.h"

namespace singlefx::duplex {

// The print colour as the slots hold it: blue, green, red.
struct PrintColour {
    int32_t blue, green, red;
};

// The colour pulled two thirds of the way toward its grey J; wide, as
// slots far outside 0..255 reach here from keys.
struct PulledColour {
    int64_t r, g, b;
};
constexpr PulledColour PullColour(PrintColour c)
{
    const int64_t j = (int64_t(c.blue) + c.green + c.red) / 3;
    return {j + (c.red - j) / 3, j + (c.green - j) / 3, j + (c.blue - j) / 3};
}

// Each level raised by its product with the blurred red, over 3.
constexpr int32_t Raised(int32_t x, int32_t blurredRed) { return (x + ((x * blurredRed) >> 7)) / 3; }

constexpr int32_t PrintBrightness(RgbLevels c, int32_t blurredRed)
{
    return int32_t(CommonGrey(Raised(c.r, blurredRed), Raised(c.g, blurredRed), Raised(c.b, blurredRed)));
}

constexpr RgbLevels DuplexPixel(const PulledColour& pulled, RgbLevels c, int32_t blurredRed)
{
    const int64_t k = PrintBrightness(c, blurredRed);
    return {ClampLevel(pulled.r * k / 100), ClampLevel(pulled.g * k / 100), ClampLevel(pulled.b * k / 100)};
}

}  // namespace singlefx::duplex
