#include "Colorize.h"

#include "ColourEffects.h"
#include "effects/frame/testing/EffectTesting.h"

#include <gtest/gtest.h>

#include <string>

namespace qvr3 {
namespace {

class ColorizeTest : public EffectTest<Colorize> {
protected:
    ColorizeTest() : EffectTest("qvr3::Colorize", ColourEffectRegistrations()) {}
};

// Without protection the protection curve is the identity, so the pixel
// (200, 100, 50) works as u = (1600, 800, 400) with grey 933. The cases run
// in order: the method 4 and 5 rows also show that switching to them
// rebuilds the channel curves in the same update.
TEST_F(ColorizeTest, EachMethodTintsAsItShould)
{
    const Rgb in = {200, 100, 50};
    const struct {
        int method, strength;
        Rgb colour, out;
    } cases[] = {
        {0, 100, {220, 140, 20}, {172, 54, 3}},      // channel scaled by the colour
        {0, 73, {255, 255, 255}, {200, 100, 50}},    // white scales nothing
        {1, 100, {220, 140, 20}, {100, 64, 9}},      // grey scaled by the colour
        {2, 100, {255, 128, 0}, {255, 100, 0}},      // +976, unchanged, -984
        {2, 55, {128, 128, 128}, {200, 100, 50}},    // mid grey shifts nothing
        {3, 0, {255, 0, 0}, {200, 100, 50}},         // no blend, no gain
        {3, 100, {128, 128, 128}, {152, 118, 102}},  // distance from 1024 doubled
        {4, 0, {255, 0, 0}, {116, 116, 116}},        // identity curves: the grey
        {4, 100, {255, 128, 0}, {255, 116, 0}},      // midtone bends of 1270, 0, -1280
        {5, 0, {255, 0, 0}, {158, 108, 83}},         // half desaturated
    };
    for (const auto& c : cases) {
        Set("popup", c.method);
        Set("slider1val", c.strength);
        SetColour(c.colour);
        ASSERT_EQ(Update(), 0);
        EXPECT_EQ(PixelAtBothWidths(in), c.out) << "method " << c.method << " strength " << c.strength;
    }
}

TEST_F(ColorizeTest, ASixteenBitTopIsWrittenAsTheTopOfElevenBits)
{
    Set("popup", 2);
    Set("slider1val", 100);
    SetColour({255, 128, 0});
    ASSERT_EQ(Update(), 0);
    EXPECT_EQ(Pixel(2, {51200, 25600, 12800}), (Rgb{65504, 25600, 0}));
}

TEST_F(ColorizeTest, TheSixthMethodBendsMoreThanTheFifth)
{
    SetColour({128, 128, 128});
    Set("slider1val", 100);
    Set("popup", 4);
    ASSERT_EQ(Update(), 0);
    const Rgb flat = Pixel(1, {40, 40, 40});
    Set("popup", 5);
    ASSERT_EQ(Update(), 0);
    const Rgb sCurve = Pixel(1, {40, 40, 40});  // shadows lowered
    EXPECT_EQ(flat, (Rgb{40, 40, 40}));
    for (int k = 0; k < 3; ++k)
        EXPECT_LT(sCurve[k], flat[k]);
}

// Stored parameters can carry any method: such a method passes every pixel
// through unchanged (at 16 bits, its upper 11 bits).
TEST_F(ColorizeTest, AMethodOutsideTheChoicePassesPixelsThrough)
{
    Set("slider1val", 100);
    for (int method : {6, -1, INT32_MIN}) {
        Set("popup", method);
        ASSERT_EQ(Update(), 0);
        EXPECT_EQ(Pixel(1, {200, 120, 60}), (Rgb{200, 120, 60})) << method;
        EXPECT_EQ(Pixel(2, {65535, 1000, 31}), (Rgb{65504, 992, 0})) << method;
    }
}

TEST_F(ColorizeTest, ProtectingShadowsLiftsTheDarkTones)
{
    Set("popup", 0);
    ASSERT_EQ(Update(), 0);
    const Rgb plain = Pixel(1, {20, 20, 20});
    const int32_t value = 60;
    Set("slider1adv_2", value);
    ParameterChange change{"slider1adv_2", nullptr, &value};
    EXPECT_EQ(record->ParameterChanged(record, &change), 0);
    ASSERT_EQ(Update(), 0);
    const Rgb lifted = Pixel(1, {20, 20, 20});
    for (int k = 0; k < 3; ++k)
        EXPECT_GT(lifted[k], plain[k]) << "plane " << k;
}

TEST_F(ColorizeTest, DefaultsGiveTheColourAndItsThumbnails)
{
    wxColour colour;
    ASSERT_TRUE(params.GetColour(Key("advancedColor1"), &colour));
    EXPECT_EQ(colour.Red(), 220);
    EXPECT_EQ(colour.Green(), 140);
    EXPECT_EQ(colour.Blue(), 20);
    BitmapHandle first = nullptr, last = nullptr;
    ASSERT_TRUE(params.GetBitmapHandle(Key("popupa1"), &first));
    ASSERT_TRUE(params.GetBitmapHandle(Key("popupa6"), &last));
    EXPECT_NE(first, nullptr);
    EXPECT_NE(first, last);
}

}  // namespace
}  // namespace qvr3
