// Infrared: the picture softened with its blur, a grey level shifted by
// the distance from the centre of the filtered area, and three phase-
// shifted sines, one per channel, for a false-colour look.
#pragma once

#include <cmath>

#include "PixelLevels.h"
#include "SaturatingInt.h"

namespace singlefx::infrared {

// The filtered area in image coordinates.
struct Area {
    int32_t top, left, bottom, right;
};

constexpr int64_t Clamp(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : v > hi ? hi : v; }

class InfraredMapper {
public:
    InfraredMapper(const Area& a, int32_t colour, int32_t blur, int32_t centreSize)
        : cx_((int64_t(a.left) + a.right) / 2),
          cy_((int64_t(a.top) + a.bottom) / 2),
          // The host never filters an empty area; a width of at least 1
          // keeps the divisions defined all the same.
          w0_(int64_t(a.right) - a.left < 1 ? 1 : int64_t(a.right) - a.left),
          b0_(10000 / w0_),
          blur_(blur),
          centreSize_(centreSize)
    {
        // Color -30 would make the sines' divisor 0.
        const int64_t k = int64_t(colour) + 30;
        k_ = k == 0 ? 1.0 : double(k);
        // The sines see only the shifted grey, 0..255: each is reckoned once.
        for (int32_t level = 0; level < 256; ++level) {
            const double l = double(level);
            sines_[level][0] = std::sin(l / k_ + 1.0);
            sines_[level][1] = std::sin(l / k_ + 2.0);
            sines_[level][2] = std::sin(l / (3.0 * k_));
        }
    }

    // The distance term r' at an image position, 0..255.
    int32_t Distance(int32_t x, int32_t y) const
    {
        // 32 bits would overflow 150 x D2 some 3800 pixels from the centre.
        const int64_t dx = x - cx_, dy = y - cy_;
        const int64_t d2 = dx * dx + dy * dy;
        const double r = double(b0_) + 24.0 * std::sqrt(double(150 * d2)) / double(w0_);
        return int32_t(Clamp(SaturatingInt<int64_t>(r), 0, 255));
    }

    // The output of sharp levels t and blurred levels u at distance term r'.
    RgbLevels operator()(RgbLevels t, RgbLevels u, int32_t distance) const
    {
        const RgbLevels m{Blend(t.r, u.r), Blend(t.g, u.g), Blend(t.b, u.b)};
        const int64_t L = (2 * int64_t(m.r) + m.g + m.b) >> 2;
        const int64_t shifted = Clamp(L + (int64_t(distance) - 128) * centreSize_ / 50, 0, 255);
        const double* sine = sines_[shifted];
        return {Wave(sine[0], m.r), Wave(sine[1], m.g), Wave(sine[2], m.b)};
    }

private:
    int32_t Blend(int32_t t, int32_t u) const
    {
        return int32_t(Clamp((int64_t(t) * (100 - int64_t(blur_)) + int64_t(u) * blur_) / 100, INT32_MIN, INT32_MAX));
    }
    static int32_t Wave(double sine, int32_t m)
    {
        return ClampLevel(SaturatingInt<int64_t>(sine * double(255 - (int64_t(m) >> 1))));
    }

    int64_t cx_, cy_, w0_, b0_;
    int32_t blur_, centreSize_;
    double k_;
    double sines_[256][3];
};

}  // namespace singlefx::infrared
