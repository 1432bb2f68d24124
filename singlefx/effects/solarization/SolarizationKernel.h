// The arithmetic of Solarization: a tone curve that rises with the
// exposure's gain up to its turning point and falls to 0 at five times the
// exposure time, applied to each channel or to a grey whose change is
// added to the colour, with or without inversion.
#pragma once

#include <cstdint>

#include "PixelLevels.h"

namespace singlefx::solarization {

// The curve for the Elapsed Time slot. A time below 0 (from a key or a
// settings file) would divide by zero at -1, so it is taken as 0; the
// arithmetic is 64-bit, so five times any time stays exact.
class SolarizationCurve {
public:
    constexpr explicit SolarizationCurve(int32_t elapsedTime) : time_(elapsedTime < 0 ? 0 : elapsedTime) {}

    constexpr int32_t operator()(int64_t x) const
    {
        const int64_t falling = 5 * time_ - x;
        return ClampLevel(100 * (x < falling ? x : falling) / (time_ + 1));
    }

private:
    int64_t time_;
};

// Method 2 or less works per channel (inverted only at 2); 3 and above
// through the grey, the grey's curve inverted at 4 and 6 and the result
// inverted from 5 up.
class SolarizationKernel {
public:
    constexpr SolarizationKernel(int32_t elapsedTime, int32_t method)
        : curve_(elapsedTime),
          perChannel_(method <= 2),
          invertGrey_(method == 4 || method == 6),
          invertResult_(method == 2 || method >= 5)
    {
    }

    constexpr RgbLevels operator()(int32_t r, int32_t g, int32_t b) const
    {
        RgbLevels o{};
        if (perChannel_) {
            o = {curve_(r), curve_(g), curve_(b)};
        } else {
            const int32_t grey = (2 * r + g + b) >> 2;
            const int32_t v = invertGrey_ ? 255 - curve_(grey) : curve_(grey);
            o = {ClampLevel(r + v - grey), ClampLevel(g + v - grey), ClampLevel(b + v - grey)};
        }
        if (invertResult_)
            o = {255 - o.r, 255 - o.g, 255 - o.b};
        return o;
    }

private:
    SolarizationCurve curve_;
    bool perChannel_;
    bool invertGrey_;
    bool invertResult_;
};

}  // namespace singlefx::solarization
