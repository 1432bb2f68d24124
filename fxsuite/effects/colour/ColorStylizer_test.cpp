#include "ColorStylizer.h"

#include "ColourEffects.h"
#include "effects/frame/testing/EffectTesting.h"

#include <gtest/gtest.h>

#include <array>

namespace qvr3 {
namespace {

class ColorStylizerTest : public EffectTest<ColorStylizer> {
protected:
    ColorStylizerTest() : EffectTest("qvr3::ColorStylizer", ColourEffectRegistrations()) {}
};

// Working values; an 8-bit pixel v enters as 8v, or as v << 8 at 16 bits,
// and leaves as o >> 3 or o << 5.
TEST_F(ColorStylizerTest, StylesAtBothSampleWidths)
{
    const struct {
        int saturation, contrast;
        Rgb colour, in;
        std::array<int32_t, 3> out;
    } cases[] = {
        // The defaults: brown tint offsets (131, 78, -2), contrast 40.
        {30, 40, {100, 80, 50}, {128, 128, 128}, {1342, 1152, 864}},
        {30, 40, {100, 80, 50}, {255, 255, 255}, {2047, 2047, 2047}},
        {30, 40, {100, 80, 50}, {0, 0, 0}, {0, 0, 0}},
        {30, 40, {100, 80, 50}, {200, 120, 60}, {1555, 1089, 576}},
        {30, 40, {100, 80, 50}, {60, 120, 200}, {1055, 1089, 1077}},
        // No saturation and a black colour: a plain monochrome.
        {0, 40, {0, 0, 0}, {200, 120, 60}, {702, 702, 702}},
        // The largest offsets: +1133 on red, -453 on red.
        {100, 100, {255, 0, 0}, {200, 120, 60}, {2047, 5, 0}},
        {50, 0, {0, 255, 255}, {200, 120, 60}, {711, 1814, 1605}},
    };
    for (const auto& c : cases) {
        Set("slider1val", c.saturation);
        Set("slider2val", c.contrast);
        SetColour(c.colour);
        ASSERT_EQ(Update(), 0);
        const Rgb out8 = Pixel(1, c.in);
        const Rgb out16 = Pixel(2, {c.in[0] << 8, c.in[1] << 8, c.in[2] << 8});
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(out8[k], uint32_t(c.out[k] >> 3)) << c.saturation << "/" << c.contrast << " plane " << k;
            EXPECT_EQ(out16[k], uint32_t(c.out[k] << 5)) << c.saturation << "/" << c.contrast << " plane " << k;
        }
    }
}

// A neutral colour adds the same offset to every channel, so a grey stays
// grey; it only brightens.
TEST_F(ColorStylizerTest, ANeutralColourOnlyBrightensAGrey)
{
    Set("slider1val", 100);
    SetColour({0, 0, 0});
    ASSERT_EQ(Update(), 0);
    const Rgb plain = Pixel(1, {100, 100, 100});
    SetColour({90, 90, 90});
    ASSERT_EQ(Update(), 0);
    const Rgb tinted = Pixel(1, {100, 100, 100});
    EXPECT_EQ(tinted[0], tinted[1]);
    EXPECT_EQ(tinted[1], tinted[2]);
    EXPECT_GT(tinted[0], plain[0]);
}

TEST_F(ColorStylizerTest, ProtectingHighlightsDarkensTheBrightTones)
{
    ASSERT_EQ(Update(), 0);
    const Rgb plain = Pixel(1, {230, 230, 230});
    const int32_t value = 100;
    Set("slider2adv_2", value);
    ParameterChange change{"slider2adv_2", nullptr, &value};
    EXPECT_EQ(record->ParameterChanged(record, &change), 0);
    ASSERT_EQ(Update(), 0);
    const Rgb protectedPixel = Pixel(1, {230, 230, 230});
    for (int k = 0; k < 3; ++k)
        EXPECT_LT(protectedPixel[k], plain[k]) << "plane " << k;
}

TEST_F(ColorStylizerTest, DefaultsGiveTheColour)
{
    wxColour colour;
    ASSERT_TRUE(params.GetColour(Key("advancedColor1"), &colour));
    EXPECT_EQ(colour.Red(), 100);
    EXPECT_EQ(colour.Green(), 80);
    EXPECT_EQ(colour.Blue(), 50);
}

}  // namespace
}  // namespace qvr3
