// The arithmetic of Remove Brightness: every pixel set to one common level
// plus its differences from its own channel mean, scaled by the colour
// gain in fiftieths. 64-bit products keep any slot value defined.
#pragma once

#include <cstdint>

#include "PixelLevels.h"

namespace singlefx::removebrightness {

class RemoveBrightnessKernel {
public:
    constexpr RemoveBrightnessKernel(int32_t brightness, int32_t saturation)
        : level_(256 * int64_t(brightness) / 100), gain_(saturation)
    {
    }

    constexpr RgbLevels operator()(int32_t r, int32_t g, int32_t b) const
    {
        const int64_t mean = (int64_t(r) + g + b) / 3;
        return {Channel(r, mean), Channel(g, mean), Channel(b, mean)};
    }

private:
    constexpr int32_t Channel(int64_t c, int64_t mean) const { return ClampLevel(level_ + (c - mean) * gain_ / 50); }

    int64_t level_;
    int64_t gain_;
};

}  // namespace singlefx::removebrightness
