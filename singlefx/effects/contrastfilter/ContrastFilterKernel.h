// The pixel arithmetic of the contrast filters and B/W Conversion. The
// weights that depend only on the slots are worked out once per tile; the
// products are formed in integers wide enough for any 32-bit slot value,
// so scripted or loaded values far outside the sliders stay defined and
// in-range values give the narrow arithmetic's results.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace singlefx::contrastfilter {

struct Rgb {
    int32_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

// (r x R + g x G + b x B) / divisor, a mean of channels.
struct ChannelMix {
    int32_t r, g, b, divisor;
    constexpr int32_t Of(int32_t R, int32_t G, int32_t B) const { return (r * R + g * G + b * B) / divisor; }
};

// A filter colour: its own mix, and the neighbours it turns toward below
// and above the Spectrum's middle.
struct FilterColour {
    ChannelMix own;
    ChannelMix below;
    ChannelMix above;
};

inline constexpr FilterColour kRed{{1, 0, 0, 1}, {2, 1, 0, 3}, {2, 0, 1, 3}};
inline constexpr FilterColour kYellow{{1, 1, 0, 2}, {1, 0, 0, 1}, {0, 1, 0, 1}};
inline constexpr FilterColour kGreen{{0, 1, 0, 1}, {0, 2, 1, 3}, {1, 2, 0, 3}};
inline constexpr FilterColour kCyan{{0, 1, 1, 2}, {0, 0, 1, 1}, {0, 1, 0, 1}};
inline constexpr FilterColour kBlue{{0, 0, 1, 1}, {1, 0, 2, 3}, {0, 1, 2, 3}};
inline constexpr FilterColour kMagenta{{1, 0, 1, 2}, {1, 0, 0, 1}, {0, 0, 1, 1}};

constexpr int32_t CommonGrey(int32_t R, int32_t G, int32_t B) { return (2 * R + G + B) / 4; }

constexpr int64_t ClampToLevel(int64_t v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// (F x s2 + (100 - s2) x Y) / 100 clamped, with F x s2 beyond 64 bits
// where the slots allow it.
constexpr int64_t BlendedBrightness(int64_t f, int64_t s2, int64_t y)
{
    // Every filtered brightness of in-range slots takes the 64-bit path.
    constexpr int64_t kNarrow = int64_t(1) << 31;
    if (f > -kNarrow && f < kNarrow) {
        const int64_t a = (f * s2 + (100 - s2) * y) / 100;
        return ClampToLevel(a);
    }
    const __int128 sum = static_cast<__int128>(f) * s2 + static_cast<__int128>(100 - s2) * y;
    const __int128 a = sum / 100;
    return a < 0 ? 0 : a > 255 ? 255 : int64_t(a);
}

class ContrastFilterKernel {
public:
    constexpr ContrastFilterKernel(const FilterColour& colour, int32_t s1, int32_t s2, int32_t s3)
        : own_(colour.own),
          neighbour_(s1 < 100 ? colour.below : colour.above),
          ownWeight_(s1 < 100 ? int64_t(s1) : 200 - int64_t(s1)),
          neighbourWeight_(s1 < 100 ? 100 - int64_t(s1) : int64_t(s1) - 100),
          s2_(s2),
          s3_(s3)
    {
    }

    constexpr Rgb operator()(int32_t R, int32_t G, int32_t B) const
    {
        const int64_t y = CommonGrey(R, G, B);
        const int64_t f = (ownWeight_ * own_.Of(R, G, B) + neighbourWeight_ * neighbour_.Of(R, G, B)) / 100;
        const int64_t a = BlendedBrightness(f, s2_, y);
        const int64_t d = a - y;
        return {Channel(R, a, y, d), Channel(G, a, y, d), Channel(B, a, y, d)};
    }

private:
    constexpr int32_t Channel(int64_t c, int64_t a, int64_t y, int64_t d) const
    {
        const int64_t t = a > y ? c * (a + 1) / (y + 1) : 255 - (255 - c) * (y + 1) / (a + 1);
        return int32_t(ClampToLevel((t + 2 * (c + d)) / 3 * s3_ / 100));
    }

    ChannelMix own_;
    ChannelMix neighbour_;
    int64_t ownWeight_;
    int64_t neighbourWeight_;
    int64_t s2_;
    int64_t s3_;
};

class BWConversionKernel {
public:
    constexpr BWConversionKernel(int32_t s1, int32_t s2, int32_t s3)
        : wR_(Weight(50, s1)), wG_(Weight(180, s1)), wB_(Weight(310, s1)), s2_(s2), s3_(s3)
    {
    }

    constexpr Rgb operator()(int32_t R, int32_t G, int32_t B) const
    {
        const int64_t y = CommonGrey(R, G, B);
        const int64_t f = wR_ * R / 360 + wG_ * G / 360 + wB_ * B / 360;
        const int64_t a = BlendedBrightness(f, s2_, y);
        const int32_t v = int32_t(ClampToLevel(a * s3_ / 100));
        return {v, v, v};
    }

    // Falls off linearly with the distance from the channel's place on the
    // colour circle, without wrapping; 0 beyond 120.
    static constexpr int64_t Weight(int64_t place, int64_t s1)
    {
        const int64_t distance = place > s1 ? place - s1 : s1 - place;
        const int64_t w = 3 * (120 - distance);
        return w < 0 ? 0 : w;
    }

private:
    int64_t wR_, wG_, wB_;
    int64_t s2_;
    int64_t s3_;
};

}  // namespace singlefx::contrastfilter
