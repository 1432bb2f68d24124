// The per-pixel steps of the Sunshine chain: the eight colour prefilters
// (a table of names and functions), their blend by strength, the four
// light-casting blends, the warming of red and green and the saturation
// correction of bright pixels.
#pragma once

#include <cstdint>

#include "PixelLevels.h"

namespace singlefx::sunshine {

// The row's position in thousandths of the image height.
constexpr int32_t RowPosition(int32_t y, int32_t imageHeight)
{
    return imageHeight > 0 ? int32_t(int64_t(y) * 1000 / imageHeight) : 0;
}

// What every prefilter may read of a pixel in its row.
struct PrefilterInput {
    int32_t r, g, b;
    int32_t a;  // (R + G + B) / 3
    int32_t h;  // (R - a) / 2
    int32_t w;  // 600 - v, at least 0
    int32_t t;  // (v - 400) / 20
};

constexpr PrefilterInput PrefilterInputOf(RgbLevels c, int32_t v)
{
    const int32_t a = (c.r + c.g + c.b) / 3;
    return {c.r, c.g, c.b, a, (c.r - a) / 2, 600 - v >= 0 ? 600 - v : 0, (v - 400) / 20};
}

// The skylight tone step of the prefilters from channel offsets, reckoned
// in full.
constexpr RgbLevels SkylightStepReckoned(int32_t dR, int32_t dG, int32_t dB, int32_t a)
{
    const int32_t r2 = 103 * (125 * dR / 100 + a + 10) / 100;
    const int32_t g2 = (101 * (120 * dG / 100 + a) - 101) / 100;
    const int32_t b2 = 150 * dB / 100 + a - 4;
    const auto out = [](int32_t x) { return 36 * (3 * x - 384) / 100 + 128; };
    return {out(r2), out(g2), out(b2)};
}

// The same step as two lookups a channel: the scaled offset, then what the
// offset plus a gives. Offsets of levels 0..255 and of the prefilters'
// corrections (at most 600 / 15) stay within kOffsets.
class SkylightTables {
public:
    static constexpr int32_t kOffsets = 512;
    static constexpr int32_t kSums = 2 * kOffsets;

    constexpr SkylightTables() : scaled_{}, toned_{}
    {
        for (int32_t d = -kOffsets; d <= kOffsets; ++d) {
            scaled_[0][d + kOffsets] = 125 * d / 100;
            scaled_[1][d + kOffsets] = 120 * d / 100;
            scaled_[2][d + kOffsets] = 150 * d / 100;
        }
        const auto out = [](int32_t x) { return 36 * (3 * x - 384) / 100 + 128; };
        for (int32_t x = -kSums; x <= kSums; ++x) {
            toned_[0][x + kSums] = out(103 * (x + 10) / 100);
            toned_[1][x + kSums] = out((101 * x - 101) / 100);
            toned_[2][x + kSums] = out(x - 4);
        }
    }

    static constexpr bool Covers(int32_t dR, int32_t dG, int32_t dB, int32_t a)
    {
        const auto offset = [](int32_t d) { return d >= -kOffsets && d <= kOffsets; };
        return offset(dR) && offset(dG) && offset(dB) && a >= 0 && a <= 255;
    }

    // Only where Covers holds.
    constexpr RgbLevels operator()(int32_t dR, int32_t dG, int32_t dB, int32_t a) const
    {
        return {toned_[0][scaled_[0][dR + kOffsets] + a + kSums], toned_[1][scaled_[1][dG + kOffsets] + a + kSums],
                toned_[2][scaled_[2][dB + kOffsets] + a + kSums]};
    }

private:
    int32_t scaled_[3][2 * kOffsets + 1];
    int32_t toned_[3][2 * kSums + 1];
};

inline constexpr SkylightTables kSkylightTables{};

[[gnu::always_inline]] constexpr RgbLevels SkylightStep(int32_t dR, int32_t dG, int32_t dB, int32_t a)
{
    if (SkylightTables::Covers(dR, dG, dB, a))
        return kSkylightTables(dR, dG, dB, a);
    return SkylightStepReckoned(dR, dG, dB, a);
}

using PrefilterFn = RgbLevels (*)(const PrefilterInput&);

struct Prefilter {
    const char* name;
    PrefilterFn apply;  // unclamped
};

inline constexpr Prefilter kPrefilters[] = {
    {"Luminance Graduation",
     [](const PrefilterInput& p) -> RgbLevels {
         const int32_t d = p.r - p.a + p.t;
         return {p.r + d, p.g + d, p.b + d};
     }},
    {"Intensify Sky",
     [](const PrefilterInput& p) -> RgbLevels {
         return {p.r + p.h - 12 * p.w / 100, p.g + p.h - 11 * p.w / 100, p.b + p.h - 7 * p.w / 100};
     }},
    {"Simple Red Filter",
     [](const PrefilterInput& p) -> RgbLevels {
         const int32_t d = p.r - p.a;
         return {p.r + d, p.g + d, p.b + d};
     }},
    {"Nature",
     [](const PrefilterInput& p) -> RgbLevels {
         const int32_t d = p.g - p.a;
         return {p.r + d, p.g + d, p.b + d};
     }},
    {"Landscape",
     [](const PrefilterInput& p) -> RgbLevels {
         const int32_t d = 2 * (p.a - p.b);
         return {p.r + d, p.g + d, p.b + d};
     }},
    {"Skylight",
     [](const PrefilterInput& p) -> RgbLevels { return SkylightStep(p.r - p.a, p.g - p.a, p.b - p.a, p.a); }},
    {"Special Contrasts",
     [](const PrefilterInput& p) -> RgbLevels {
         const int32_t d = p.r - p.a;
         return SkylightStep(p.r - p.a + d, p.g - p.a + d, p.b - p.a + d, p.a);
     }},
    {"Combination",
     [](const PrefilterInput& p) -> RgbLevels {
         return SkylightStep(p.r + p.h - p.w / 15 - p.a, p.g + p.h - p.w / 30 - p.a, p.b + p.h + p.w / 100 - p.a, p.a);
     }},
};
inline constexpr int32_t kPrefilterCount = int32_t(sizeof(kPrefilters) / sizeof(kPrefilters[0]));

// The prefiltered pixel, clamped; a prefilter outside the table is none.
constexpr RgbLevels Prefiltered(int32_t prefilter, RgbLevels c, int32_t v)
{
    if (prefilter < 0 || prefilter >= kPrefilterCount)
        return c;
    const RgbLevels f = kPrefilters[prefilter].apply(PrefilterInputOf(c, v));
    return {ClampLevel(f.r), ClampLevel(f.g), ClampLevel(f.b)};
}

// T + (Q - T) x s2 / 80 per channel: 80 the prefilter itself, 0 none.
constexpr int32_t PrefilterBlend(int32_t strength, int32_t t, int32_t q)
{
    return ClampLevel(t + (int64_t(q) - t) * strength / 80);
}

// PrefilterBlend for one strength, from a table of (Q - T) x s2 / 80 over
// every difference of two levels.
class PrefilterBlendTable {
public:
    explicit constexpr PrefilterBlendTable(int32_t strength) : steps_{}
    {
        for (int32_t d = -255; d <= 255; ++d)
            steps_[d + 255] = int64_t(d) * strength / 80;
    }
    // T and Q are levels 0..255.
    constexpr int32_t operator()(int32_t t, int32_t q) const { return ClampLevel(t + steps_[q - t + 255]); }

private:
    int64_t steps_[511];
};

inline constexpr int32_t kAdd = 1, kScreen = 2, kDodge = 3, kNone = 4;

// One channel of the light casting; false for an algorithm outside the
// four, which writes nothing.
constexpr bool CastLight(int32_t algorithm, int32_t intensity, int32_t q1, int32_t q2, int32_t& out)
{
    const int64_t s = intensity;
    switch (algorithm) {
    case kAdd: out = ClampLevel(q1 + (((s >> 2) * q2) >> 7)); return true;
    case kScreen: out = ClampLevel(255 - (((255 - ((q2 * s) >> 7)) * (255 - q1)) >> 8)); return true;
    case kDodge: {
        int64_t d = 256 - ((q2 * s) >> 8);
        if (d < 1)
            d = 1;
        out = ClampLevel(int64_t(q1) * 256 / d);
        return true;
    }
    case kNone: out = q1; return true;
    default: return false;
    }
}

// Warming: red by (512 + w) / 512, green by (512 + w - w / 4) / 512.
constexpr RgbLevels Warmed(int32_t warmth, RgbLevels c)
{
    const int64_t w = warmth;
    return {ClampLevel((c.r * (512 + w)) >> 9), ClampLevel((c.g * (512 + w - (w >> 2))) >> 9), c.b};
}

// Saturation of bright pixels: k = 3 x (a + s7 - 256), at least 128
// (which leaves the pixel as it is).
constexpr RgbLevels SaturationCorrected(int32_t correction, RgbLevels c)
{
    const int64_t a = (int64_t(c.r) + c.g + c.b) / 3;
    int64_t k = 3 * (a + correction - 256);
    if (k < 128)
        k = 128;
    const auto channel = [&](int64_t v) { return ClampLevel(a + (((v - a) * k) >> 7)); };
    return {channel(c.r), channel(c.g), channel(c.b)};
}

// The light casting, warming and saturation correction of levels 0..255
// for one setting, through tables of what depends on one level only.
class FinishTables {
public:
    constexpr FinishTables(int32_t intensity, int32_t warmth, int32_t correction) : added_{}, red_{}, green_{}, k_{}
    {
        const int64_t s = intensity;
        const int64_t w = warmth;
        for (int32_t v = 0; v < 256; ++v) {
            added_[v] = ((s >> 2) * v) >> 7;
            red_[v] = uint8_t(ClampLevel((v * (512 + w)) >> 9));
            green_[v] = uint8_t(ClampLevel((v * (512 + w - (w >> 2))) >> 9));
            const int64_t k = 3 * (int64_t(v) + correction - 256);
            k_[v] = k < 128 ? 128 : k;
        }
    }
    // CastLight's add.
    constexpr int32_t Add(int32_t q1, int32_t q2) const { return ClampLevel(q1 + added_[q2]); }
    constexpr RgbLevels Warmed(RgbLevels c) const { return {red_[c.r], green_[c.g], c.b}; }
    constexpr RgbLevels SaturationCorrected(RgbLevels c) const
    {
        const int32_t a = (c.r + c.g + c.b) / 3;
        const int64_t k = k_[a];
        const auto channel = [&](int32_t v) { return ClampLevel(a + ((int64_t(v - a) * k) >> 7)); };
        return {channel(c.r), channel(c.g), channel(c.b)};
    }

private:
    int64_t added_[256];
    uint8_t red_[256];
    uint8_t green_[256];
    int64_t k_[256];
};

}  // namespace singlefx::sunshine
