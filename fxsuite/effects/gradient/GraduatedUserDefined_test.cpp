#include "GraduatedUserDefined.h"

#include "GradientEffects.h"
#include "effects/frame/testing/EffectTesting.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace qvr3 {
namespace {

class GraduatedUserDefinedTest : public EffectTest<GraduatedUserDefined> {
protected:
    GraduatedUserDefinedTest() : EffectTest("qvr3::GraduatedUserDefined", GradientEffectRegistrations()) {}

    // A uniform 16-bit image of 9 x 9 through the record: one pixel's
    // planes; the 8-bit image of the same level gives the same.
    Rgb Uniform16(uint32_t v)
    {
        Rgb out[2];
        for (int32_t bytes : {1, 2}) {
            ImagePtr src = MakeImage(kIPMImageRGB, bytes, 9, 9);
            FillValue(src.get(), bytes == 1 ? v >> 8 : v);
            ImagePtr dst = MakeImage(kIPMImageRGB, bytes, 9, 9);
            EXPECT_EQ(Process(src.get(), dst.get(), {0, 0, 9, 9}), 0);
            out[bytes - 1] = {GetSample(dst.get(), 4, 2, 0), GetSample(dst.get(), 4, 2, 1),
                              GetSample(dst.get(), 4, 2, 2)};
        }
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(out[0][k], out[1][k] >> 8) << "8 bits, plane " << k;
        return out[1];
    }
    void ExpectOffsets(std::array<int32_t, 3> mild, std::array<int32_t, 3> strong, const std::string& what)
    {
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(TheEffect().Mild()[k], mild[k]) << what << " plane " << k;
            EXPECT_EQ(TheEffect().Strong()[k], strong[k]) << what << " plane " << k;
        }
    }
};

// The colours come through the host's byte round trip: the default comes
// back exact, and 132 lands just under an integer and truncates.
TEST_F(GraduatedUserDefinedTest, OffsetsFollowTheColourAsTheHostReturnsIt)
{
    const struct {
        Rgb colour;
        int shadows, highlights;
        std::array<int32_t, 3> mild, strong;
    } cases[] = {
        {{220, 130, 50}, 0, 0, {18, 0, -15}, {46, 1, -39}}, {{128, 128, 128}, 0, 0, {0, 0, 0}, {0, 0, 0}},
        {{132, 132, 132}, 0, 0, {0, 0, 0}, {1, 1, 1}},      {{220, 130, 50}, 35, 0, {21, 3, -12}, {49, 4, -36}},
        {{220, 130, 50}, 9, 0, {18, 0, -15}, {46, 1, -39}}, {{220, 130, 50}, 0, 20, {16, -2, -17}, {44, -1, -41}},
    };
    ASSERT_EQ(Update(), 0);
    ExpectOffsets({18, 0, -15}, {46, 1, -39}, "stored defaults");
    for (const auto& c : cases) {
        SetColour(c.colour);
        Set("slider1adv", c.shadows);
        Set("slider2adv", c.highlights);
        ASSERT_EQ(Update(), 0);
        ExpectOffsets(c.mild, c.strong, std::to_string(c.colour[0]) + " at " + std::to_string(c.shadows));
    }
}

// Mid-grey as the colour, or Opacity 0, leaves every pixel at its 11-bit
// value.
TEST_F(GraduatedUserDefinedTest, GreyOrNoOpacityLeavesTheImage)
{
    const struct {
        Rgb colour;
        int opacity;
    } cases[] = {{{128, 128, 128}, 75}, {{220, 130, 50}, 0}};
    for (const auto& c : cases) {
        SetColour(c.colour);
        Set("slider4val", c.opacity);
        Set("slider2val", 100);  // everything far up the ramp
        ASSERT_EQ(Update(), 0);
        ImagePtr src = MakeImage(kIPMImageRGB, 2, 21, 13);
        FillRandom(src.get(), 12, 65535);
        ImagePtr dst = MakeImage(kIPMImageRGB, 2, 21, 13);
        ASSERT_EQ(Process(src.get(), dst.get(), {0, 0, 21, 13}), 0);
        for (int k = 0; k < 3; ++k)
            for (int32_t y = 0; y < 13; ++y)
                for (int32_t x = 0; x < 21; ++x)
                    ASSERT_EQ(GetSample(dst.get(), x, y, k), GetSample(src.get(), x, y, k) & ~31u)
                        << c.opacity << " at " << x << "," << y << " plane " << k;
    }
}

// Shift 100 and Blend 0 put every pixel at the top of the ramp, in the
// strong band; shift 0 at its foot, where nothing is tinted. Mid-grey
// weighs 199, white 66.
TEST_F(GraduatedUserDefinedTest, TheStrongBandTintsByTheBellAndOpacity)
{
    Set("slider3val", 0);
    Set("slider4val", 20);
    Set("slider2val", 100);
    ASSERT_EQ(Update(), 0);
    const int32_t t[3] = {TheEffect().Tint(0)[2047], TheEffect().Tint(1)[2047], TheEffect().Tint(2)[2047]};
    // 30 x (46, 1, -39); the smoothing moves the negative value by 3.
    EXPECT_EQ(t[0], 1380);
    EXPECT_EQ(t[1], 30);
    EXPECT_EQ(t[2], -1167);
    // (1380 x 199 / 200) x 20 / 80 = 343, (30 ...) = 7, (-1167 ...) = -290.
    EXPECT_EQ(Uniform16(32768), (Rgb{1367 << 5, 1031 << 5, 734 << 5}));
    Set("slider2val", 0);
    ASSERT_EQ(Update(), 0);
    EXPECT_EQ(Uniform16(32768), (Rgb{32768, 32768, 32768}));
}

}  // namespace
}  // namespace qvr3
