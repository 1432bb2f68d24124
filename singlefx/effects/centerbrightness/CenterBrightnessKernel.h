// The arithmetic of Lighten Center and Darken Center: a shading value from
// a sample's weighted distance to the centre of the filter rectangle, and
// each channel moved to the brightness it asks for. The squared distance
// is formed in 128 bits, exact for any rectangle and Distort value, and
// the root becomes an integer only through the saturating conversion (a
// negative weight from a script gives no root: NaN, so 0).
#pragma once

#include <cmath>
#include <cstdint>

#include "SaturatingInt.h"

namespace singlefx::centerbrightness {

struct Rgb {
    int32_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

struct Area {
    int32_t top, left, bottom, right;
};

enum class Direction { kLighten, kDarken };

constexpr int64_t Clamp(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : v > hi ? hi : v; }

class CenterShading {
public:
    constexpr CenterShading(Direction direction, const Area& a, int32_t s1, int32_t s2, int32_t s3)
        : lighten_(direction == Direction::kLighten),
          cx_((int64_t(a.left) + a.right) / 2),
          cy_((int64_t(a.top) + a.bottom) / 2),
          s2_(s2),
          weightY_(int64_t(s3) + 100),
          weightX_(200 - int64_t(s3))
    {
        const int64_t w = (int64_t(a.bottom) - a.top - a.left + a.right) / 2;
        w_ = w < 1 ? 1 : w;
        y0_ = (101 - int64_t(s1)) * 200 / w_;
    }

    // The shading value of a sample, 0..255.
    int32_t Shade(int32_t x, int32_t y) const
    {
        const __int128 dx = x - cx_, dy = y - cy_;
        const __int128 q = weightY_ * dy * dy + weightX_ * dx * dx;
        const double r = std::sqrt(static_cast<double>(q)) * 24 / static_cast<double>(w_) + static_cast<double>(y0_);
        return int32_t(Clamp(SaturatingInt<int32_t>(r), 0, 255));
    }

    // Moves the pixel to its target brightness at shading ri.
    constexpr Rgb operator()(int32_t ri, int32_t R, int32_t G, int32_t B) const
    {
        const int64_t m = (ri - 128) * s2_ / 20 + 128;
        const int64_t k = 60 * m / 256;
        const int32_t l = (R + G + B) / 3;
        const int32_t a = int32_t(Clamp(lighten_ ? l + 31 - k : l - 29 + k, 0, 255));
        return {Channel(R, l, a), Channel(G, l, a), Channel(B, l, a)};
    }

    int64_t HalfSize() const { return w_; }
    int64_t CentreLevel() const { return y0_; }

private:
    static constexpr int32_t Channel(int32_t c, int32_t l, int32_t a)
    {
        const int32_t p = l + 2, q = a + 1, e = a - l - 1;
        const int32_t v = a > l + 1 ? (c * q / p + 2 * (e + c)) / 3 : (2 * (e + c) - (255 - c) * p / q + 255) / 3;
        return int32_t(Clamp(v, 0, 255));
    }

    bool lighten_;
    int64_t cx_, cy_;
    int64_t s2_;
    int64_t weightY_, weightX_;
    int64_t w_ = 1;
    int64_t y0_ = 0;
};

}  // namespace singlefx::centerbrightness
