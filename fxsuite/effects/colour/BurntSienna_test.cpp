#include "BurntSienna.h"

#include "testing/ColourEffectTesting.h"

#include <gtest/gtest.h>

namespace qvr3 {
namespace {

class BurntSiennaTest : public ColourEffectTest<BurntSienna> {
protected:
    BurntSiennaTest() : ColourEffectTest("qvr3::BurntSienna") {}
};

TEST_F(BurntSiennaTest, TonesAtTheDefaults)
{
    ASSERT_EQ(Update(), 0);
    const struct {
        Rgb in, out;
    } cases[] = {
        {{128, 128, 128}, {176, 104, 19}},
        {{255, 255, 255}, {255, 213, 81}},
        {{0, 0, 0}, {42, 0, 0}},  // red is pivoted at the top, so never black
        {{200, 120, 60}, {228, 97, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PixelAtBothWidths(c.in), c.out) << c.in[0] << "," << c.in[1] << "," << c.in[2];
}

TEST_F(BurntSiennaTest, BrightnessMovesThePivotOfTheContrastCurves)
{
    Set("slider1val", 0);
    ASSERT_EQ(Update(), 0);
    const Rgb dark = Pixel(1, {128, 128, 128});
    Set("slider1val", 100);
    ASSERT_EQ(Update(), 0);
    const Rgb bright = Pixel(1, {128, 128, 128});
    for (int k = 0; k < 3; ++k)
        EXPECT_GT(bright[k], dark[k]) << "plane " << k;
}

// The big dialog slider drives the one the effect reads, and the protection
// lifts the shadows of every channel before the toning.
TEST_F(BurntSiennaTest, ProtectingShadowsThroughTheBigSliderLiftsAllChannels)
{
    ASSERT_EQ(Update(), 0);
    const Rgb plain = Pixel(1, {20, 20, 20});
    const int32_t value = 100;
    Set("slider1adv_2", value);
    ParameterChange change{"slider1adv_2", nullptr, &value};
    EXPECT_EQ(record->ParameterChanged(record, &change), 0);
    EXPECT_EQ(Get("slider1adv"), 100);
    ASSERT_EQ(Update(), 0);
    const Rgb lifted = Pixel(1, {20, 20, 20});
    for (int k = 0; k < 3; ++k)
        EXPECT_GT(lifted[k], plain[k]) << "plane " << k;
}

}  // namespace
}  // namespace qvr3
