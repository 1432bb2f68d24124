/*
 * Checks the effect through its registered name: parameters are set by key, an update is run, and
 * a pixel is then compared with its expected colour. The cases cover the four methods, methods
 * outside the list, the thumbnails and the return to defaults. An update has to follow each
 * parameter change before a pixel is checked.
 */
#include "IndianSummer.h"

#include "ColourEffects.h"
#include "effects/frame/testing/EffectTesting.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace qvr3 {
namespace {

class IndianSummerTest : public EffectTest<IndianSummer> {
protected:
    IndianSummerTest() : EffectTest("qvr3::IndianSummer", ColourEffectRegistrations()) {}

    using EffectTest::Update;
    // This overload would hide the base Update() without the using declaration above.
    int32_t Update(int strength, int method)
    {
        Set("slider1val", strength);
        Set("popup", method);
        return Update();
    }
};

TEST_F(IndianSummerTest, AddsTheAmountToRedAndTakesPartsFromGreenAndBlue)
{
    // For 50/0 the amount of 300 is about 37 steps of 8 bits, so red goes from 100 to 137, while
    // green loses half of it and drops from 150 to 131.
    const struct {
        int strength, method;
        Rgb in, out;
    } cases[] = {
        // Amount 1211 before the cap, 300 after it.
        {50, 0, {100, 150, 60}, {137, 131, 60}},
        {50, 1, {100, 150, 60}, {137, 112, 41}},
        {50, 2, {100, 150, 60}, {137, 150, 60}},
        {50, 3, {100, 150, 60}, {156, 150, 60}},
        // Cap 180.
        {30, 0, {100, 150, 60}, {122, 138, 60}},
        {30, 1, {100, 150, 60}, {122, 127, 48}},
        {30, 2, {100, 150, 60}, {122, 150, 60}},
        {30, 3, {100, 150, 60}, {133, 150, 60}},
        // Blue above green: amount -409, no lower cap.
        {50, 0, {0, 125, 187}, {0, 150, 187}},
        {50, 1, {0, 125, 187}, {0, 176, 212}},
        // Pure primaries: only green moves.
        {50, 0, {0, 255, 0}, {37, 236, 0}},
        {100, 1, {255, 0, 0}, {255, 0, 0}},
        {100, 3, {0, 0, 255}, {0, 0, 255}},
        // Black, white and grey.
        {100, 0, {0, 0, 0}, {0, 0, 0}},
        {100, 1, {255, 255, 255}, {255, 255, 255}},
        {100, 3, {77, 77, 77}, {77, 77, 77}},
        {0, 3, {100, 150, 60}, {100, 150, 60}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Update(c.strength, c.method), 0);
        ExpectPixel(c.in, c.out, std::to_string(c.strength) + "/" + std::to_string(c.method));
    }
}

TEST_F(IndianSummerTest, AMethodTheComboBoxDoesNotOfferLeavesThePixel)
{
    // The first value past the list, one below it, and the largest int.
    for (int method : {4, -1, INT_MAX}) {
        ASSERT_EQ(Update(100, method), 0);
        ExpectPixel({100, 150, 60}, {100, 150, 60}, std::to_string(method));
    }
}

TEST_F(IndianSummerTest, DefaultsThumbnailsAndReset)
{
    for (int i = 0; i < 4; ++i) {
        BitmapHandle handle = nullptr;
        // Thumbnail keys count from 1 but picture numbers from 3200, so popupa1 pairs with 3200.
        ASSERT_TRUE(params.GetBitmapHandle(Key("popupa" + std::to_string(i + 1)), &handle));
        EXPECT_NE(handle, nullptr);
        EXPECT_EQ(handle, LoadEffectBitmap(3200 + i)) << i;
    }
    // Both values differ from their defaults, so a Reset that did nothing would fail below.
    Set("slider1val", 7);
    Set("popup", 3);
    EXPECT_EQ(Changed("Reset", 0), 0);
    EXPECT_EQ(Get("slider1val"), 50);
    EXPECT_EQ(Get("popup"), 0);
    ASSERT_EQ(Update(), 0);
    // The same result as the 50/0 case above, which shows that the reset values reach the kernel.
    ExpectPixel({100, 150, 60}, {137, 131, 60}, "defaults");
}

}  // namespace
}  // namespace qvr3
