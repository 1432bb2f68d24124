/*
 * Checks the spline by hand-worked values, by smoothness and by finiteness on degenerate input.
 * Curve builds a computed curve from a point list and Sample fills a table through
 * SampleSplineCurve, while the editing tests drive a SplineCurve directly. Point counts vary on
 * purpose, since three, four, and five or more points are solved by different code.
 */
#include "SplineCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace fxsuite {

namespace {

// Adds the points unsorted and without removing near ones, so they keep the order given, and
// points closer than 3 apart, such as x = 0, 1, 2, survive.
SplineCurve Curve(std::initializer_list<SplinePoint> points, double minY = -1, double maxY = -1)
{
    SplineCurve curve(minY, maxY);
    for (const SplinePoint& p : points)
        curve.AddPoint(p.x, p.y, p.kind, false, false);
    curve.ComputeCoefficients();
    return curve;
}

std::vector<double> Sample(const std::vector<SplineXY>& points, int n = 2048)
{
    // The -99 fill lies far from the 0..1 values of the identity test, so an entry left unwritten
    // would fail there.
    std::vector<double> table(static_cast<size_t>(n), -99.0);
    SampleSplineCurve(static_cast<int>(points.size()), points.data(), n, table.data());
    return table;
}

TEST(SampleSplineCurveTest, TwoCornerPointsGiveTheIdentity)
{
    const std::vector<double> table = Sample({{0, 160}, {160, 0}});
    // y grows downwards, so (0, 160) maps to 0 and (160, 0) to 1. Entry k sits at x = 160 * k /
    // 2047; the tolerance absorbs the rounding from adding up x step by step.
    for (int k = 0; k < 2048; ++k)
        ASSERT_NEAR(table[k], k / 2047.0, 1e-12) << k;
}

TEST(SampleSplineCurveTest, OneEntryTableHoldsOnlyTheStart)
{
    // The second element is a guard: it must still be -1 afterwards, showing that only n entries
    // are written.
    double table[2] = {-1, -1};
    const SplineXY points[] = {{0, 40}, {160, 0}};
    SampleSplineCurve(2, points, 1, table);
    EXPECT_DOUBLE_EQ(table[0], 0.75);
    EXPECT_EQ(table[1], -1);
}

TEST(SplineCurveTest, PassesExactlyThroughItsPointsWithoutClamping)
{
    // The upper bound of 30 lies below the points at 160 and 40, so these exact results show that
    // a hit on a point bypasses the clamp.
    SplineCurve curve = Curve({{0, 160}, {80, 40}, {160, 0}}, 0, 30);
    EXPECT_EQ(curve.Evaluate(80), 40);
    EXPECT_EQ(curve.Evaluate(0), 160);
    // Between the points the clamp holds.
    EXPECT_LE(curve.Evaluate(79.5), 30);
    EXPECT_TRUE(curve.IsValid());
}

TEST(SplineCurveTest, ThreePointNaturalSplineValues)
{
    SplineCurve curve = Curve({{0, 0}, {1, 1}, {2, 0}});
    // B1 = -1.5, A0 = -0.5, C0 = 1.5.
    EXPECT_NEAR(curve.Evaluate(0.5), 0.6875, 1e-12);
    // The second piece has a = 0.5, b = -1.5, c = 0, d = 1, which at t = 0.5 mirrors the first
    // piece's value.
    EXPECT_NEAR(curve.Evaluate(1.5), 0.6875, 1e-12);
}

// Collinear points give the straight line whichever solver runs.
TEST(SplineCurveTest, CollinearPointsStayOnTheLine)
{
    // Two points need no solver, three and four use closed formulas, and five to seven use the row
    // sweep. Shifting each odd point by 3 makes the widths alternate between 23 and 17, so uneven
    // spacing is covered too.
    for (int count = 2; count <= 7; ++count) {
        SplineCurve curve(-1, -1);
        for (int i = 0; i < count; ++i)
            curve.AddPoint(i * 20.0 + (i % 2) * 3, 2 * (i * 20.0 + (i % 2) * 3) + 5, kSplinePointFree, true, false);
        curve.ComputeCoefficients();
        for (double x = 0.25; x < (count - 1) * 20.0; x += 1.5)
            ASSERT_NEAR(curve.Evaluate(x), 2 * x + 5, 1e-9) << count << " points at " << x;
    }
}

// The natural spline has a continuous slope and curvature at the inner
// points and no curvature at the ends.
TEST(SplineCurveTest, SmoothAtInnerPointsForEverySolver)
{
    // Sets of four, five and seven points: the first takes the closed formula, the others the row
    // sweep.
    const std::vector<std::vector<SplineXY>> sets = {
        {{0, 10}, {30, 80}, {70, 20}, {160, 90}},
        {{0, 0}, {20, 50}, {45, 10}, {90, 120}, {160, 40}},
        {{0, 160}, {10, 100}, {40, 90}, {60, 30}, {100, 70}, {130, 5}, {160, 0}},
    };
    for (const auto& set : sets) {
        SplineCurve curve(-1, -1);
        for (const SplineXY& p : set)
            curve.AddPoint(p.x, p.y, kSplinePointFree, true, false);
        curve.ComputeCoefficients();
        ASSERT_TRUE(curve.IsValid());
        const double h = 1e-4;
        // A one-sided difference stays within the piece on its side of the knot, so comparing side
        // -1 with side 1 compares two neighbouring cubics.
        auto slope = [&](double x, double side) {
            return (curve.Evaluate(x + side * h) - curve.Evaluate(x)) / (side * h);
        };
        // Second difference over x, x + h and x + 2h on one side, which approximates the second
        // derivative of that piece.
        auto bend = [&](double x, double side) {
            return (curve.Evaluate(x + 2 * side * h) - 2 * curve.Evaluate(x + side * h) + curve.Evaluate(x)) / (h * h);
        };
        for (size_t i = 1; i + 1 < set.size(); ++i) {
            const double x = set[i].x;
            EXPECT_NEAR(slope(x, -1), slope(x, 1), 1e-2) << set.size() << " points, knot " << i;
            EXPECT_NEAR(bend(x, -1), bend(x, 1), 2e-2) << set.size() << " points, knot " << i;
        }
        // At the ends the side points inwards, because beyond them the curve is a straight
        // continuation whose bend would be zero anyway.
        EXPECT_NEAR(bend(set.front().x, 1), 0, 2e-2);
        EXPECT_NEAR(bend(set.back().x, -1), 0, 2e-2);
    }
}

TEST(SplineCurveTest, EndsAreFlatOrStraightAndClamped)
{
    // The slope is -80 / 140. Ten units left of the first point the line would reach about 105.7
    // and is held at 104; ten units right of the last it would reach about 14.3 and is held at 15.
    SplineCurve curve = Curve({{10, 100}, {150, 20}}, 15, 104);
    EXPECT_DOUBLE_EQ(curve.Evaluate(5), 100 + 80.0 / 140 * 5);
    EXPECT_EQ(curve.Evaluate(0), 104);
    EXPECT_DOUBLE_EQ(curve.Evaluate(155), 20 - 80.0 / 140 * 5);
    EXPECT_EQ(curve.Evaluate(160), 15);
    // The flag is read while evaluating, so it takes effect without computing the coefficients
    // again.
    curve.SetFlatEnds(true);
    EXPECT_EQ(curve.Evaluate(0), 100);
    EXPECT_EQ(curve.Evaluate(160), 20);
}

TEST(SplineCurveTest, EmptyAndSinglePointCurves)
{
    SplineCurve empty(-1, -1);
    empty.ComputeCoefficients();
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.Evaluate(50), 0);
    // One point has no interval, so either side continues flat at its y.
    SplineCurve single = Curve({{50, 70}});
    EXPECT_EQ(single.Evaluate(0), 70);
    EXPECT_EQ(single.Evaluate(160), 70);
}

TEST(SplineCurveTest, RepeatedXMarksInvalidYetEvaluatesFinite)
{
    struct Case {
        std::string name;
        std::vector<SplineXY> points;
    };
    // Where the repeated x sits decides which guard has to cope. A pair at the start of three
    // points leaves b[1] not finite, the middle pair of five stops the row sweep at its second
    // row, and six points on one x stop it at the first zero diagonal.
    const std::vector<Case> cases = {
        {"two points", {{40, 10}, {40, 90}}},
        {"three, first pair", {{0, 160}, {0, 80}, {160, 0}}},
        {"three, last pair", {{0, 160}, {160, 80}, {160, 0}}},
        {"four, middle pair", {{0, 160}, {80, 100}, {80, 50}, {160, 0}}},
        {"four, outer pairs", {{0, 160}, {0, 100}, {160, 50}, {160, 0}}},
        {"five, middle pair", {{0, 160}, {40, 120}, {40, 60}, {120, 30}, {160, 0}}},
        {"six, all one x", {{70, 1}, {70, 2}, {70, 3}, {70, 4}, {70, 5}, {70, 6}}},
    };
    for (const Case& c : cases) {
        SplineCurve curve(-1, -1);
        for (const SplineXY& p : c.points)
            curve.AddPoint(p.x, p.y, kSplinePointFree, false, false);
        curve.ComputeCoefficients();
        EXPECT_FALSE(curve.IsValid()) << c.name;
        // The range passes both ends of the points, so the continuations are checked along with
        // the intervals, and steps of 0.5 hit the points' x values exactly.
        for (double x = -10; x <= 170; x += 0.5)
            ASSERT_TRUE(std::isfinite(curve.Evaluate(x))) << c.name << " at " << x;
        for (double v : Sample(c.points))
            ASSERT_TRUE(std::isfinite(v)) << c.name;
    }
}

TEST(SplineCurveTest, RandomPointsWithRepeatedXGiveFiniteTables)
{
    // A fixed seed repeats the same sequence, so the run number in a failure message identifies
    // its points.
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> count(1, 9);
    // Only nine x values, 0 to 160 in steps of 20, for up to nine points make repeated x common.
    std::uniform_int_distribution<int> coarse(0, 8);
    std::uniform_real_distribution<double> y(0, 160);
    for (int run = 0; run < 300; ++run) {
        std::vector<SplineXY> points;
        const int n = count(random);
        for (int i = 0; i < n; ++i)
            points.push_back({coarse(random) * 20.0, y(random)});
        // SampleSplineCurve takes its points in ascending x and does not sort them.
        std::sort(points.begin(), points.end(), [](const SplineXY& a, const SplineXY& b) { return a.x < b.x; });
        for (double v : Sample(points, 257))
            ASSERT_TRUE(std::isfinite(v)) << "run " << run;
    }
}

TEST(SplineCurveTest, AddPointPlacesSortedOrAtTheEnd)
{
    SplineCurve curve(-1, -1);
    EXPECT_EQ(curve.AddPoint(100, 1, kSplinePointFree, true, false), 0);
    EXPECT_EQ(curve.AddPoint(20, 2, kSplinePointFree, true, false), 0);
    EXPECT_EQ(curve.AddPoint(150, 3, kSplinePointFree, true, false), 2);
    // An unsorted add goes to the end even though 10 is the smallest x.
    EXPECT_EQ(curve.AddPoint(10, 4, kSplinePointFree, false, false), 3);
    ASSERT_EQ(curve.GetPointCount(), 4u);
    EXPECT_EQ(curve.PointAt(0)->x, 20);
    EXPECT_EQ(curve.PointAt(1)->x, 100);
    EXPECT_EQ(curve.PointAt(3)->x, 10);
    EXPECT_EQ(curve.PointAt(4), nullptr);
}

TEST(SplineCurveTest, RecordsBeyondTheActiveCountAreReused)
{
    SplineCurve curve(-1, -1);
    // Creates three records, none of them active.
    curve.SetPointAt(2, 90, 9);
    EXPECT_EQ(curve.GetPointCount(), 0u);
    ASSERT_NE(curve.PointAt(2), nullptr);
    EXPECT_EQ(curve.PointAt(1)->x, 0);
    curve.SetPointCount(1);
    // With one active point the new one takes record 1. Record 2 still being at 90 shows that the
    // slot was overwritten and nothing was shifted.
    EXPECT_EQ(curve.AddPoint(40, 4, kSplinePointFixed, false, false), 1);
    EXPECT_EQ(curve.PointAt(1)->x, 40);
    EXPECT_EQ(curve.PointAt(2)->x, 90);
}

TEST(SplineCurveTest, RemoveNearDeletesWithinThree)
{
    struct Case {
        double x;
        bool deleted;
    };
    // The new point goes to x = 50, so the limits 47 and 53 are still deleted while 46 and 54
    // stay.
    for (const Case c : {Case{47, true}, Case{53, true}, Case{50, true}, Case{46, false}, Case{54, false}}) {
        SplineCurve curve(-1, -1);
        curve.AddPoint(0, 0, kSplinePointFree, true, false);
        curve.AddPoint(c.x, 5, kSplinePointFree, true, false);
        curve.AddPoint(160, 0, kSplinePointFree, true, false);
        curve.AddPoint(50, 7, kSplinePointFree, true, true);
        EXPECT_EQ(curve.GetPointCount(), c.deleted ? 3u : 4u) << c.x;
        EXPECT_FALSE(curve.HasNoPointAt(50));
        // When the old point was itself at 50, the new one occupies that x, so the lookup finds a
        // point although the old one is gone.
        EXPECT_EQ(curve.HasNoPointAt(c.x), c.deleted && c.x != 50) << c.x;
    }
}

TEST(SplineCurveTest, FindNearestHonoursTheRadiusAndTakesTheFirstOfEqualPoints)
{
    SplineCurve curve = Curve({{0, 0}, {10.5, 0}, {40, 0}, {60, 0}});
    EXPECT_EQ(curve.FindNearest(0, 0, 10), 0);
    EXPECT_EQ(curve.FindNearest(21, 0, 10), -1);  // 10.5 away from the second point
    EXPECT_EQ(curve.FindNearest(50, 0, 10), 2);   // 10 from both
    EXPECT_EQ(curve.FindNearest(40, 10, 10), 2);  // exactly on the radius
    EXPECT_EQ(curve.FindNearest(100, 0, 10), -1);
}

TEST(SplineCurveTest, OnlyFreePointsAreRemoved)
{
    SplineCurve curve = Curve({{0, 0, kSplinePointFixed}, {40, 9, kSplinePointVertical}, {80, 5}, {160, 1}});
    // Neither the fixed nor the vertical point can be removed, and a refused removal leaves the
    // selection as it was, even when asked not to keep it.
    for (int kept : {0, 1}) {
        curve.SelectPoint(kept);
        curve.RemoveSelected(false);
        EXPECT_EQ(curve.GetPointCount(), 4u);
        EXPECT_EQ(curve.GetSelectedPoint(), kept);
    }
    curve.SelectPoint(2);
    curve.RemoveSelected(true);
    EXPECT_EQ(curve.GetPointCount(), 3u);
    EXPECT_EQ(curve.GetSelectedPoint(), 1);
    // Index 2 now names the point at 160, which moved down when the one at 80 was removed.
    curve.SelectPoint(2);
    curve.RemoveSelected(false);
    EXPECT_EQ(curve.GetPointCount(), 2u);
    EXPECT_EQ(curve.GetSelectedPoint(), -1);
    EXPECT_EQ(curve.GetSelectedKind(), 0);
}

TEST(SplineCurveTest, MovingRespectsNeighboursAndKinds)
{
    SplineCurve curve = Curve({{0, 0, kSplinePointFixed}, {40, 9, kSplinePointVertical}, {80, 5}, {160, 1}});
    // Nothing is selected yet, so both calls refuse.
    EXPECT_FALSE(curve.CanMoveSelectedTo(50));
    EXPECT_FALSE(curve.MoveSelected(50, 5));
    curve.SelectPoint(2);
    EXPECT_EQ(curve.GetSelectedKind(), kSplinePointFree);
    EXPECT_TRUE(curve.CanMoveSelectedTo(41));
    EXPECT_FALSE(curve.CanMoveSelectedTo(40));
    EXPECT_TRUE(curve.CanMoveSelectedTo(159));
    EXPECT_FALSE(curve.CanMoveSelectedTo(160));
    EXPECT_TRUE(curve.MoveSelected(100, 6));
    // Repeating the same move changes nothing and therefore returns false.
    EXPECT_FALSE(curve.MoveSelected(100, 6));
    EXPECT_EQ(curve.PointAt(2)->x, 100);
    curve.SelectPoint(1);
    // The vertical point ignores the new x and stays at 40; the result is true because y changed.
    EXPECT_TRUE(curve.MoveSelected(70, 20));
    EXPECT_EQ(curve.PointAt(1)->x, 40);
    EXPECT_EQ(curve.PointAt(1)->y, 20);
    curve.SelectPoint(0);
    EXPECT_FALSE(curve.MoveSelected(5, 5));
    EXPECT_EQ(curve.PointAt(0)->y, 0);
    curve.SelectPoint(3);
    // The last point has no right neighbour to limit it.
    EXPECT_TRUE(curve.CanMoveSelectedTo(170));
}

}  // namespace

}  // namespace fxsuite
