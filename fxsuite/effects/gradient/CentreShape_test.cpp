#include "CentreShape.h"

#include "imaging/pixels/testing/TestImages.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>

namespace qvr3 {
namespace {

TEST(CentreOfTest, OnlyTheUnplacedPairMeansTheMiddle)
{
    ImagePtr image = MakeImage(kIPMImageRGB, 1, 101, 51);
    const struct {
        int32_t point[2];
        double scale;
        int32_t x, y;
    } cases[] = {
        {{-1, -1}, 1.0, 50, 25},
        {{-1, -1}, 0.5, 50, 25},
        {{400, 300}, 0.25, 100, 75},
        {{-1, 7}, 1.0, -1, 7},
        {{-1, 7}, 0.5, 0, 3},
        {{101, 33}, 0.5, 50, 16},
        {{100000, -100000}, 0.5, 50000, -50000},
        {{INT32_MAX, INT32_MIN}, 2.0, INT32_MAX, INT32_MIN},
    };
    for (const auto& c : cases) {
        const CentrePoint p = CentreOf(c.point, *image, c.scale);
        EXPECT_EQ(p.x, c.x) << c.point[0] << "," << c.point[1] << " at " << c.scale;
        EXPECT_EQ(p.y, c.y) << c.point[0] << "," << c.point[1] << " at " << c.scale;
    }
}

// On 3000 x 2000 with the centre in the middle (1499, 999): one unit for
// both axes (2499) puts the sides at 1799/1800 and 1199/1200; the image's
// own proportions put every side at 1499 or 1500.
TEST(CentreShapeTest, CircleAndEllipseUnitsAtTheImageSides)
{
    EXPECT_EQ(AxisUnits(1499, 2499), 1799);
    EXPECT_EQ(AxisUnits(-1500, 2499), 1800);
    EXPECT_EQ(AxisUnits(999, 2499), 1199);
    EXPECT_EQ(AxisUnits(1000, 2499), 1200);
    EXPECT_EQ(AxisUnits(1499, 2999), 1499);
    EXPECT_EQ(AxisUnits(1500, 2999), 1500);
    EXPECT_EQ(AxisUnits(999, 1999), 1499);
    EXPECT_EQ(AxisUnits(1000, 1999), 1500);
    EXPECT_EQ(RadialDistance(3, 4), 5);
    EXPECT_EQ(RadialDistance(1, 1), 1);  // 1.414
    EXPECT_EQ(RadialDistance(1, 2), 2);  // 2.236

    ImagePtr image = MakeImage(kIPMImageRGB, 1, 3000, 2000);
    const int32_t unplaced[2] = {-1, -1};
    const VignetteFrame frame(unplaced, *image, 1.0);
    EXPECT_EQ(frame.Circle(0, 999), 1799);
    EXPECT_EQ(frame.Circle(1499, 1999), 1200);
    EXPECT_EQ(frame.Ellipse(2999, 999), 1500);
    EXPECT_EQ(frame.Ellipse(1499, 999), 0);
    // The rectangle is 2048 on the image's sides and falls 8000 / 2499 a
    // pixel inwards.
    EXPECT_EQ(frame.Rectangle(0, 500), 2048);
    EXPECT_EQ(frame.Rectangle(10, 500), 2048 - 10 * 8000 / 2499);
    EXPECT_EQ(frame.Rectangle(1499, 999), 2048 - 999 * 8000 / 2499);
}

// The rounding of the root matches llround's: every small pair, roots just
// under a half (m^4 + m^2 = k^2 + k with k = m^2) and pairs up to the limit.
TEST(CentreShapeTest, RadialDistanceRoundsAsLlroundDoes)
{
    auto expected = [](int64_t a, int64_t b) {
        return static_cast<int32_t>(std::llround(std::sqrt(static_cast<double>(a * a + b * b))));
    };
    int wrong = 0;
    auto check = [&](int64_t a, int64_t b) {
        if (RadialDistance(a, b) != expected(a, b) && ++wrong <= 5)
            ADD_FAILURE() << "RadialDistance(" << a << ", " << b << ") = " << RadialDistance(a, b) << ", llround "
                          << expected(a, b);
    };
    for (int64_t a = 0; a < 300; ++a)
        for (int64_t b = 0; b < 300; ++b)
            check(a, b);
    for (int64_t m = 1; m * m <= kDistanceLimit; ++m)
        check(m * m, m);
    uint64_t state = 12345;
    for (int i = 0; i < 100000; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        check(static_cast<int64_t>(state >> 40), static_cast<int64_t>((state >> 16) & 0xffffff));
    }
    check(kDistanceLimit, kDistanceLimit);
    check(kDistanceLimit, 0);
    EXPECT_EQ(wrong, 0);
}

// A point moved off-centre moves the rectangle with it.
TEST(CentreShapeTest, TheRectangleFollowsThePlacedCentre)
{
    ImagePtr image = MakeImage(kIPMImageRGB, 1, 101, 101);  // S = 100, middle 50
    const int32_t placed[2] = {70, 40};                     // offsets 20, -10
    const VignetteFrame frame(placed, *image, 1.0);
    EXPECT_EQ(frame.Rectangle(20, 50), 2048);  // the moved left side
    EXPECT_EQ(frame.Rectangle(60, 90), 2048);  // the moved bottom side
    EXPECT_EQ(frame.Rectangle(70, 40), 2048 - 50 * 80);
    EXPECT_EQ(frame.Rectangle(0, 40), 2048 + 20 * 80);  // outside it rises on
}

// Far centres and sources one pixel wide or high have no divisor of their
// own; they give defined, limited distances (the sanitizers watch).
TEST(CentreShapeTest, FarCentresAndThinSourcesStayDefined)
{
    EXPECT_EQ(AxisUnits(int64_t{INT32_MAX} * 2, 1), kDistanceLimit);
    EXPECT_EQ(AxisUnits(5, 0), 15000);
    EXPECT_GE(RadialDistance(kDistanceLimit, kDistanceLimit), kDistanceLimit);
    for (const auto& size : {std::pair{1, 50}, std::pair{50, 1}, std::pair{1, 1}, std::pair{2, 1}}) {
        ImagePtr image = MakeImage(kIPMImageRGB, 1, size.first, size.second);
        for (const auto& point : {std::array<int32_t, 2>{-1, -1}, std::array<int32_t, 2>{100000, -100000},
                                  std::array<int32_t, 2>{INT32_MIN, INT32_MAX}}) {
            const VignetteFrame frame(point.data(), *image, 1.0);
            for (int32_t y = 0; y < size.second; y += 7)
                for (int32_t x = 0; x < size.first; x += 7) {
                    EXPECT_GE(frame.Circle(x, y), 0);
                    EXPECT_GE(frame.Ellipse(x, y), 0);
                    EXPECT_LE(frame.Rectangle(x, y), kDistanceLimit);
                }
        }
    }
}

}  // namespace
}  // namespace qvr3
