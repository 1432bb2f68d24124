// Weird Dreams: bitwise OR, AND and XOR mixes of the blurred channels with
// two small offsets, one colour set choosing which mix feeds which output.
#pragma once

#include <optional>

#include "PixelLevels.h"

namespace singlefx::weirddreams {

// The blur radius in image pixels; it also picks the offsets.
constexpr int32_t BlurRadius(int32_t size) { return size / 7; }

struct Offsets {
    int32_t a, b;
    bool operator==(const Offsets&) const = default;
};

constexpr Offsets OffsetsFor(int32_t radius)
{
    return radius >= 7 ? Offsets{1, 2} : radius >= 5 ? Offsets{1, 3} : radius >= 3 ? Offsets{2, 4} : Offsets{2, 5};
}

class DreamMixer {
public:
    constexpr DreamMixer(int32_t colourSet, int32_t size) : set_(colourSet), o_(OffsetsFor(BlurRadius(size))) {}

    // A set outside 1..6 writes nothing.
    constexpr bool Writes() const { return set_ >= 1 && set_ <= 6; }

    // The output of a blurred pixel (levels 0..255), or nothing.
    constexpr std::optional<RgbLevels> operator()(RgbLevels w) const
    {
        const int32_t R = w.r, G = w.g, B = w.b;
        switch (set_) {
        case 1: return RgbLevels{ClampLevel(Or(R, B) / 3), ClampLevel(Xor(G, B) / 3), ClampLevel(And(G, R) / 3)};
        case 2: return RgbLevels{ClampLevel(Xor(G, B) / 3), ClampLevel(And(G, R) / 3), ClampLevel(Or(R, B) / 3)};
        case 3: return RgbLevels{ClampLevel(Or(G, R) / 3), ClampLevel(And(G, R) / 3), ClampLevel(Xor(B, G) / 6 + 100)};
        case 4:
            return RgbLevels{255 - ClampLevel(Or(G, R) / 3), 255 - ClampLevel(And(G, R) / 3),
                             255 - ClampLevel(Xor(B, G) / 3)};
        case 5: return Fifth(R, G, B);
        case 6: {
            const RgbLevels x = Fifth(R, G, B);
            return RgbLevels{x.r, ClampLevel(2 * x.r - x.g), ClampLevel(2 * x.r - x.b)};
        }
        default: return std::nullopt;
        }
    }

private:
    constexpr RgbLevels Fifth(int32_t R, int32_t G, int32_t B) const
    {
        return {ClampLevel(Or50(R) / 3), ClampLevel(And(G, R) / 3), ClampLevel(Xor(B, G) / 3)};
    }
    constexpr int32_t Or(int32_t x, int32_t y) const
    {
        return ((x + o_.a) | (y + o_.a)) + ((x + o_.b) | (y + o_.b)) + (x | y);
    }
    constexpr int32_t And(int32_t x, int32_t y) const
    {
        return ((x + o_.a) & (y + o_.a)) + ((x + o_.b) & (y + o_.b)) + (x & y);
    }
    constexpr int32_t Xor(int32_t x, int32_t y) const
    {
        return ((x + o_.a) ^ (y + o_.a)) + ((x + o_.b) ^ (y + o_.b)) + (x ^ y);
    }
    constexpr int32_t Or50(int32_t x) const { return ((x + o_.a) | 50) + ((x + o_.b) | 50) + (x | 50); }

    int32_t set_;
    Offsets o_;
};

}  // namespace singlefx::weirddreams
