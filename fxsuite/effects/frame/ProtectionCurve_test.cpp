#include "ProtectionCurve.h"

#include <gtest/gtest.h>

namespace qvr3 {
namespace {

TEST(ProtectionCurveTest, BuildsTheTableFromBothProtections)
{
    const ProtectionConstants burnt{3, 3, 8, 0, 2};
    const struct {
        int32_t p1, p2;
        ProtectionConstants k;
        int32_t index, value;
    } cases[] = {
        // No protection: the identity on the working range.
        {0, 0, burnt, 0, 0},
        {0, 0, burnt, 1024, 1024},
        {0, 0, burnt, 2047, 2047},
        // Slope 90, shadows lifted by 240, the midtone pulled halfway back.
        {30, 0, burnt, 0, 240},
        {30, 0, burnt, 512, 649},
        {30, 0, burnt, 1024, 1093},
        {30, 0, burnt, 2047, 2047},
        // Highlights only: slope 80, midtone 819 pulled up by 102.
        {0, 60, burnt, 1024, 921},
        {0, 60, burnt, 2047, 1638},
        // 2/3 and 2/3 truncate to 0 each: slope stays 100 (not 99).
        {2, 2, burnt, 1024, 1032},
        // A divisor of 1 pulls the midtone all the way back; d lowers the offset.
        {30, 0, {3, 3, 8, 0, 1}, 1024, 1024},
        {50, 50, {2, 4, 1, 40, 1}, 1024, 1024},
        {50, 0, {2, 4, 1, 40, 2}, 0, 10},
        // Below the working range the table is clamped to 0.
        {0, 0, burnt, -100, 0},
        // Stored values beyond the sliders act as their ends.
        {1000, 0, burnt, 0, 800},
        {-7, 0, burnt, 1024, 1024},
        // Both lowered by 30 after the clamp: slope 114, offset -90, so no
        // protection steepens the curve; at 100 each the slope is 66.
        {0, 0, {4, 4, 3, 0, 2, 30}, 0, 0},
        {0, 0, {4, 4, 3, 0, 2, 30}, 512, 475},
        {0, 0, {4, 4, 3, 0, 2, 30}, 1024, 1051},
        {-50, 0, {4, 4, 3, 0, 2, 30}, 1024, 1051},
        {100, 100, {4, 4, 3, 0, 2, 30}, 0, 210},
        // An offset factor of 1/2: 31 lifts the shadows by 15, not 16.
        {30, 0, {40, 20, 1, 0, 2, 0, 2}, 0, 15},
        {31, 0, {40, 20, 1, 0, 2, 0, 2}, 0, 15},
        {30, 0, {40, 20, 1, 0, 2, 0, 2}, 1024, 1032},
    };
    ToneCurve curve;
    for (const auto& c : cases) {
        curve.AddOffset(17);  // the build starts from the identity, whatever was there
        BuildProtectionCurve(curve, c.p1, c.p2, c.k);
        EXPECT_EQ(curve[c.index], c.value) << c.p1 << "/" << c.p2 << " at " << c.index;
    }
}

}  // namespace
}  // namespace qvr3
