#include "GradientPosition.h"

#include "imaging/pixels/testing/TestImages.h"

#include <gtest/gtest.h>

#include <vector>

namespace qvr3 {
namespace {

TEST(GradientAngleTest, RotationGivesTheWorkedSinesAndCosines)
{
    const struct {
        int32_t rotation;
        GradientAngle angle;
    } cases[] = {{0, {999, -1}}, {90, {-4, -999}}, {180, {-999, 6}}, {270, {9, 999}}, {360, {999, -11}}};
    for (const auto& c : cases) {
        const GradientAngle a = GradientAngleOf(c.rotation, 1000);
        EXPECT_EQ(a.s, c.angle.s) << c.rotation;
        EXPECT_EQ(a.c, c.angle.c) << c.rotation;
    }
    // The bi-colour filters' half scale truncates on its own.
    EXPECT_EQ(GradientAngleOf(180, 500).s, -499);
}

TEST(BlendRampTest, RisesAroundThePivotOfShiftAndBlend)
{
    ToneCurve ramp;
    const struct {
        int32_t shift, blend;
        GradientVariant variant;
        int32_t position, weight;
    } cases[] = {
        // Shift 50, blend 25: pivot 1048, slope 666.
        {50, 25, kNeutralDensityGradient, 0, 0},
        {50, 25, kNeutralDensityGradient, 900, 113},
        {50, 25, kNeutralDensityGradient, 1023, 882},
        {50, 25, kNeutralDensityGradient, 1048, 1048},
        {50, 25, kNeutralDensityGradient, 1200, 1975},
        {50, 25, kNeutralDensityGradient, 2048, 2047},
        // Shift 0, blend 0: pivot at the top, slope 4000.
        {0, 0, kNeutralDensityGradient, 1900, 0},
        {0, 0, kNeutralDensityGradient, 2000, 538},
        {0, 0, kNeutralDensityGradient, 2048, 1581},
        // Shift 100, blend 100: pivot 48, slope 190; the ramp starts above 0.
        {100, 100, kNeutralDensityGradient, 0, 6},
        {100, 100, kNeutralDensityGradient, 500, 907},
        // The orange tint's gentler slope, 15000 / 30 = 500.
        {50, 25, kGraduatedTintGradient, 900, 309},
        {50, 25, kGraduatedTintGradient, 1200, 1808},
        // The bi-colour filters' pivot one lower, 1047.
        {50, 25, kBiColourGradient, 1047, 1047},
        {50, 25, kBiColourGradient, 1048, 1054},
    };
    for (const auto& c : cases) {
        BuildBlendRamp(ramp, c.shift, c.blend, c.variant);
        EXPECT_EQ(ramp[c.position], c.weight) << c.shift << "/" << c.blend << " at " << c.position;
    }
    // Replayed values beyond the sliders act as their ends; a blend of -5
    // would divide by zero.
    const struct {
        int32_t shift, blend, endShift, endBlend;
    } beyond[] = {{50, -5, 50, 0}, {500, 1000, 100, 100}, {-3, 25, 0, 25}};
    for (const auto& b : beyond) {
        ToneCurve atEnd;
        BuildBlendRamp(ramp, b.shift, b.blend, kNeutralDensityGradient);
        BuildBlendRamp(atEnd, b.endShift, b.endBlend, kNeutralDensityGradient);
        for (int32_t i = -2048; i <= 4094; ++i)
            ASSERT_EQ(ramp[i], atEnd[i]) << b.shift << "/" << b.blend << " at " << i;
    }
}

// A source of w x h pixels, only its size matters.
ImagePtr SourceOfSize(int32_t w, int32_t h) { return MakeImage(kIPMImageRGB, 1, w, h); }

TEST(GradientPositionTest, FirstPixelsOfARectangleAtTheOrigin)
{
    ImagePtr source = SourceOfSize(200, 200);
    GradientPosition g(kNeutralDensityGradient, 180, *source, {0, 0, 200, 200});
    EXPECT_EQ(g.CentreX(), 99);
    EXPECT_EQ(g.CentreY(), 99);
    // Draws 38 and 7719 from the generator started at 0; proj = 99 x 999 - 99 x 6 (+ 6), over 198.
    EXPECT_EQ(g.Next(0, 0), 8 + 496 + 1019);
    EXPECT_EQ(g.Next(1, 0), 9 + 496 + 1019);
}

TEST(GradientPositionTest, TheDitherStartsFromTheRectanglesOriginAndRunsOn)
{
    ImagePtr source = SourceOfSize(64, 48);
    const IPMRect rects[] = {{0, 0, 5, 3}, {7, 2, 5, 3}, {2, 7, 5, 3}, {31, 40, 4, 4}};
    for (const IPMRect& r : rects) {
        GradientPosition g(kNeutralDensityGradient, 123, *source, r);
        const GradientAngle a = GradientAngleOf(123, 1000);
        fxcommon::StandardRandom expected(static_cast<uint32_t>(r.x + r.y));
        for (int32_t y = r.y; y < r.y + r.h; ++y)
            for (int32_t x = r.x; x < r.x + r.w; ++x) {
                const int32_t proj = (y - 23) * a.s + (x - 31) * a.c;
                EXPECT_EQ(g.Next(x, y), expected.Next() % 10 + proj / 54 + 1019)
                    << "rect at " << r.x << "," << r.y << ", pixel " << x << "," << y;
            }
    }
}

TEST(GradientPositionTest, PositionsStayInsideTheRampAndTinySourcesSitAtTheMiddle)
{
    ImagePtr big = SourceOfSize(9, 9);
    GradientPosition nd(kNeutralDensityGradient, 270, *big, {0, 0, 1, 1});
    EXPECT_EQ(nd.Next(100000, 4), 2048);
    EXPECT_EQ(nd.Next(-100000, 4), 0);
    GradientPosition bi(kBiColourGradient, 270, *big, {0, 0, 1, 1});
    EXPECT_EQ(bi.Next(100000, 4), 2047);
    // No extent to project on: the dither and the offset alone.
    for (auto [w, h] : {std::pair{1, 1}, {2, 1}, {1, 2}, {2, 2}}) {
        ImagePtr tiny = SourceOfSize(w, h);
        GradientPosition g(kNeutralDensityGradient, 77, *tiny, {0, 0, w, h});
        fxcommon::StandardRandom expected(0);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                EXPECT_EQ(g.Next(x, y), expected.Next() % 10 + 1019) << w << "x" << h;
    }
}

// Graduated Fog's three steps: two at once for its own dither, the third
// for the position.
TEST(GradientPositionTest, ThreeStepsAPixelShareTheSecondDraw)
{
    ImagePtr tiny = SourceOfSize(2, 2);
    GradientPosition g(kGraduatedFogGradient, 180, *tiny, {0, 0, 2, 2});
    EXPECT_EQ(g.Next(0, 0), 4 + 1021);
    EXPECT_EQ(g.SharedDraw(), 7719);
    fxcommon::StandardRandom single(0);
    for (int i = 0; i < 3; ++i)
        single.Next();
    const int32_t shared = single.NextTwo();
    EXPECT_EQ(g.Next(1, 0), single.Next() % 6 + 1021);
    EXPECT_EQ(g.SharedDraw(), shared);
}

}  // namespace
}  // namespace qvr3
