// The pixel arithmetic of Contrast Only, Brilliance/Warmth and
// Polarization. Slot-only terms are worked out once per tile; products
// that take a slot are formed in 64 bits, so any 32-bit slot value stays
// defined and in-range values give the 32-bit results.
#pragma once

#include <cstdint>

namespace singlefx::tonecorrection {

struct Rgb {
    int32_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

constexpr int64_t ClampToLevel(int64_t v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

constexpr int64_t PlainMean(int64_t R, int64_t G, int64_t B) { return (R + G + B) / 3; }

// Moves the pixel's mean toward or away from 128 and by the brightness,
// keeping the differences between its channels.
class ContrastOnlyKernel {
public:
    constexpr ContrastOnlyKernel(int32_t s1, int32_t s2) : s1_(s1), s2_(s2) {}

    constexpr Rgb operator()(int32_t R, int32_t G, int32_t B) const
    {
        const int64_t m = PlainMean(R, G, B);
        const int64_t k = ((m - 128) * s2_) / 100 + s1_ + 28 - m;
        return {int32_t(ClampToLevel(R + k)), int32_t(ClampToLevel(G + k)), int32_t(ClampToLevel(B + k))};
    }

private:
    int64_t s1_, s2_;
};

class BrillianceWarmthKernel {
public:
    constexpr BrillianceWarmthKernel(int32_t s1, int32_t s2)
        : fR_((15 * int64_t(s1) - 1500) / 100),
          fG_((2 * int64_t(s1) - 200) / 100),
          fB_((17 * (100 - int64_t(s1))) / 100),
          s2_(s2)
    {
    }

    constexpr Rgb operator()(int32_t R, int32_t G, int32_t B) const
    {
        const int64_t m = PlainMean(R, G, B);
        return {Channel(R, fR_, m), Channel(G, fG_, m), Channel(B, fB_, m)};
    }

private:
    constexpr int32_t Channel(int64_t c, int64_t f, int64_t m) const
    {
        return int32_t(ClampToLevel(m + f + ((c + f - m) * s2_) / 100));
    }

    int64_t fR_, fG_, fB_;
    int64_t s2_;
};

// Rotate Filter is held to 0..180 degrees before the angle's distance
// from 90 is taken: beyond it the target brightness can fall to -1 and
// the darkening step would divide by zero.
constexpr int32_t PolarizationAngle(int32_t s2) { return s2 < 0 ? 0 : s2 > 180 ? 180 : s2; }

class PolarizationKernel {
public:
    constexpr PolarizationKernel(int32_t s1, int32_t s2)
        : t_(PolarizationAngle(s2) > 90 ? PolarizationAngle(s2) - 90 : 90 - PolarizationAngle(s2)), s1_(s1)
    {
    }

    constexpr Rgb operator()(int32_t R, int32_t G, int32_t B) const
    {
        const int32_t m3 = int32_t(PlainMean(R, G, B));
        const int32_t p = (t_ * m3 + (90 - t_) * R) / 90;
        const int32_t c1[3] = {Toward(R, p, m3), Toward(G, p, m3), Toward(B, p, m3)};
        int32_t c2[3];
        for (int i = 0; i < 3; ++i)
            c2[i] = (108 * c1[i] - 13824) / 100 + 128;
        const int32_t m2 = (c2[0] + c2[1] + c2[2]) / 3;
        const int32_t in[3] = {R, G, B};
        int32_t out[3];
        for (int i = 0; i < 3; ++i) {
            const int64_t c3 = (112 * (c2[i] - m2)) / 100 + m2;
            out[i] = int32_t(ClampToLevel((s1_ * c3 + (100 - s1_) * in[i]) / 100));
        }
        return {out[0], out[1], out[2]};
    }

private:
    // Step 2: each channel moved toward the target brightness p.
    static constexpr int32_t Toward(int32_t c, int32_t p, int32_t m3)
    {
        int32_t c1;
        if (p > m3) {
            const int32_t q = (p + m3) / 2;
            c1 = ((q + 1) * c / (m3 + 1) - m3 + q + c) / 2;
        } else {
            c1 = (p - (255 - c) * (m3 + 1) / (p + 1) - m3 + c + 255) / 2;
        }
        return int32_t(ClampToLevel(c1));
    }

    int32_t t_;
    int64_t s1_;
};

}  // namespace singlefx::tonecorrection
