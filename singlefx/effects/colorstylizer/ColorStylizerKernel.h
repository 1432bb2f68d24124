// The arithmetic of Color Stylizer: each channel pulled toward the common
// grey by the saturation, its contrast stretched around 180, and shifted
// by a third of the picked colour's level. Products that take a slot are
// formed in 64 bits, enough for any 32-bit slot value.
#pragma once

#include <cstdint>

namespace singlefx::colorstylizer {

struct Rgb {
    int32_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

class ColorStylizerKernel {
public:
    // The colour is (red, green, blue) = (s5, s4, s3).
    constexpr ColorStylizerKernel(int32_t s1, int32_t s2, int32_t s3, int32_t s4, int32_t s5)
        : s1_(s1), gain_(int64_t(s2) + 100), shiftR_(s5 / 3), shiftG_(s4 / 3), shiftB_(s3 / 3)
    {
    }

    constexpr Rgb operator()(int32_t R, int32_t G, int32_t B) const
    {
        const int64_t y = (2 * R + G + B) / 4;
        return {Channel(R, y, shiftR_), Channel(G, y, shiftG_), Channel(B, y, shiftB_)};
    }

private:
    constexpr int32_t Channel(int64_t c, int64_t y, int64_t shift) const
    {
        const int64_t x = (c - y) * s1_ / 120 + y - 180;
        const int64_t out = x * gain_ / 100 + shift + 180;
        return int32_t(out < 0 ? 0 : out > 255 ? 255 : out);
    }

    int64_t s1_;
    int64_t gain_;
    int64_t shiftR_, shiftG_, shiftB_;
};

}  // namespace singlefx::colorstylizer
