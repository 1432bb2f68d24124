// The four looks of the detail stylizer as pixel steps: each turns the
// working values (0..2047) of the box-blurred copy b and of the source s at
// one pixel into three results, which the kernel clamps. Integer arithmetic
// throughout, divisions truncating toward zero, except the wave of Weird
// Lines. Stairs and Weird Dreams work on the high byte of the copy.
#pragma once

#include "effects/frame/EffectKernel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace qvr3 {

enum DetailStyle : int32_t { kPopArt, kStairs, kWeirdDreams, kWeirdLines };

// Pop Art: each plane of the copy through its colour-set curve, taken down
// to steps of 100 and folded about the middle; the chroma of the folded
// planes rebuilds the pixel, and near the transparency level the source's
// plane 1 shows through.
struct PopArtStep {
    const int32_t* curve[3];  // colour-set curves, 11-bit in and out
    int32_t brightness;       // 0..100
    int32_t saturation;       // 0..100
    int32_t level;            // 2148 - 20 x transparency

    void operator()(const int32_t b[3], const int32_t s[3], int32_t o[3]) const
    {
        int32_t f[3];
        for (int c = 0; c < 3; ++c) {
            const int32_t q = curve[c][b[c]] / 100 * 100 - 1024;
            f[c] = 2 * (1024 - std::abs(q));
        }
        // Plane 0 counts twice.
        const int32_t l = (2 * f[0] + f[1] + f[2]) >> 2;
        const int32_t d[3] = {f[0] - l, f[1] - l, f[2] - l};
        const int32_t g = brightness * (std::abs(d[0]) + std::abs(d[1]) + std::abs(d[2])) / 20;
        const int32_t k = std::abs((s[1] + b[1]) / 2 - level) / 4;
        const int32_t a = std::max(100 - k, 0);
        const int32_t m = a * (5 * (s[1] - level) + 1024);
        for (int c = 0; c < 3; ++c)
            o[c] = ((100 - a) * (g + saturation * d[c] / 25) + m) / 100;
    }
};

// Stairs: twice the distance of the summed planes from a smoothed staircase
// of step n is added to every plane, then the chroma is scaled about the
// mean.
struct StairsStep {
    int32_t step;        // contrast + 1, 1..101
    int32_t saturation;  // 0..100

    void operator()(const int32_t b[3], const int32_t*, int32_t o[3]) const
    {
        const int32_t v[3] = {b[0] >> 3, b[1] >> 3, b[2] >> 3};
        const int32_t t = v[0] + v[1] + v[2];
        const int32_t n = step;
        const int32_t q = n * ((t + 6) / n + (t + 4) / n + (t + 2) / n + t / n) / 4;
        const int32_t d = 2 * (t - q);
        const int32_t raised[3] = {v[0] + d, v[1] + d, v[2] + d};
        const int32_t mean = (raised[0] + raised[1] + raised[2]) / 3;
        for (int c = 0; c < 3; ++c)
            o[c] = 8 * (mean + (raised[c] - mean) * saturation / 64);
    }
};

// Weird Dreams: bitwise mixes of pairs of planes, each averaged with the
// same mix of the planes raised by a small offset; the colour set picks the
// mixes of each plane. A set the effect does not offer keeps the copy.
struct WeirdDreamsStep {
    int32_t offset;  // 2..5, smaller for larger blurs
    int32_t set;

    static int32_t Byte(int32_t v) { return std::clamp(v, 0, 255); }

    void operator()(const int32_t b[3], const int32_t*, int32_t o[3]) const
    {
        const int32_t v0 = b[0] >> 3, v1 = b[1] >> 3, v2 = b[2] >> 3;
        const int32_t w = offset;
        const int32_t or01 = Byte((((v0 + w) | (v1 + w)) + 2 * (v0 | v1)) / 3);
        const int32_t or02 = Byte((((v0 + w) | (v2 + w)) + 2 * (v0 | v2)) / 3);
        const int32_t and01 = Byte((((v0 + w) & (v1 + w)) + 2 * (v0 & v1)) / 3);
        const int32_t xor12Sum = ((v1 + w) ^ (v2 + w)) + 2 * (v1 ^ v2);
        const int32_t xor12 = Byte(xor12Sum / 3);
        const int32_t or0k = Byte((((v0 + w) | 50) + 2 * (v0 | 50)) / 3);
        int32_t p[3];
        switch (set) {
        case 0: p[0] = or02, p[1] = xor12, p[2] = and01; break;
        case 1: p[0] = 255 - or01, p[1] = 255 - xor12, p[2] = 255 - and01; break;
        case 2: p[0] = or01, p[1] = and01, p[2] = Byte(xor12Sum / 6 + 100); break;
        case 3: p[0] = 255 - or01, p[1] = 255 - and01, p[2] = 255 - xor12; break;
        case 4: p[0] = or0k, p[1] = and01, p[2] = xor12; break;
        case 5: p[0] = or0k, p[1] = Byte(2 * or0k - and01), p[2] = Byte(2 * or0k - xor12); break;
        default: p[0] = v0, p[1] = v1, p[2] = v2; break;
        }
        for (int c = 0; c < 3; ++c)
            o[c] = 8 * p[c];
    }
};

// The offset of Weird Dreams for its blur radius.
inline int32_t WeirdDreamsOffset(int32_t radius)
{
    if (radius >= 7)
        return 2;
    if (radius >= 5)
        return 3;
    return radius >= 3 ? 4 : 5;
}

// Weird Lines: a sine wave over the mean of the copy's planes 0 and 1 draws
// contour lines, applied by the line style: clipped onto the source, onto
// the copy, alone as grey, or as a gain on the copy (any other style).
// Halves round to even.
struct WeirdLinesStep {
    int32_t amplitude;  // 4 x contrast + 2
    int32_t style;

    void operator()(const int32_t b[3], const int32_t s[3], int32_t o[3]) const
    {
        const int32_t p = (b[0] + b[1]) / 2;
        const double a = amplitude;
        const double v = std::sin(p * 0.1) * a * 5;
        switch (style) {
        case 0: {
            const auto d = static_cast<int32_t>(std::nearbyint(std::clamp(v, -a, a)));
            for (int c = 0; c < 3; ++c)
                o[c] = s[c] + d;
            break;
        }
        case 1: {
            const auto d = static_cast<int32_t>(std::nearbyint(v * 0.5));
            for (int c = 0; c < 3; ++c)
                o[c] = b[c] + d;
            break;
        }
        case 2: o[0] = o[1] = o[2] = static_cast<int32_t>(std::nearbyint(v * 3)) + 1024; break;
        default: {
            const int32_t g = static_cast<int32_t>(std::nearbyint(v)) + 1024;
            for (int c = 0; c < 3; ++c)
                o[c] = (b[c] + 10) * g / (p + 10);
            break;
        }
        }
    }
};

// The kernel's pixel functor over one style's step: the copy is the first
// working buffer.
template <class Step>
struct DetailPixel {
    Step step;
    void operator()(const KernelPixel<1>& p, int32_t o[3]) const { step(p.buffer[0], p.source, o); }
};

// The same for the looks that read the copy alone: the kernel reads the
// copy in the source's place, so the source is not read at all.
template <class Step>
struct CopyOnlyPixel {
    Step step;
    void operator()(const KernelPixel<0>& p, int32_t o[3]) const { step(p.source, p.source, o); }
};

}  // namespace qvr3
