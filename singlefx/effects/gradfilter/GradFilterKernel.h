// The arithmetic of the graduated and bicolour filters: a gradient value of
// 0..255 from a sample's image position across a turnable horizon line
// through the filter rectangle, and a tint between two end colours by it.
// Sums that take a slot are formed wide enough for any 32-bit value; the
// divisor of the transition is at least 1, as a negative Blend could make
// it zero.
#pragma once

#include <cmath>
#include <cstdint>

#include "SaturatingInt.h"

namespace singlefx::gradfilter {

struct Rgb {
    int32_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

// The end colours: c0 where the gradient is 0, c256 toward which the tint
// moves as it grows.
struct EndColours {
    Rgb c0;
    Rgb c256;
};

// The host's filter rectangle in image coordinates, bottom and right
// exclusive.
struct Area {
    int32_t top, left, bottom, right;
};

// Sine and cosine of the horizon's turn, times 1000 and truncated. The
// slider turns by 1/54 radian per unit.
struct HorizonTurn {
    int32_t s, c;
};

inline HorizonTurn TurnOf(int32_t s4)
{
    const double angle = s4 * 0.2777777777777778 * 0.06666666666666667 - 1.77;
    return {SaturatingInt<int32_t>(std::sin(angle) * 1000), SaturatingInt<int32_t>(std::cos(angle) * 1000)};
}

constexpr int64_t Clamp(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : v > hi ? hi : v; }

class Gradient {
public:
    constexpr Gradient(const Area& a, int32_t s1, int32_t s2, HorizonTurn turn)
        : cx_((int64_t(a.left) + a.right) / 2), cy_((int64_t(a.top) + a.bottom) / 2), s_(turn.s), c_(turn.c)
    {
        const int64_t h = int64_t(a.bottom) - a.top;
        const int64_t w = int64_t(a.right) - a.left;
        const int64_t t = ((h < 0 ? -h : h) + (w < 0 ? -w : w)) / 3;
        const int64_t d = s1 * t / 100 + 8;
        d_ = d < 1 ? 1 : d;
        shift_ = (s2 - int64_t(50)) * t / 100;
    }

    constexpr int32_t At(int32_t x, int32_t y) const
    {
        const int64_t n = (y - cy_) * s_ + (x - cx_) * c_;
        return int32_t(Clamp(n / d_ / 20 + shift_ + 128, 0, 255));
    }

    constexpr int64_t Divisor() const { return d_; }

private:
    int64_t cx_, cy_;
    int64_t s_, c_;
    int64_t d_ = 1;
    int64_t shift_ = 0;
};

class Tint {
public:
    constexpr Tint(const EndColours& ends, int32_t s3)
        : v0_{EndValue(ends.c0.r), EndValue(ends.c0.g), EndValue(ends.c0.b)},
          v256_{EndValue(ends.c256.r), EndValue(ends.c256.g), EndValue(ends.c256.b)},
          s3_(s3)
    {
    }

    constexpr Rgb operator()(int32_t g, int32_t R, int32_t G, int32_t B) const
    {
        return {Channel(0, g, R), Channel(1, g, G), Channel(2, g, B)};
    }

    // A channel value of 128 gives 128, which leaves the channel as it is.
    static constexpr int64_t EndValue(int32_t c) { return 3 * int64_t(c) - 256; }

    // What channel k moves by at gradient value g.
    constexpr __int128 Offset(int k, int64_t g) const
    {
        const int64_t v = v256_[k] * g + v0_[k] * (256 - g);
        // Colours and opacity from a script can be any 32-bit value.
        return static_cast<__int128>(v / 256 - 128) * s3_ / 120;
    }

private:
    constexpr int32_t Channel(int k, int64_t g, int64_t c) const
    {
        const __int128 out = c + Offset(k, g);
        return int32_t(out < 0 ? 0 : out > 255 ? 255 : out);
    }

    int64_t v0_[3];
    int64_t v256_[3];
    int64_t s3_;
};

// The tint of byte samples by tables: a channel's offset hangs on the
// gradient value alone, so it is worked out 256 times a tile rather than
// for every pixel. An offset held at +-256 clamps a byte as the whole one.
class TintTable {
public:
    explicit constexpr TintTable(const Tint& tint)
    {
        for (int k = 0; k < 3; ++k)
            for (int g = 0; g < 256; ++g) {
                const __int128 o = tint.Offset(k, g);
                offset_[k][g] = int16_t(o < -256 ? -256 : o > 256 ? 256 : o);
            }
    }

    // g in 0..255 (Gradient::At), R, G and B in 0..255.
    constexpr Rgb operator()(int32_t g, int32_t R, int32_t G, int32_t B) const
    {
        return {Byte(R + offset_[0][g]), Byte(G + offset_[1][g]), Byte(B + offset_[2][g])};
    }

private:
    static constexpr int32_t Byte(int32_t v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

    int16_t offset_[3][256] = {};
};

}  // namespace singlefx::gradfilter
