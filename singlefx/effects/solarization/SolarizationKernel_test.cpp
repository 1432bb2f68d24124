// Solarization's curve and six methods on the worked values, methods no
// picture gives, and the Elapsed Time below 0 or too large for 32 bits.
#include "SolarizationKernel.h"

#include <gtest/gtest.h>

#include <climits>

namespace singlefx::solarization {
namespace {

TEST(SolarizationKernel, CurveAtFifty)
{
    const SolarizationCurve f(50);
    const struct {
        int32_t x, y;
    } points[] = {{0, 0}, {10, 19}, {100, 196}, {125, 245}, {128, 239}, {200, 98}, {250, 0}, {255, 0}};
    for (const auto& p : points)
        EXPECT_EQ(f(p.x), p.y) << p.x;
}

TEST(SolarizationKernel, WorkedPixels)
{
    const struct {
        int32_t time, method;
        RgbLevels in, out;
    } cases[] = {
        {50, 1, {200, 100, 50}, {98, 196, 98}},
        {50, 2, {200, 100, 50}, {157, 59, 157}},
        {50, 3, {200, 100, 50}, {255, 184, 134}},
        {50, 4, {200, 100, 50}, {97, 0, 0}},
        {50, 5, {200, 100, 50}, {0, 71, 121}},
        {50, 6, {200, 100, 50}, {158, 255, 255}},
        {50, 1, {255, 255, 255}, {0, 0, 0}},
        {50, 3, {255, 255, 255}, {0, 0, 0}},
        // No exposure: the curve is 0 everywhere.
        {0, 1, {200, 100, 50}, {0, 0, 0}},
        {0, 2, {10, 128, 255}, {255, 255, 255}},
        // Methods no picture gives: per channel at 2 and below, inverted
        // only at 2; through the grey from 7 up, the result inverted.
        {50, 0, {200, 100, 50}, {98, 196, 98}},
        {50, INT32_MIN, {200, 100, 50}, {98, 196, 98}},
        {50, 7, {200, 100, 50}, {0, 71, 121}},
        {50, INT32_MAX, {200, 100, 50}, {0, 71, 121}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SolarizationKernel(c.time, c.method)(c.in.r, c.in.g, c.in.b), c.out)
            << "T " << c.time << " method " << c.method;
}

// Elapsed Time -1 would divide by T + 1 = 0: any time below 0 is time 0.
// Five times the largest time stays exact: every level lies below the
// turning point, so the curve rises with gain 100 / (T + 1), 0 here.
TEST(SolarizationKernel, ElapsedTimeBelowZeroOrHuge)
{
    for (int32_t time : {-1, -2, INT32_MIN})
        for (int32_t method : {1, 2, 3, 6})
            EXPECT_EQ(SolarizationKernel(time, method)(200, 100, 50), SolarizationKernel(0, method)(200, 100, 50))
                << time << " " << method;
    const SolarizationCurve huge(INT32_MAX);
    for (int32_t x : {0, 128, 255})
        EXPECT_EQ(huge(x), 0) << x;
    EXPECT_EQ(SolarizationCurve(1000)(255), 25);
}

}  // namespace
}  // namespace singlefx::solarization
