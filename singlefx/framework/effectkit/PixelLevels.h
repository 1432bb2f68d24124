// Levels of one RGB pixel as the photo-stylizing effects reckon with them:
// wide signed arithmetic, clamped to 0..255 only where a result is stored,
// so slot values far outside the sliders stay defined.
#pragma once

#include <cstdint>

namespace singlefx {

struct RgbLevels {
    int32_t r, g, b;
    bool operator==(const RgbLevels&) const = default;
};

constexpr int32_t ClampLevel(int64_t v) { return v < 0 ? 0 : v > 255 ? 255 : int32_t(v); }

// The common grey of the single-effect plug-ins, red counted twice.
constexpr int64_t CommonGrey(int64_t r, int64_t g, int64_t b) { return (2 * r + g + b) / 4; }

inline RgbLevels LoadRgb(const uint8_t* p) { return {p[0], p[1], p[2]}; }
inline void StoreRgb(uint8_t* p, const RgbLevels& v)
{
    p[0] = uint8_t(ClampLevel(v.r));
    p[1] = uint8_t(ClampLevel(v.g));
    p[2] = uint8_t(ClampLevel(v.b));
}

}  // namespace singlefx
