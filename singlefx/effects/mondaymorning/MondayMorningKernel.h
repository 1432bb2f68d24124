// The Monday Morning look: the pixel multiplied by its blurred, grained
// companion, a colour term of the variant's tint mixed with the product's
// grey on a scale of 120, then brightened.
#pragma once

#include "PixelLevels.h"

namespace singlefx::mondaymorning {

// C = (weight x P + offset) / 100 per channel.
struct TintTerm {
    int32_t weight, offset;
};
struct TintTable {
    TintTerm r, g, b;
};

inline constexpr TintTable kPlain{{100, 0}, {100, 0}, {100, 0}};
inline constexpr TintTable kViolet{{70, 7650}, {70, 0}, {70, 3000}};
inline constexpr TintTable kSepia{{60, 10200}, {60, 8000}, {60, 0}};
inline constexpr TintTable kBlue{{80, 0}, {80, 3000}, {80, 5100}};

constexpr int32_t Term(TintTerm t, int32_t p) { return (t.weight * p + t.offset) / 100; }

constexpr RgbLevels MondayMorningPixel(const TintTable& tint, int32_t colour, int32_t brightness, RgbLevels t,
                                       RgbLevels w)
{
    const RgbLevels p{t.r * w.r / 255, t.g * w.g / 255, t.b * w.b / 255};
    const int64_t m = CommonGrey(p.r, p.g, p.b);
    const int64_t s1 = colour;
    const int64_t gain = int64_t(brightness) + 60;
    const auto channel = [&](TintTerm term, int32_t level) {
        const int64_t v = ClampLevel((s1 * Term(term, level) + (120 - s1) * m) / 120);
        return ClampLevel(v * gain / 45);
    };
    return {channel(tint.r, p.r), channel(tint.g, p.g), channel(tint.b, p.b)};
}

}  // namespace singlefx::mondaymorning
