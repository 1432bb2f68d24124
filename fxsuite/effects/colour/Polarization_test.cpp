#include "Polarization.h"

#include "ColourEffects.h"
#include "effects/frame/testing/EffectTesting.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace qvr3 {
// Named, so the unity build keeps these helpers apart from other files'.
namespace polarization_test {

// The sliders; the defaults unless named.
struct Settings {
    int strength = 100, rotate = 90, shadows = 0, highlights = 50;
};

std::string Describe(const Settings& s)
{
    return std::to_string(s.strength) + "/" + std::to_string(s.rotate) + "/" + std::to_string(s.shadows) + "/" +
           std::to_string(s.highlights);
}

class PolarizationTest : public EffectTest<Polarization> {
protected:
    PolarizationTest() : EffectTest("qvr3::Polarization", ColourEffectRegistrations()) {}

    using EffectTest::Update;
    int32_t Update(const Settings& s)
    {
        Set("slider1val", s.strength);
        Set("slider2val", s.rotate);
        Set("slider1adv", s.shadows);
        Set("slider2adv", s.highlights);
        return Update();
    }
};

TEST_F(PolarizationTest, DarkensSkyBrightensRedsAndBlendsByBrightness)
{
    using S = Settings;
    const Rgb sky{90, 140, 220};
    const struct {
        S settings;
        Rgb in, out;
    } cases[] = {
        {S{}, sky, {53, 101, 177}},
        {S{}, {200, 80, 60}, {244, 92, 66}},
        {S{}, {60, 160, 70}, {45, 142, 54}},
        // Strength 0 still blends with weight 1.
        {S{.strength = 0}, sky, {89, 139, 219}},
        // No upper limit on the weight.
        {S{.strength = 200}, sky, {17, 62, 135}},
        // At 0 and 180 the reference is the mean: only the saturation acts.
        {S{.rotate = 0}, sky, {79, 138, 232}},
        {S{.rotate = 180}, sky, {79, 138, 232}},
        {S{.rotate = 45}, sky, {61, 113, 196}},
        {S{.rotate = 135}, sky, {61, 113, 196}},
        // Full protection removes the darkening, or the brightening.
        {S{.shadows = 100}, sky, {79, 138, 232}},
        {S{.highlights = 100}, {200, 80, 60}, {211, 75, 52}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Update(c.settings), 0);
        ExpectPixel(c.in, c.out, Describe(c.settings));
    }
}

TEST_F(PolarizationTest, GreyBlackAndWhiteStayAtEverySetting)
{
    const Settings settings[] = {{}, {0, 0, 0, 0}, {200, 45, 100, 0}, {150, 180, 30, 100}, {200, 90, 0, 0}};
    for (const Settings& s : settings) {
        ASSERT_EQ(Update(s), 0);
        for (uint32_t v : {0u, 1u, 77u, 128u, 254u, 255u})
            ExpectPixel({v, v, v}, {v, v, v}, Describe(s) + " grey " + std::to_string(v));
        EXPECT_EQ(Pixel(2, {65535, 65535, 65535}), (Rgb{65504, 65504, 65504})) << Describe(s);
    }
}

TEST_F(PolarizationTest, SixteenBitSamples)
{
    ASSERT_EQ(Update(Settings{}), 0);
    EXPECT_EQ(Pixel(2, {90 * 257, 140 * 257, 220 * 257}), (Rgb{13728, 26048, 45696}));
}

// The primaries at full scale: red gains a little green and blue from the
// blend, green and blue lose a little; 16-bit samples are v x 257.
TEST_F(PolarizationTest, PurePrimaries)
{
    using S = Settings;
    const struct {
        S settings;
        Rgb in, out8, out16;
    } cases[] = {
        {S{}, {255, 0, 0}, {255, 3, 3}, {65504, 800, 800}},
        {S{}, {0, 255, 0}, {0, 253, 0}, {0, 65088, 0}},
        {S{}, {0, 0, 255}, {0, 0, 253}, {0, 0, 65088}},
        {S{.strength = 200}, {255, 0, 0}, {255, 6, 6}, {65504, 1632, 1632}},
        {S{.strength = 200, .rotate = 0}, {255, 0, 0}, {255, 0, 0}, {65504, 0, 0}},
        {S{.strength = 200, .rotate = 0}, {0, 0, 255}, {0, 0, 255}, {0, 0, 65504}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Update(c.settings), 0);
        EXPECT_EQ(Pixel(1, c.in), c.out8) << Describe(c.settings);
        EXPECT_EQ(Pixel(2, {c.in[0] * 257, c.in[1] * 257, c.in[2] * 257}), c.out16) << Describe(c.settings);
    }
}

TEST_F(PolarizationTest, HighlightProtectionStartsAtFiftyAndTwinsFollow)
{
    EXPECT_EQ(Get("slider2adv"), 50);
    EXPECT_EQ(Get("slider2adv_2"), 50);
    EXPECT_EQ(Changed("slider2adv_2", 20), 0);
    EXPECT_EQ(Get("slider2adv"), 20);
    EXPECT_EQ(Changed("Reset", 0), 0);
    EXPECT_EQ(Get("slider2adv"), 50);
    EXPECT_EQ(Get("slider2adv_2"), 50);
    EXPECT_TRUE(TheEffect().HasIntegrals());
}

}  // namespace polarization_test
}  // namespace qvr3
