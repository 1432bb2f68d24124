// Lighten Center and Darken Center on the worked values, a filter rectangle
// whose squared distances pass 32 bits, and slot values no slider gives.
#include <gtest/gtest.h>

#include <climits>

#include "CenterBrightnessKernel.h"

namespace singlefx::centerbrightness {
namespace {

// The fields run top, left, bottom, right, so the height comes before the width. The centre is x
// 750, y 500.
constexpr Area kArea{0, 0, 1000, 1500};  // 1500 x 1000 at the origin
constexpr Direction L = Direction::kLighten, D = Direction::kDarken;

// Runs both steps of the kernel for one pixel, shading from the position and then colour from the
// shading. s1 is the centre size, s2 the opacity and s3 the distortion, the order in which the
// effect passes its sliders.
Rgb Apply(Direction dir, const Area& area, int32_t s1, int32_t s2, int32_t s3, int32_t x, int32_t y, const Rgb& p)
{
    const CenterShading shading(dir, area, s1, s2, s3);
    return shading(shading.Shade(x, y), p.r, p.g, p.b);
}

// The lightened grey centre, traced: the shading is 8, so m = (8 - 128) x 15 / 20 + 128 = 38 and k
// = 60 x 38 / 256 = 8. The target brightness is 128 + 31 - 8 = 151, and each channel becomes (128
// x 152 / 130 + 2 x (22 + 128)) / 3 = 149. All divisions drop the fraction, so reordering the
// arithmetic changes these numbers.
TEST(CenterBrightnessKernel, WorkedValuesAtTheDefaults)
{
    const struct {
        Direction dir;
        Rgb pixel;
        Rgb centre, corner, top, left;
    } cases[] = {
        {L, {128, 128, 128}, {149, 149, 149}, {112, 112, 112}, {128, 128, 128}, {119, 119, 119}},
        {L, {200, 100, 50}, {227, 120, 67}, {187, 82, 30}, {201, 100, 50}, {192, 90, 38}},
        {L, {0, 0, 0}, {14, 14, 14}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {D, {128, 128, 128}, {105, 105, 105}, {142, 142, 142}, {127, 127, 127}, {136, 136, 136}},
        {D, {200, 100, 50}, {181, 73, 20}, {218, 114, 62}, {199, 99, 49}, {211, 108, 57}},
        {D, {0, 0, 0}, {0, 0, 0}, {10, 10, 10}, {0, 0, 0}, {6, 6, 6}},
    };
    // The half size is the mean of width and height, (1000 + 1500) / 2 = 1250, and the centre
    // level is (101 - 50) x 200 / 1250 = 8 after truncation.
    EXPECT_EQ(CenterShading(L, kArea, 50, 15, 50).HalfSize(), 1250);
    EXPECT_EQ(CenterShading(L, kArea, 50, 15, 50).CentreLevel(), 8);
    for (const auto& c : cases) {
        const char* name = c.dir == L ? "lighten" : "darken";
        EXPECT_EQ(Apply(c.dir, kArea, 50, 15, 50, 750, 500, c.pixel), c.centre) << name << " centre";
        EXPECT_EQ(Apply(c.dir, kArea, 50, 15, 50, 0, 0, c.pixel), c.corner) << name << " corner";
        EXPECT_EQ(Apply(c.dir, kArea, 50, 15, 50, 750, 0, c.pixel), c.top) << name << " top";
        EXPECT_EQ(Apply(c.dir, kArea, 50, 15, 50, 0, 500, c.pixel), c.left) << name << " left";
    }
}

// High opacity drives k far out of its usual range, so these cases rely on the clamps. At opacity
// 0, m is 128 and k is 30 whatever the shading, so both directions aim at the mean plus 1; the
// channel formula then reduces to 3c / 3 and returns the channel unchanged.
TEST(CenterBrightnessKernel, OpacityAndWhite)
{
    const struct {
        const char* name;
        Direction dir;
        int32_t s2, x, y;
        Rgb in, out;
    } cases[] = {
        {"lighten at 75 in the centre", L, 75, 750, 500, {128, 128, 128}, {232, 232, 232}},
        {"lighten at 75 in the corner", L, 75, 0, 0, {128, 128, 128}, {10, 10, 10}},
        {"darken at 75 in the centre", D, 75, 750, 500, {128, 128, 128}, {0, 0, 0}},
        {"darken at 75 in the corner", D, 75, 0, 0, {128, 128, 128}, {206, 206, 206}},
        // The target brightness clamps to 255: white comes out as 254.
        {"white in the lighten centre", L, 15, 750, 500, {255, 255, 255}, {254, 254, 254}},
        {"white in the darken corner", D, 75, 0, 0, {255, 255, 255}, {254, 254, 254}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Apply(c.dir, kArea, 50, c.s2, 50, c.x, c.y, c.in), c.out) << c.name;

    // No opacity leaves every pixel with a mean below 255.
    for (Direction dir : {L, D})
        for (const Rgb& p : {Rgb{0, 0, 0}, Rgb{254, 254, 254}, Rgb{200, 100, 50}, Rgb{255, 255, 252}})
            for (int32_t x : {0, 300, 750, 1499})
                EXPECT_EQ(Apply(dir, kArea, 50, 0, 50, x, 999, p), p) << x;
}

// A rectangle 10000 pixels wide and one row high: at its ends the squared
// distance weighs 150 x 5000^2, beyond 32 bits, and still gives the
// farthest shading; a negative weight (Distort -1000) has no root and
// gives the centre's.
TEST(CenterBrightnessKernel, WideRectanglesAndNegativeWeightsStayDefined)
{
    // The half size is (1 + 10000) / 2 = 5000 and the centre lies at x 5000, y 0. The centre level
    // is 10200 / 5000 = 2.
    constexpr Area wide{0, 0, 1, 10000};
    const CenterShading shading(L, wide, 50, 15, 50);
    EXPECT_EQ(shading.Shade(0, 0), 255);
    EXPECT_EQ(shading.Shade(9999, 0), 255);
    EXPECT_EQ(shading.Shade(5000, 0), 2);
    // Halfway out: sqrt(150) x 2500 x 24 / 5000 + 2 = 148.
    EXPECT_EQ(shading.Shade(2500, 0), 148);

    // The weights become -900 for vertical and 1200 for horizontal distance. Straight above the
    // centre the weighted sum is negative and the shading is 0, below the centre level of 8;
    // straight to the left it is positive and reaches the upper clamp.
    const CenterShading distorted(L, kArea, 50, 15, -1000);
    EXPECT_EQ(distorted.Shade(750, 0), 0);
    EXPECT_EQ(distorted.Shade(0, 500), 255);
    // Shading 0 gives m = 32 and k = 7, so the target is 152 and the grey ends at 150, one above
    // the 149 of the true centre.
    EXPECT_EQ(distorted(distorted.Shade(750, 0), 128, 128, 128), (Rgb{150, 150, 150}));
}

TEST(CenterBrightnessKernel, ExtremeSlotsStayDefined)
{
    const int32_t extremes[] = {INT32_MIN, -1000, -1, 0, 50, 101, 1000000, INT32_MAX};
    // The last two areas are one pixel and nothing at all. The empty one has a half size of 0,
    // which the constructor raises to 1 because it divides by it.
    const Area areas[] = {kArea, {-32768, -32768, 32767, 32767}, {3, 3, 4, 4}, {3, 3, 3, 3}};
    for (Direction dir : {L, D})
        for (const Area& area : areas)
            for (int32_t a : extremes)
                for (int32_t b : extremes) {
                    // The first extreme serves as both centre size and distortion, the second as
                    // opacity, which keeps the run to 64 pairs for each direction and area.
                    const CenterShading shading(dir, area, a, b, a);
                    for (int32_t x : {area.left, area.right - 1})
                        for (int32_t y : {area.top, area.bottom - 1}) {
                            const int32_t ri = shading.Shade(x, y);
                            // Assertions end the test at the first bad value; expectations could
                            // print thousands of failures from these nested loops.
                            ASSERT_TRUE(ri >= 0 && ri <= 255);
                            for (const Rgb& p : {Rgb{0, 0, 0}, Rgb{255, 255, 255}, Rgb{200, 100, 50}}) {
                                const Rgb o = shading(ri, p.r, p.g, p.b);
                                for (int32_t v : {o.r, o.g, o.b})
                                    ASSERT_TRUE(v >= 0 && v <= 255) << a << " " << b;
                            }
                        }
                }
}

}  // namespace
}  // namespace singlefx::centerbrightness
