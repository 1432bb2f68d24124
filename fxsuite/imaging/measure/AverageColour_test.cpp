/*
 * Checks the averaging against sums worked out by hand on a small ramp, then against flat images
 * that stress depth, window size and plane count. Each parameterised case pairs a point and radius
 * with three expected plane values; the ramp is built afresh per case and RampSum supplies the
 * numerators for the corner cases. The flat-image tests need no such sums, since their average is
 * the fill value over the depth's maximum.
 */
#include "AverageColour.h"

#include <gtest/gtest.h>

#include <string>

#include "imaging/pixels/testing/TestImages.h"

namespace fxsuite {

namespace {

struct AverageCase {
    // Becomes the suffix of the generated test's name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    std::string name;
    IPMPoint p;
    double radius;
    double expected[3];
};

// A 3 x 3 image whose plane k holds 10 * (1 + x + 3 y) + k.
ImagePtr Ramp()
{
    ImagePtr image = MakeImage(kIPMImageRGB, 1, 3, 3);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 3; ++x)
            for (int32_t k = 0; k < 3; ++k)
                SetSample(image.get(), x, y, k, 10 * (1 + x + 3 * y) + k);
    return image;
}

// Each pair is a 1-based sample number, 1 + x + 3 y, and how often the window hits it. The corner
// list gives 4 + 4 + 8 + 5 = 21, so plane 0 sums to 210 and plane k to 210 + 9k.
double RampSum(std::initializer_list<std::pair<int, int>> samples, int k)
{
    double sum = 0;
    for (const auto& [at, times] : samples)
        sum += times * (10.0 * at + k);
    return sum;
}

class AverageColourWindows : public testing::TestWithParam<AverageCase> {};

TEST_P(AverageColourWindows, AveragesTheWindow)
{
    const AverageCase& c = GetParam();
    ImagePtr image = Ramp();
    // Starting outside 0..1 makes a plane that is never written fail.
    double out[3] = {-1, -1, -1};
    EXPECT_EQ(ComputeAverageColour(image.get(), &c.p, c.radius, out), 0);
    for (int k = 0; k < 3; ++k)
        EXPECT_DOUBLE_EQ(out[k], c.expected[k]) << "plane " << k;
}

// At the corner the window is not shifted: the corner counts four times, its
// right and lower neighbours twice, the diagonal once.
const double kCorner[3] = {RampSum({{1, 4}, {2, 2}, {4, 2}, {5, 1}}, 0) / (9 * 255),
                           RampSum({{1, 4}, {2, 2}, {4, 2}, {5, 1}}, 1) / (9 * 255),
                           RampSum({{1, 4}, {2, 2}, {4, 2}, {5, 1}}, 2) / (9 * 255)};

// Must stay below kCorner, which is initialised at run time in order of definition. Point (2, 1)
// is sample 6, hence 60, 61, 62; the centre window adds samples 1 to 9, hence 450 + 9k.
const AverageCase kAverageCases[] = {
    {"CornerRepeatsEdgeSamples", {0, 0}, 1.0, {kCorner[0], kCorner[1], kCorner[2]}},
    {"FractionalRadiusIsTruncated", {0, 0}, 1.9, {kCorner[0], kCorner[1], kCorner[2]}},
    {"Radius0IsOneSample", {2, 1}, 0.0, {60.0 / 255, 61.0 / 255, 62.0 / 255}},
    {"SmallNegativeRadiusIsOneSample", {2, 1}, -0.5, {60.0 / 255, 61.0 / 255, 62.0 / 255}},
    {"RadiusMinus1GivesZero", {1, 1}, -1.0, {0, 0, 0}},
    {"CentreWindowCoversTheImage", {1, 1}, 1.0, {450.0 / (9 * 255), 459.0 / (9 * 255), 468.0 / (9 * 255)}},
};

INSTANTIATE_TEST_SUITE_P(AverageColour, AverageColourWindows, testing::ValuesIn(kAverageCases),
                         [](const auto& info) { return info.param.name; });

TEST(AverageColour, WhiteGivesExactlyOne)
{
    for (int32_t bps : {1, 2}) {
        ImagePtr image = MakeImage(kIPMImageRGB, bps, 1, 1);
        FillValue(image.get(), bps == 1 ? 255 : 65535);
        const IPMPoint p{0, 0};
        double out[3];
        ComputeAverageColour(image.get(), &p, 0.0, out);
        for (double v : out)
            EXPECT_EQ(v, 1.0) << bps << "-byte samples";
    }
}

// Beyond a radius of 90 a 32-bit sum of 2-byte samples would overflow.
TEST(AverageColour, LargeWindowsOfTwoByteSamplesDoNotOverflow)
{
    ImagePtr image = MakeImage(kIPMImageRGB, 2, 4, 4);
    FillValue(image.get(), 65535);
    const IPMPoint p{2, 2};
    double out[3];
    // The window holds 201 * 201 = 40401 samples, summing to 2647679535 per plane, above
    // INT32_MAX.
    ComputeAverageColour(image.get(), &p, 100.0, out);
    for (double v : out)
        EXPECT_EQ(v, 1.0);
}

// Planes a single-channel image lacks are not read from beyond its memory.
TEST(AverageColour, MissingPlanesReadAsZero)
{
    ImagePtr image = MakeImage(kIPMImageSingle, 1, 2, 2);
    FillValue(image.get(), 51);
    const IPMPoint p{0, 0};
    double out[3];
    ComputeAverageColour(image.get(), &p, 1.0, out);
    // Nine samples of 51 give 459 / 2295.
    EXPECT_DOUBLE_EQ(out[0], 0.2);
    EXPECT_EQ(out[1], 0.0);
    EXPECT_EQ(out[2], 0.0);
}

}  // namespace

}  // namespace fxsuite
