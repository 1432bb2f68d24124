/*
 * Checks the scaled margin through tables of factors and expected pixels, first with the default
 * border of 100, then with other borders. Both axes must agree in each case.
 */
#include "EffectMargin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qvr3 {
namespace {

TEST(EffectMarginTest, HundredPixelsScaledAndTruncated)
{
    // 0.009 gives 0.9, cut to 0, while 1e300 gives a finite 1e302 and so saturates.
    const struct {
        double scale;
        int32_t margin;
    } cases[] = {
        {1.0, 100},
        {0.5, 50},
        {1.0 / 3.0, 33},
        {0.125, 12},
        {0.009, 0},
        {2.0, 200},
        {0.0, 0},
        {-1.0, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 0},
        {1e300, INT32_MAX},
    };
    for (const auto& c : cases) {
        const IPMPoint m = ScaledMargin(c.scale);
        EXPECT_EQ(m.x, c.margin) << c.scale;
        EXPECT_EQ(m.y, c.margin) << c.scale;
    }
}

// Other borders scale the same way; the product is taken before the cut.
TEST(EffectMarginTest, OtherBordersScaledAndTruncated)
{
    // 0.3 is stored slightly low, yet 0.3 x 50 rounds to exactly 15 as a double, so the cut keeps
    // 15.
    const struct {
        double scale, pixels;
        int32_t margin;
    } cases[] = {
        {1.0, 120, 120}, {0.25, 120, 30}, {1.0 / 3.0, 150, 50}, {0.1, 50, 5}, {0.3, 50, 15}, {0.5, 0, 0}, {0.5, -40, 0},
    };
    for (const auto& c : cases) {
        const IPMPoint m = ScaledMargin(c.scale, c.pixels);
        EXPECT_EQ(m.x, c.margin) << c.pixels << " x " << c.scale;
        EXPECT_EQ(m.y, c.margin) << c.pixels << " x " << c.scale;
    }
}

}  // namespace
}  // namespace qvr3
