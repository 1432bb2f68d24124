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

TEST_F(BurntSiennaTest, ThreePathsGiveIdenticalBytes)
{
    Set("slider1val", 63);
    Set("slider2val", 91);
    Set("slider1adv", 17);
    Set("slider2adv", 44);
    ASSERT_EQ(Update(), 0);
    ExpectPathsAgree({250, 260, 6, 5, 3}, {{1, 1, 131, 5}, {3, 0, 64, 6}, {0, 2, 257, 3}});
}

// Stored or replayed values beyond the sliders act as the nearest end.
TEST_F(BurntSiennaTest, ValuesOutsideTheSlidersActAsTheirEnds)
{
    const Rgb probe = {200, 120, 60};
    Set("slider1val", 100);
    Set("slider2val", 0);
    Set("slider1adv", 100);
    Set("slider2adv", 0);
    ASSERT_EQ(Update(), 0);
    const Rgb ends = Pixel(1, probe);
    Set("slider1val", INT32_MAX);
    Set("slider2val", INT32_MIN);
    Set("slider1adv", 5000);
    Set("slider2adv", -7);
    ASSERT_EQ(Update(), 0);
    EXPECT_EQ(Pixel(1, probe), ends);
}

}  // namespace
}  // namespace qvr3
