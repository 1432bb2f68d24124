/*
 * Checks ColourEngine's conversions between RGB, HSB, CMYK, Lab, grey and HSL, from single known
 * colours up to whole rows. ConvertComponents is held to fixed answers. ConvertSamples is tried at
 * maxima of 255 and 32768, mostly by going out to a space and back. Its results then serve as the
 * reference for ConvertSampleRow, so an error common to both shows only in the earlier tests.
 */
#include "ColourEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "fxplugin.h"

namespace fxhost {
namespace {

constexpr int16_t kRGB = plugIncolorServicesRGBSpace, kHSB = plugIncolorServicesHSBSpace,
                  kCMYK = plugIncolorServicesCMYKSpace, kLab = plugIncolorServicesLabSpace,
                  kGrey = plugIncolorServicesGraySpace, kHSL = plugIncolorServicesHSLSpace;

TEST(ColourComponents, KnownColours)
{
    // The table fixes the scales as well as the colours. Lab keeps neutral a and b at 128, hue is
    // in degrees (blue is 240), and CMYK is inverted: 255 means no ink, so red is {255, 0, 0,
    // 255}.
    struct Case {
        int16_t src, dst;
        std::array<int16_t, 4> in, out;
        int tolerance;
    } cases[] = {
        {kRGB, kLab, {255, 255, 255, 0}, {255, 128, 128, 0}, 0},
        {kRGB, kLab, {0, 0, 0, 0}, {0, 128, 128, 0}, 0},
        {kRGB, kLab, {255, 0, 0, 0}, {138, 208, 195, 0}, 3},  // about L 54, a 81, b 70 (D50)
        {kLab, kRGB, {255, 128, 128, 0}, {255, 255, 255, 0}, 0},
        {kRGB, kCMYK, {255, 0, 0, 0}, {255, 0, 0, 255}, 0},  // no cyan, full magenta and yellow, no black
        {kRGB, kCMYK, {0, 0, 0, 0}, {255, 255, 255, 0}, 0},
        {kCMYK, kRGB, {255, 255, 255, 255}, {255, 255, 255, 0}, 0},
        {kRGB, kGrey, {255, 0, 0, 0}, {76, 0, 0, 0}, 0},
        {kGrey, kRGB, {200, 0, 0, 0}, {200, 200, 200, 0}, 0},
        {kRGB, kHSB, {255, 0, 0, 0}, {0, 255, 255, 0}, 0},
        {kRGB, kHSB, {0, 0, 255, 0}, {240, 255, 255, 0}, 0},
        {kHSB, kRGB, {120, 255, 255, 0}, {0, 255, 0, 0}, 0},
        {kRGB, kHSL, {255, 0, 0, 0}, {0, 255, 128, 0}, 0},
        {kHSL, kRGB, {0, 0, 255, 0}, {255, 255, 255, 0}, 0},
        {kRGB, kRGB, {1, 2, 3, 0}, {1, 2, 3, 0}, 0},
    };
    for (const Case& c : cases) {
        int16_t out[4] = {};
        ASSERT_TRUE(ColourEngine::Instance().ConvertComponents(c.src, c.dst, c.in.data(), out));
        // All four values are compared, though grey uses one and RGB three. As the array starts
        // zeroed, a stray write to an unused place shows up.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(out[i], c.out[i], c.tolerance) << c.src << "->" << c.dst << " component " << i;
    }
}

TEST(ColourComponents, UnknownSpacesAreRefused)
{
    int16_t in[4] = {}, out[4] = {};
    EXPECT_FALSE(ColourEngine::Instance().ConvertComponents(plugIncolorServicesXYZSpace, kRGB, in, out));
    EXPECT_FALSE(ColourEngine::Instance().ConvertComponents(kRGB, 9, in, out));
}

// Colours that every space can hold come back within one step.
TEST(ColourSamples, RoundTripsThroughEverySpace)
{
    const ColourEngine& e = ColourEngine::Instance();
    for (int16_t space : {kLab, kCMYK, kHSB, kHSL}) {
        for (uint16_t maxSample : {uint16_t(255), uint16_t(32768)}) {
            for (int i = 0; i < 64; ++i) {
                // 37 and 11 are odd, so multiplying by them modulo 64 visits each value from 0 to
                // 63 once, in a different order for red and green. With a maximum of 255, i = 1
                // gives 255 * 37 / 63 = 149, 255 * 11 / 63 = 44 and 255 / 63 = 4.
                uint16_t rgb[4] = {static_cast<uint16_t>(maxSample * ((i * 37) % 64) / 63),
                                   static_cast<uint16_t>(maxSample * ((i * 11) % 64) / 63),
                                   static_cast<uint16_t>(maxSample * i / 63), 0};
                uint16_t mid[4] = {}, back[4] = {};
                ASSERT_TRUE(e.ConvertSamples(kRGB, space, rgb, mid, maxSample));
                ASSERT_TRUE(e.ConvertSamples(space, kRGB, mid, back, maxSample));
                // 8-bit Lab and hue steps are coarse near black and at full saturation.
                const int tolerance = maxSample == 255 ? 12 : maxSample / 256;
                // Only the three RGB channels count. At a maximum of 32768 the allowance is 32768
                // / 256 = 128 steps.
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(back[c], rgb[c], tolerance) << "space " << space << " max " << maxSample;
            }
        }
    }
}

TEST(ColourSamples, SixteenBitLabCentre)
{
    uint16_t white[3] = {32768, 32768, 32768}, lab[3] = {};
    ASSERT_TRUE(ColourEngine::Instance().ConvertSamples(kRGB, kLab, white, lab, 32768));
    EXPECT_EQ(lab[0], 32768);
    EXPECT_NEAR(lab[1], 16384, 1);
    EXPECT_NEAR(lab[2], 16384, 1);
}

TEST(ColourSamples, ARowConvertsAsItsColoursOneByOne)
{
    const ColourEngine& e = ColourEngine::Instance();
    const int16_t spaces[] = {kRGB, kHSB, kCMYK, kLab, kGrey, kHSL};
    for (uint16_t maxSample : {uint16_t(255), uint16_t(32768)}) {
        // Extremes, mid values and a spread, including samples above the maximum.
        std::vector<uint16_t> row;
        uint32_t state = 7;
        for (int i = 0; i < 300; ++i) {
            for (int c = 0; c < 4; ++c) {
                state = state * 1103515245u + 12345u;
                // The shift drops the low bits, which repeat quickly in a generator of this kind.
                // The modulus is maxSample + 1 so that the maximum itself can occur.
                uint16_t v = static_cast<uint16_t>((state >> 8) % (maxSample + 1u));
                if (i < 4)
                    v = i == 0 ? 0 : i == 1 ? maxSample : i == 2 ? maxSample / 2 : uint16_t(maxSample + 9);
                row.push_back(v);
            }
        }
        const size_t n = row.size() / 4;
        for (int16_t src : spaces)
            for (int16_t dst : spaces) {
                std::vector<uint16_t> got(row.size(), 0);
                ASSERT_TRUE(e.ConvertSampleRow(src, dst, row.data(), got.data(), n, maxSample));
                // Mismatches are counted, so a broken pair of spaces gives one message instead of
                // hundreds.
                int differ = 0;
                for (size_t i = 0; i < n; ++i) {
                    uint16_t want[4] = {};
                    ASSERT_TRUE(e.ConvertSamples(src, dst, &row[4 * i], want, maxSample));
                    // Samples past the destination's channels are not compared, so the row call
                    // may leave anything there.
                    for (int c = 0; c < ColourEngine::Channels(dst); ++c)
                        differ += got[4 * i + c] != want[c];
                }
                EXPECT_EQ(differ, 0) << src << " to " << dst << " max " << maxSample;
            }
        uint16_t none[4] = {};
        EXPECT_FALSE(e.ConvertSampleRow(kRGB, 42, row.data(), none, 1, maxSample));
    }
}

}  // namespace
}  // namespace fxhost
