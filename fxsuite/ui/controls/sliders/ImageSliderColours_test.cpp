/*
 * Checks the colour arithmetic behind the picture sliders without opening a window. Ramps are
 * compared at their ends and at one column between, and each column of the hue picture is turned
 * back into degrees by HueOf, a separate calculation.
 */
#include "ImageSlider.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fxsuite {

// Found by the assertions' printer beside the type it prints.
std::ostream& operator<<(std::ostream& os, const RampRgb& c)
{
    return os << "(" << c.red << "," << c.green << "," << c.blue << ")";
}

namespace {

TEST(GradientRampTest, EndsAreExactlyTheTwoColours)
{
    const RampRgb start{0x70, 0xb9, 0xff}, end{0xd5, 0xaa, 0x15};
    EXPECT_EQ(RampColour(start, end, 0, 256), start);
    EXPECT_EQ(RampColour(start, end, 255, 256), end);
    // Channels in floating point, each truncated: 0x70 + 128/255 x 0x65 = 162.7.
    EXPECT_EQ(RampColour(start, end, 128, 256), (RampRgb{162, 177, 137}));
    EXPECT_EQ(RampColour(start, end, 0, 1), start) << "one column is the start colour";
}

// The hue of a colour in degrees, by the usual hexagon.
double HueOf(const RampRgb& c)
{
    const double r = c.red, g = c.green, b = c.blue;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
    if (d == 0)
        return 0;
    double h = 0;
    if (mx == r)
        h = std::fmod((g - b) / d + 6, 6.0);
    else if (mx == g)
        h = (b - r) / d + 2;
    else
        h = (r - g) / d + 4;
    return h * 60;
}

TEST(HuePictureTest, ColumnKShowsHueK)
{
    struct Case {
        int column;
        RampRgb colour;
    };
    const Case primaries[] = {{0, {255, 0, 0}},   {60, {255, 255, 0}},  {120, {0, 255, 0}}, {180, {0, 255, 255}},
                              {240, {0, 0, 255}}, {300, {255, 0, 255}}, {360, {255, 0, 0}}};
    for (const Case& c : primaries)
        EXPECT_EQ(HueColour(c.column), c.colour) << c.column;

    const wxImage picture = HuePicture();
    ASSERT_EQ(picture.GetWidth(), 361);
    ASSERT_EQ(picture.GetHeight(), 5);
    for (int k = 0; k < 361; ++k) {
        const RampRgb c{picture.GetRed(k, 0), picture.GetGreen(k, 0), picture.GetBlue(k, 0)};
        EXPECT_EQ(std::max({c.red, c.green, c.blue}), 255) << "fully saturated at " << k;
        EXPECT_EQ(std::min({c.red, c.green, c.blue}), 0) << k;
        // Column 360 is red again, which HueOf reports as 0.
        const double expected = k == 360 ? 0 : k;
        // Whole-number channels lose up to a step: hue 1 stores green 4, which reads back as 0.94
        // degrees.
        EXPECT_NEAR(HueOf(c), expected, 1.0) << k;
        for (int y = 1; y < 5; ++y)
            ASSERT_EQ((RampRgb{picture.GetRed(k, y), picture.GetGreen(k, y), picture.GetBlue(k, y)}), c);
    }
}

}  // namespace

}  // namespace fxsuite
