/*
 * Drives the effect as a host would: colours and sliders go into the parameter store, Update()
 * makes the effect read them, and the tests then look at its offsets, its ramp or rendered pixels.
 * A value that is set has no effect on those until the next Update().
 */
#include "BiColorUserDefined.h"

#include "GradientEffects.h"
#include "effects/frame/testing/EffectTesting.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace qvr3 {
namespace {

using Triple = std::array<int32_t, 3>;

class BiColorUserDefinedTest : public EffectTest<BiColorUserDefined> {
protected:
    BiColorUserDefinedTest() : EffectTest("qvr3::BiColorUserDefined", GradientEffectRegistrations()) {}

    void Colours(Rgb upper, Rgb lower)
    {
        params.SetColour(Key("advancedColor1"), wxColour(upper[0], upper[1], upper[2]), false);
        params.SetColour(Key("advancedColor2"), wxColour(lower[0], lower[1], lower[2]), false);
    }
    // The triples come in the order upper, middle, lower.
    void ExpectOffsets(Triple upper, Triple middle, Triple lower, const std::string& what)
    {
        const BiColourSet& o = TheEffect().Offsets();
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((Triple{o.upper[0], o.upper[1], o.upper[2]}), upper) << what;
        EXPECT_EQ((Triple{o.middle[0], o.middle[1], o.middle[2]}), middle) << what;
        EXPECT_EQ((Triple{o.lower[0], o.lower[1], o.lower[2]}), lower) << what;
    }
};

// The colours come through the host's byte round trip: the defaults come
// back exact, and 132 lands just under an integer: trunc(3.99..) / 4 = 0.
TEST_F(BiColorUserDefinedTest, OffsetsFollowTheColoursAsTheHostReturnsThem)
{
    ASSERT_EQ(Update(), 0);
    // Upper 27 gives -101 / 4 = -25 and lower 8 gives -120 / 4 = -30. The middle blue is (115 + 8)
    // / 3 - 85 = -44, so -11.
    ExpectOffsets({-25, -27, -3}, {-8, -12, -11}, {0, -10, -30}, "stored defaults");
    // White over black spans the whole range: 127 / 4 = 31, -128 / 4 = -32, and 255 / 3 - 85 = 0
    // between them. The next row repeats these colours with both protections at 100.
    const struct {
        Rgb upper, lower;
        int shadows, highlights;
        Triple u, m, l;
    } cases[] = {
        {{132, 132, 132}, {128, 128, 128}, 0, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {{255, 255, 255}, {0, 0, 0}, 0, 0, {31, 31, 31}, {0, 0, 0}, {-32, -32, -32}},
        {{255, 255, 255}, {0, 0, 0}, 100, 100, {19, 19, 19}, {-12, -12, -12}, {-20, -20, -20}},
        {{200, 100, 50}, {50, 100, 200}, 16, 24, {20, -5, -17}, {2, -2, 2}, {-17, -5, 20}},
    };
    for (const auto& c : cases) {
        Colours(c.upper, c.lower);
        Set("slider1adv", c.shadows);
        Set("slider2adv", c.highlights);
        ASSERT_EQ(Update(), 0);
        ExpectOffsets(c.u, c.m, c.l, std::to_string(c.upper[0]) + "/" + std::to_string(c.lower[0]));
    }
}

// Both colours mid-grey: no offsets, only the soft clip acts.
TEST_F(BiColorUserDefinedTest, GreyColoursPassTheSoftClipAlone)
{
    Colours({128, 128, 128}, {128, 128, 128});
    // Full opacity, so that an untinted result can only come from the zero offsets.
    Set("slider4val", 100);
    ASSERT_EQ(Update(), 0);
    const struct {
        uint32_t in, out;
    } cases[] = {{0, 4}, {128, 128}, {255, 250}};
    for (const auto& c : cases)
        ExpectPixel({c.in, c.in, c.in}, {c.out, c.out, c.out}, std::to_string(c.in));
}

// The ramp pivots at 2048 - 20 x shift, one entry above the preset
// filters' pivot.
TEST_F(BiColorUserDefinedTest, TheRampPivotsAt2048)
{
    Set("slider2val", 0);
    Set("slider3val", 95);  // slope 200 percent
    ASSERT_EQ(Update(), 0);
    ToneCurve expected;
    BuildBlendRamp(expected, 0, 95, kBiColorUserDefinedGradient);
    ToneCurve preset;
    BuildBlendRamp(preset, 0, 95, kBiColourGradient);
    EXPECT_EQ(TheEffect().Tables().ramp[1500], expected[1500]);
    // Shows that entry 1500 tells the two pivots apart; if the ramps agreed there, the check above
    // would pass with either gradient.
    EXPECT_NE(expected[1500], preset[1500]);
}

}  // namespace
}  // namespace qvr3
