#include "MondayMorning.h"

#include "StylizeEffects.h"
#include "effects/frame/testing/EffectTesting.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qvr3 {
namespace {

// Blurred samples equal to the source, as the worked values assume.
class MondayMorningTest : public EffectTest<MondayMorning> {
protected:
    MondayMorningTest() : EffectTest("qvr3::MondayMorning", StylizeEffectRegistrations(), Blurs::kCopying) {}

    // The grain of each pixel of a uniform 16-bit grey 128 at the defaults,
    // whose value before the grain is 1024.
    std::vector<int32_t> GrainOfUniformGrey(double scale, IPMRect rect = {0, 0, 48, 48})
    {
        ImagePtr src = MakeImage(kIPMImageRGB, 2, 48, 48);
        FillValue(src.get(), 128 << 8);
        ImagePtr dst = MakeImage(kIPMImageRGB, 2, 48, 48);
        EXPECT_EQ(Process(src.get(), dst.get(), rect, scale), 0);
        std::vector<int32_t> grain;
        for (int32_t y = rect.y; y < rect.y + rect.h; ++y)
            for (int32_t x = rect.x; x < rect.x + rect.w; ++x) {
                const int32_t n = static_cast<int32_t>(GetSample(dst.get(), x, y, 0) >> 5) - 1024;
                EXPECT_EQ(GetSample(dst.get(), x, y, 1), GetSample(dst.get(), x, y, 0));
                EXPECT_EQ(GetSample(dst.get(), x, y, 2), GetSample(dst.get(), x, y, 0));
                grain.push_back(n);
            }
        return grain;
    }
};

struct MondayCase {
    int set, colour;
    Rgb in, out;
};

// A one-pixel request at (0, 0) draws the first grain of seed 0: n = 46 at
// grain 20, on top of 8 x v.
TEST_F(MondayMorningTest, WorkedPixels)
{
    const MondayCase cases[] = {
        {0, 20, {128, 128, 128}, {133, 133, 133}},  // v = 128
        {0, 20, {255, 255, 255}, {255, 255, 255}},  // white stays white
        {0, 20, {0, 0, 0}, {5, 5, 5}},              // black takes the positive grain
        // Monday Morning Blue: (106, 148, 190) before the grain.
        {1, 100, {128, 128, 128}, {111, 153, 195}},
    };
    for (const MondayCase& c : cases) {
        Set("popup", c.set);
        Set("slider1val", c.colour);
        ASSERT_EQ(Update(), 0);
        ExpectPixel(c.in, c.out, "set " + std::to_string(c.set));
    }
}

// The grain's range per trunc(grain x scale); grain 0 still darkens.
TEST_F(MondayMorningTest, GrainRangesFollowGrainAndScale)
{
    const struct {
        int grain;
        double scale;
        int32_t lo, hi;
    } cases[] = {
        {0, 1.0, -32, -2}, {3, 1.0, -32, -2},  {12, 0.25, -32, -2},
        {5, 1.0, -32, 14}, {20, 1.0, -48, 62}, {100, 1.0, -208, 222},
    };
    for (const auto& c : cases) {
        Set("slider4val", c.grain);
        ASSERT_EQ(Update(), 0);
        const std::vector<int32_t> grain = GrainOfUniformGrey(c.scale);
        const auto [lo, hi] = std::minmax_element(grain.begin(), grain.end());
        EXPECT_EQ(*lo, c.lo) << "grain " << c.grain << " at " << c.scale;
        EXPECT_EQ(*hi, c.hi) << "grain " << c.grain << " at " << c.scale;
        for (int32_t n : grain)
            ASSERT_EQ(n % 2, 0) << "grain " << c.grain;
    }
}

// The grain is seeded by the rectangle's origin: the same request gives the
// same bytes, an origin of another x + y other grain.
TEST_F(MondayMorningTest, GrainDependsOnTheRequestAlone)
{
    ASSERT_EQ(Update(), 0);
    EXPECT_EQ(GrainOfUniformGrey(1.0), GrainOfUniformGrey(1.0));
    EXPECT_EQ(GrainOfUniformGrey(1.0, {4, 2, 20, 20}), GrainOfUniformGrey(1.0, {4, 2, 20, 20}));
    // The generator starts at x + y: (4, 2) and (2, 4) draw alike, (5, 2) does not.
    EXPECT_EQ(GrainOfUniformGrey(1.0, {4, 2, 20, 20}), GrainOfUniformGrey(1.0, {2, 4, 20, 20}));
    EXPECT_NE(GrainOfUniformGrey(1.0, {4, 2, 20, 20}), GrainOfUniformGrey(1.0, {5, 2, 20, 20}));
}

// A set outside 0..3 renders as set 4, Monday Morning Violet.
TEST_F(MondayMorningTest, SetsOutsideTheFirstFourAreViolet)
{
    Set("popup", 4);
    ASSERT_EQ(Update(), 0);
    const Rgb violet = PixelAtBothWidths({200, 90, 30});
    for (int set : {5, -1, INT32_MIN, INT32_MAX}) {
        Set("popup", set);
        ASSERT_EQ(Update(), 0);
        EXPECT_EQ(TheEffect().ColourSet(), 4) << set;
        EXPECT_EQ(PixelAtBothWidths({200, 90, 30}), violet) << set;
    }
}

}  // namespace
}  // namespace qvr3
