/*
 * Checks the foliage effect through its parameters and rendered pixels. The fixture sets strength
 * and method and runs an update, after which the tests compare single pixels or a random image
 * with expected values. Unknown methods, zero strength, the default settings and the method
 * thumbnails are covered as well.
 */
#include "Foliage.h"

#include "ColourEffects.h"
#include "effects/frame/testing/EffectTesting.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace qvr3 {
namespace {

class FoliageTest : public EffectTest<Foliage> {
protected:
    FoliageTest() : EffectTest("qvr3::Foliage", ColourEffectRegistrations()) {}

    using EffectTest::Update;
    // This overload would hide the inherited Update() without the using-declaration; the return
    // below and the defaults test both call that one.
    int32_t Update(int strength, int method)
    {
        Set("slider1val", strength);
        Set("popup", method);
        return Update();
    }
};

TEST_F(FoliageTest, MovesGreenPixelsByTheMethodsProportions)
{
    const struct {
        int strength, method;
        Rgb in, out;
    } cases[] = {
        // Amount 1181 before the cap, 300 after it.
        {50, 0, {100, 150, 60}, {118, 159, 22}},
        {50, 1, {100, 150, 60}, {125, 168, 60}},
        {50, 2, {100, 150, 60}, {109, 168, 50}},
        // Blue above green: a negative amount, no lower cap; red clamps at 0.
        {50, 0, {0, 125, 187}, {0, 112, 235}},
        // Pure primaries: only green clears the threshold.
        {50, 0, {0, 255, 0}, {18, 255, 0}},
        {100, 1, {255, 0, 0}, {255, 0, 0}},
        {100, 2, {0, 0, 255}, {0, 0, 255}},
        // Black, white and grey have no green over blue.
        {100, 0, {0, 0, 0}, {0, 0, 0}},
        {100, 0, {255, 255, 255}, {255, 255, 255}},
        {100, 1, {77, 77, 77}, {77, 77, 77}},
        // Green not above the mean plus 30 less the strength.
        {20, 0, {101, 100, 98}, {101, 100, 98}},
        {0, 0, {100, 150, 60}, {100, 150, 60}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Update(c.strength, c.method), 0);
        ExpectPixel(c.in, c.out, std::to_string(c.strength) + "/" + std::to_string(c.method));
    }
}

TEST_F(FoliageTest, AMethodTheComboBoxDoesNotOfferLeavesThePixel)
{
    for (int method : {3, -1, INT_MAX, INT_MIN}) {
        ASSERT_EQ(Update(100, method), 0);
        ExpectPixel({100, 150, 60}, {100, 150, 60}, std::to_string(method));
        // At two bytes the kernel drops the low five bits even when the pixel is unchanged: 65535
        // becomes 65504 and 1 becomes 0, while 40000 is a multiple of 32 and survives.
        EXPECT_EQ(Pixel(2, {65535, 40000, 1}), (Rgb{65504, 40000, 0})) << method;
    }
}

TEST_F(FoliageTest, StrengthZeroKeepsTheUpperElevenBitsOfSixteenBitSamples)
{
    // Strength 0 makes both the scaled amount and its cap 0 for any colour, so the loss of low
    // bits is the sole difference left to check.
    ASSERT_EQ(Update(0, 0), 0);
    ImagePtr src = MakeImage(kIPMImageRGB, 2, 23, 3);
    ImagePtr dst = MakeImage(kIPMImageRGB, 2, 23, 3);
    FillRandom(src.get(), 5, 65535);
    ASSERT_EQ(Process(src.get(), dst.get(), {0, 0, 23, 3}), 0);
    for (int k = 0; k < 3; ++k)
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 23; ++x)
                ASSERT_EQ(GetSample(dst.get(), x, y, k), (GetSample(src.get(), x, y, k) >> 5) << 5);
}

TEST_F(FoliageTest, DefaultsAndThumbnailsOfTheThreeMethods)
{
    // The defaults are read before anything is set, since a Set call would replace them.
    EXPECT_EQ(Get("slider1val"), 50);
    EXPECT_EQ(Get("popup"), 0);
    for (int i = 0; i < 3; ++i) {
        BitmapHandle handle = nullptr;
        ASSERT_TRUE(params.GetBitmapHandle(Key("popupa" + std::to_string(i + 1)), &handle));
        EXPECT_NE(handle, nullptr);
        // Keys count from 1 and pictures from 3300, so popupa1 pairs with 3300. Comparing handles
        // requires a repeated load to return the same one.
        EXPECT_EQ(handle, LoadEffectBitmap(3300 + i)) << i;
    }
    // With no slider set, this must match the row for strength 50 and method 0 above.
    ASSERT_EQ(Update(), 0);
    ExpectPixel({100, 150, 60}, {118, 159, 22}, "defaults");
}

}  // namespace
}  // namespace qvr3
