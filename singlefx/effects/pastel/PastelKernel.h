// Pastel: each channel lightened towards its blurred value, pulled halfway
// to a grey, then scaled by the contrast gain and lifted.
#pragma once

#include "PixelLevels.h"

namespace singlefx::pastel {

// The blur radius in image pixels.
constexpr int32_t BlurRadius(int32_t blend) { return blend >> 1; }

class PastelMapper {
public:
    constexpr PastelMapper(int32_t brightness, int32_t contrast)
        : brightness_(brightness), gain_(100 + int64_t(contrast))
    {
    }

    // The output of sharp levels t and blurred levels u.
    constexpr RgbLevels operator()(RgbLevels t, RgbLevels u) const
    {
        const RgbLevels p{Lighten(t.r, u.r), Lighten(t.g, u.g), Lighten(t.b, u.b)};
        const int32_t Y = (2 * p.r + p.g + p.b) >> 2;
        return {Out(p.r, Y), Out(p.g, Y), Out(p.b, Y)};
    }

private:
    static constexpr int32_t Lighten(int32_t t, int32_t u) { return (t + (u > t ? u : t)) >> 1; }
    constexpr int32_t Out(int32_t p, int32_t Y) const { return ClampLevel(brightness_ + ((p + Y) >> 1) * gain_ / 100); }

    int64_t brightness_;
    int64_t gain_;
};

}  // namespace singlefx::pastel
