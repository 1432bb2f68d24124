#include "Ink.h"

#include "StylizeEffects.h"
#include "effects/frame/testing/EffectTesting.h"

#include <gtest/gtest.h>

namespace qvr3 {
namespace {

class InkTest : public EffectTest<Ink> {
protected:
    InkTest() : EffectTest("qvr3::Ink", StylizeEffectRegistrations()) {}
};

// Worked pixels at both sample widths: the defaults (set 0, strength 80),
// set 7's exchange of red and green even at strength 0, set 9 pushing a
// white's blue far below the contrast curve's start.
TEST_F(InkTest, WorkedPixels)
{
    const struct {
        int32_t set, strength;
        Rgb in, out;
    } cases[] = {
        {0, 80, {0, 0, 0}, {1, 1, 106}},           {0, 80, {255, 255, 255}, {255, 255, 171}},
        {0, 80, {128, 128, 128}, {139, 139, 139}}, {7, 0, {200, 100, 50}, {106, 226, 100}},
        {9, 100, {255, 255, 255}, {255, 214, 0}},  // blue -1965 before the curve
    };
    for (const auto& c : cases) {
        Set("popup", c.set);
        Set("slider1val", c.strength);
        ASSERT_EQ(Update(), 0);
        ExpectPixel(c.in, c.out, "set " + std::to_string(c.set) + " at " + std::to_string(c.strength));
    }
}

// A replayed set beyond the eleven renders as set 0, and a strength beyond
// the slider as its end, with nothing read outside the tables.
TEST_F(InkTest, ValuesTheComboBoxNeverGivesAreBounded)
{
    const Rgb pixels[] = {{0, 0, 0}, {255, 255, 255}, {200, 100, 50}, {13, 240, 77}};
    const struct {
        int32_t set, strength, asSet, asStrength;
    } cases[] = {
        {40, 80, 0, 80}, {-1, 80, 0, 80}, {11, 30, 0, 30}, {9, 500, 9, 100}, {8, -300, 8, 0},
    };
    for (const auto& c : cases) {
        Set("popup", c.asSet);
        Set("slider1val", c.asStrength);
        ASSERT_EQ(Update(), 0);
        Rgb expected[std::size(pixels)];
        for (size_t i = 0; i < std::size(pixels); ++i)
            expected[i] = PixelAtBothWidths(pixels[i]);
        Set("popup", c.set);
        Set("slider1val", c.strength);
        ASSERT_EQ(Update(), 0);
        EXPECT_EQ(TheEffect().ColourSet(), c.asSet);
        for (size_t i = 0; i < std::size(pixels); ++i)
            ExpectPixel(pixels[i], expected[i], "set " + std::to_string(c.set));
    }
}

// The protection lifts the shadows before the toning: black with full
// shadow protection comes out lighter than without.
TEST_F(InkTest, ProtectionActsOnTheInput)
{
    ASSERT_EQ(Update(), 0);
    const Rgb plain = PixelAtBothWidths({0, 0, 0});
    Set("slider1adv", 100);
    ASSERT_EQ(Update(), 0);
    const Rgb lifted = PixelAtBothWidths({0, 0, 0});
    for (int k = 0; k < 3; ++k)
        EXPECT_GT(lifted[k], plain[k]) << k;
}

// Each thumbnail of the module's pictures 3400.. under its item's name.
TEST_F(InkTest, TheSetsShowTheirPictures)
{
    for (int i = 0; i < 11; ++i) {
        BitmapHandle handle = nullptr;
        ASSERT_TRUE(
            params.GetBitmapHandle(Key(std::string("popupa") + (i < 9 ? "0" : "") + std::to_string(i + 1)), &handle))
            << i;
        EXPECT_NE(handle, nullptr) << i;
        EXPECT_EQ(handle, LoadEffectBitmap(3400 + i)) << i;
    }
}

}  // namespace
}  // namespace qvr3
