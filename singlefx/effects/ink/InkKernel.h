// The arithmetic of Ink: each channel remapped linearly onto the range of
// its colour set, mixed with the unchanged level by the strength. A set
// outside 1..5 (from a script or a settings file) is held to the nearer
// end of the table.
#pragma once

#include <cstdint>

namespace singlefx::ink {

struct Rgb {
    int32_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

struct Bounds {
    int32_t lo, hi;
};

struct ColourSet {
    Bounds red, green, blue;
};

// Bounds beyond 0..255 stretch a channel past the level range before the
// final clamp.
inline constexpr ColourSet kColourSets[5] = {
    {{0, 255}, {0, 255}, {50, 205}},    {{80, 255}, {40, 235}, {20, 225}},  {{50, 285}, {0, 255}, {0, 205}},
    {{20, 250}, {20, 220}, {-20, 260}}, {{-30, 285}, {35, 230}, {50, 205}},
};

constexpr const ColourSet& ColourSetOf(int32_t s2) { return kColourSets[s2 < 1 ? 0 : s2 > 5 ? 4 : s2 - 1]; }

class InkKernel {
public:
    constexpr InkKernel(int32_t s1, int32_t s2) : set_(ColourSetOf(s2)), s_(s1) {}

    constexpr Rgb operator()(int32_t R, int32_t G, int32_t B) const
    {
        return {Channel(R, set_.red), Channel(G, set_.green), Channel(B, set_.blue)};
    }

private:
    constexpr int32_t Channel(int32_t c, Bounds b) const
    {
        const int64_t m = b.lo + (c * (b.hi - b.lo)) / 256;
        const int64_t out = ((40 - s_) * c + s_ * m) / 40;
        return int32_t(out < 0 ? 0 : out > 255 ? 255 : out);
    }

    ColourSet set_;
    int64_t s_;
};

}  // namespace singlefx::ink
