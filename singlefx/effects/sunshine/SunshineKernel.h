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

// The skylight tone step of the prefilters from channel offsets.
constexpr RgbLevels SkylightStep(int32_t dR, int32_t dG, int32_t dB, int32_t a)
{
    const int32_t r2 = 103 * (125 * dR / 100 + a + 10) / 100;
    const int32_t g2 = (101 * (120 * dG / 100 + a) - 101) / 100;
    const int32_t b2 = 150 * dB / 100 + a - 4;
    const auto out = [](int32_t x) { return 36 * (3 * x - 384) / 100 + 128; };
    return {out(r2), out(g2), out(b2)};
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

}  // namespace singlefx::sunshine
