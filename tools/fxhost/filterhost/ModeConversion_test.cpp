#include "ModeConversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "fxplugin.h"

namespace fxhost {
namespace {

HostImage RgbRow(int depth, const std::vector<std::array<uint16_t, 3>>& pixels)
{
    HostImage img(static_cast<int>(pixels.size()), 1, depth == 16 ? plugInModeRGB48 : plugInModeRGBColor, false);
    for (size_t x = 0; x < pixels.size(); ++x)
        for (int c = 0; c < 3; ++c)
            img.At(c, static_cast<int>(x), 0) = pixels[x][c];
    return img;
}

// Hue is stored as 0..255 for 0..360 degrees, saturation and brightness or
// lightness as 0..255.
TEST(HsxModes, SamplesOfKnownColours)
{
    const HostImage rgb = RgbRow(8, {{255, 0, 0}, {0, 0, 255}, {255, 255, 255}, {0, 128, 0}});
    struct Case {
        int16_t mode;
        std::vector<std::array<uint16_t, 3>> expected;
    } cases[] = {
        {plugInModeHSBColor, {{0, 255, 255}, {170, 255, 255}, {0, 0, 255}, {85, 255, 128}}},
        {plugInModeHSLColor, {{0, 255, 128}, {170, 255, 128}, {0, 0, 255}, {85, 255, 64}}},
    };
    for (const Case& c : cases) {
        const HostImage hsx = ConvertMode(rgb, c.mode);
        ASSERT_EQ(hsx.Mode(), c.mode);
        for (int x = 0; x < hsx.Width(); ++x)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(hsx.At(k, x, 0), c.expected[x][k]) << c.mode << " " << x << "," << k;
    }
}

// RGB to HSB or HSL and back, as --mode and the writing of the result do:
// greys come back exactly (primaries too through HSB, whose 255 brightness
// is exact where HSL's half lightness is not), other colours within a few
// 8-bit steps, and a 16-bit file is written at 16 bits again.
TEST(HsxModes, RoundTripThroughRgbAtTheFilesDepth)
{
    std::vector<std::array<uint16_t, 3>> pixels;
    for (uint16_t r = 0; r < 256; r += 15)
        for (uint16_t g = 0; g < 256; g += 15)
            for (uint16_t b = 0; b < 256; b += 15)
                pixels.push_back({r, g, b});
    pixels.push_back({77, 77, 77});
    pixels.push_back({255, 0, 0});
    pixels.push_back({0, 255, 0});
    pixels.push_back({0, 0, 255});
    const HostImage rgb8 = RgbRow(8, pixels);
    for (int16_t mode : {int16_t(plugInModeHSBColor), int16_t(plugInModeHSLColor)}) {
        EXPECT_EQ(WrittenMode(mode, 8), plugInModeRGBColor);
        EXPECT_EQ(WrittenMode(mode, 16), plugInModeRGB48);
        const HostImage back = ConvertMode(ConvertMode(rgb8, mode), WrittenMode(mode, 8));
        ASSERT_EQ(back.Mode(), plugInModeRGBColor);
        int worst = 0;
        for (int x = 0; x < back.Width(); ++x) {
            const auto& p = pixels[static_cast<size_t>(x)];
            const bool exact = (p[0] == p[1] && p[1] == p[2]) || (mode == plugInModeHSBColor && x >= back.Width() - 3);
            for (int c = 0; c < 3; ++c) {
                const int error = std::abs(int(back.At(c, x, 0)) - int(p[c]));
                worst = std::max(worst, error);
                if (exact) {
                    EXPECT_EQ(error, 0) << mode << " pixel " << x;
                }
            }
        }
        EXPECT_LE(worst, 4) << mode;

        HostImage rgb16 = RgbRow(16, {{32768, 0, 16384}, {0, 0, 0}, {32768, 32768, 32768}});
        const HostImage back16 = ConvertMode(ConvertMode(rgb16, mode), WrittenMode(mode, 16));
        ASSERT_EQ(back16.Mode(), plugInModeRGB48);
        // 8-bit precision in the 16-bit range.
        EXPECT_NEAR(back16.At(0, 0, 0), 32768, 4 * 129);
        EXPECT_NEAR(back16.At(1, 0, 0), 0, 4 * 129);
        EXPECT_NEAR(back16.At(2, 0, 0), 16384, 4 * 129);
        EXPECT_EQ(back16.At(1, 1, 0), 0);
        EXPECT_EQ(back16.At(2, 2, 0), 32768);
    }
    EXPECT_EQ(WrittenMode(plugInModeCMYKColor, 16), plugInModeCMYKColor);
}

}  // namespace
}  // namespace fxhost
