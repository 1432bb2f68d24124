// The contrast filters' and B/W Conversion's pixel arithmetic on the
// worked values, and its limits for slot values no slider gives.
#include "ContrastFilterKernel.h"

#include <gtest/gtest.h>

#include <climits>

namespace singlefx::contrastfilter {
namespace {

struct FilterCase {
    const char* name;
    const FilterColour* colour;
    int32_t s1, s2, s3;
    Rgb in;
    Rgb expected;
};

TEST(ContrastFilterKernel, WorkedValues)
{
    const FilterCase cases[] = {
        {"green filter takes its own brightness", &kGreen, 100, 100, 100, {200, 100, 50}, {168, 56, 0}},
        {"grey is kept at the defaults", &kRed, 100, 100, 100, {77, 77, 77}, {77, 77, 77}},
        {"grey is kept by every colour", &kMagenta, 100, 100, 100, {200, 200, 200}, {200, 200, 200}},
        {"no contrast: brightness alone doubles", &kBlue, 40, 0, 200, {100, 20, 200}, {200, 40, 255}},
        {"black stays black", &kYellow, 0, 200, 100, {0, 0, 0}, {0, 0, 0}},
        {"white stays white", &kCyan, 170, 100, 100, {255, 255, 255}, {255, 255, 255}},
        // s1 = 150 turns the red filter halfway toward (B + 2R) / 3:
        // S = 50 x 200 + 50 x 150 = 17500, F = 175; Y = 137, A = 175 > Y.
        {"above the middle turns toward the neighbour", &kRed, 150, 100, 100, {200, 100, 50}, {243, 134, 79}},
        // s1 = 0 gives the yellow filter's red: F = 200, A = 200 > Y = 137.
        {"yellow at spectrum 0 is red", &kYellow, 0, 100, 100, {200, 100, 50}, {255, 157, 99}},
    };
    for (const FilterCase& c : cases) {
        const ContrastFilterKernel kernel(*c.colour, c.s1, c.s2, c.s3);
        EXPECT_EQ(kernel(c.in.r, c.in.g, c.in.b), c.expected) << c.name;
    }
}

struct GreyCase {
    int32_t s1, s2, s3;
    Rgb in;
    int32_t expected;
};

TEST(BWConversionKernel, WorkedValues)
{
    const GreyCase cases[] = {
        {50, 100, 100, {255, 0, 0}, 255},  // red alone, weight 360
        {50, 100, 100, {0, 255, 0}, 0},
        {0, 100, 100, {255, 0, 0}, 148},    // red weight 210
        {360, 100, 100, {0, 0, 255}, 148},  // blue weight 210
        {360, 100, 100, {255, 255, 0}, 0},
        {100, 50, 100, {120, 60, 30}, 86},  // wR = 210, wG = 120: F = 70 + 20; Y = 82
        {100, 0, 200, {120, 60, 30}, 164},  // brightness only
    };
    for (const GreyCase& c : cases) {
        const BWConversionKernel kernel(c.s1, c.s2, c.s3);
        EXPECT_EQ(kernel(c.in.r, c.in.g, c.in.b), (Rgb{c.expected, c.expected, c.expected}))
            << c.s1 << " " << c.s2 << " " << c.s3;
    }
}

// Any 32-bit slot value is computed exactly (this test runs under the
// undefined-behaviour sanitizer) and gives levels of 0..255.
TEST(ContrastFilterKernel, ExtremeSlotsStayDefined)
{
    const int32_t extremes[] = {INT32_MIN, INT32_MIN + 1, -1000000,      -1,       0, 99, 100, 101,
                                200,       1000000,       INT32_MAX - 1, INT32_MAX};
    const Rgb pixels[] = {{0, 0, 0}, {255, 255, 255}, {200, 100, 50}, {3, 250, 128}};
    for (const FilterColour* colour : {&kRed, &kYellow, &kGreen, &kCyan, &kBlue, &kMagenta}) {
        for (int32_t s1 : extremes)
            for (int32_t s2 : extremes)
                for (int32_t s3 : extremes)
                    for (const Rgb& p : pixels) {
                        const Rgb o = ContrastFilterKernel(*colour, s1, s2, s3)(p.r, p.g, p.b);
                        for (int32_t v : {o.r, o.g, o.b})
                            ASSERT_TRUE(v >= 0 && v <= 255) << s1 << " " << s2 << " " << s3;
                        const Rgb w = BWConversionKernel(s1, s2, s3)(p.r, p.g, p.b);
                        ASSERT_TRUE(w.r >= 0 && w.r <= 255 && w.r == w.g && w.g == w.b);
                    }
    }
}

// A filtered brightness beyond 64-bit products is still clamped by its
// exact value: a huge Spectrum with a huge Contrast drives A to an end.
TEST(ContrastFilterKernel, HugeProductsClampByTheirSign)
{
    // s1 = INT32_MAX: S = (200 - s1) x R + (s1 - 100) x (B + 2R) / 3, for
    // (200, 100, 50) about -2^31 x 200 + 2^31 x 150 < 0, so F < 0 and with a
    // positive huge s2 the blend is far below 0: A = 0.
    const ContrastFilterKernel down(kRed, INT32_MAX, INT32_MAX, 100);
    const ContrastFilterKernel up(kRed, INT32_MAX, INT32_MIN, 100);
    // A = 0 < Y = 137: T = 255 - (255 - c) x 138; each channel clamps to 0.
    EXPECT_EQ(down(200, 100, 50), (Rgb{0, 0, 0}));
    // A = 255 > Y: T = c x 256 / 138, c' = (T + 2(c + 118)) / 3.
    EXPECT_EQ(up(200, 100, 50), (Rgb{255, 207, 142}));
}

}  // namespace
}  // namespace singlefx::contrastfilter
