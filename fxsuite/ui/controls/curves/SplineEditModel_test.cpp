/*
 * Drives the edit model without a window, using the calls that pointer and parameter handling
 * would make, and checks the points, the selection and the announcements that result. Each test
 * gets a fresh fixture whose curves run from (0, 160) to (160, 0), which is the identity because y
 * grows downwards. Points added directly on a curve bypass the model's limits and announcements,
 * so tests use that to prepare a state and must then compute the coefficients themselves. Steps
 * within a test build on each other, so their order matters.
 */
#include "SplineEditModel.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace fxsuite {

namespace {

// The builder's editor: 160 x 160, four channels with flat ends and the
// identity, at most 20 points.
class SplineEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model_.SetMaxPointCount(20);
        // The order matches the indices that parameter names resolve to, so channel 1 is red and
        // channel 3 is blue.
        for (const char* name : {"luminance", "red", "green", "blue"}) {
            model_.AddChannel(name);
            SplineCurve* curve = model_.GetChannel(model_.GetChannelCount() - 1);
            curve->SetFlatEnds(true);
            curve->AddPoint(0, 160, kSplinePointFree, true, false);
            curve->AddPoint(160, 0, kSplinePointFree, true, false);
            curve->ComputeCoefficients();
        }
        // Each announcement appends its channel index, so the list shows both how many were made
        // and for which channel.
        model_.SetAnnounce([this](int channel) { announced_.push_back(channel); });
    }

    // Returns copies, so a result does not follow later edits; the tests call it again after each
    // step.
    std::vector<SplinePoint> Points(int channel)
    {
        std::vector<SplinePoint> points;
        const SplineCurve* curve = model_.GetChannel(channel);
        for (uint32_t i = 0; i < curve->GetPointCount(); ++i)
            points.push_back(*curve->PointAt(static_cast<int>(i)));
        return points;
    }

    SplineEditModel model_{160, 160};
    std::vector<int> announced_;
};

TEST_F(SplineEditTest, PressInEmptySpaceAddsASelectedFreePointAndAnnounces)
{
    // Both end points are at least 100 pixels away, far beyond the grab distance of 10, so the
    // press adds a point, which lands between them at index 1.
    model_.LeftDown(80, 60, false);
    ASSERT_EQ(Points(0).size(), 3u);
    EXPECT_EQ(Points(0)[1].x, 80);
    EXPECT_EQ(Points(0)[1].y, 60);
    EXPECT_EQ(model_.GetCurrentCurve()->GetSelectedPoint(), 1);
    EXPECT_EQ(announced_, std::vector<int>{0});
    EXPECT_EQ(model_.Cursor(true), SplineCursor::kSizing);
    EXPECT_EQ(model_.Cursor(false), SplineCursor::kArrow);
    EXPECT_DOUBLE_EQ(model_.GetCurrentCurve()->Evaluate(80), 60);
}

TEST_F(SplineEditTest, PositionsOutsideTheAreaAreClamped)
{
    model_.LeftDown(90, -40, false);
    EXPECT_EQ(Points(0)[1].y, 0);
    // The position is clamped to (160, 160), and 160 is the last point's own x, so the dragged
    // point cannot go there.
    model_.Drag(500, 300);
    // Past the last point: removed rather than moved out of order.
    EXPECT_EQ(Points(0).size(), 2u);
}

TEST_F(SplineEditTest, AFullCurveAddsNothingButAnnouncesAndSelectsTheFirstPoint)
{
    SplineCurve* curve = model_.GetCurrentCurve();
    // Eighteen points at x 8 to 144 join the two ends and fill the curve to its maximum of 20.
    // None of them is announced, so the single announcement below comes from the press.
    for (int x = 8; curve->GetPointCount() < 20; x += 8)
        curve->AddPoint(x, 80, kSplinePointFree, true, false);
    curve->ComputeCoefficients();
    // x is 84, halfway between the points at 80 and 88, and y is 70 above their row, so no point
    // is near enough to grab and the press tries to add one.
    model_.LeftDown(4 + 8 * 10, 10, false);
    EXPECT_EQ(curve->GetPointCount(), 20u);
    EXPECT_EQ(curve->GetSelectedPoint(), 0);
    EXPECT_EQ(announced_, std::vector<int>{0});
}

TEST_F(SplineEditTest, PressNearAPointTakesItAndDraggingPastANeighbourRemovesIt)
{
    model_.LeftDown(60, 100, false);
    model_.LeftDown(100, 40, false);
    announced_.clear();
    // Within 10 of (60, 100): that point jumps to the pointer.
    model_.LeftDown(64, 94, false);
    // The press was 4 across and 6 up from the point, a distance of about 7.2.
    EXPECT_EQ(Points(0)[1].x, 64);
    EXPECT_EQ(Points(0)[1].y, 94);
    model_.Drag(90, 70);
    EXPECT_EQ(Points(0)[1].x, 90);
    // One announcement is for the jump at the press and one for the drag to x 90, which is still
    // left of the neighbour at 100.
    EXPECT_EQ(announced_.size(), 2u);
    model_.Drag(120, 70);
    ASSERT_EQ(Points(0).size(), 3u);
    // The former neighbour has moved down to index 1, and the removal made the third announcement.
    EXPECT_EQ(Points(0)[1].x, 100);
    EXPECT_EQ(announced_.size(), 3u);
    EXPECT_EQ(model_.GetCurrentCurve()->GetSelectedPoint(), -1);
    // The curve passes through the remaining point, so the coefficients were recomputed after the
    // removal.
    EXPECT_DOUBLE_EQ(model_.GetCurrentCurve()->Evaluate(100), 40);
    // Nothing selected: further motion edits nothing.
    model_.Drag(30, 30);
    EXPECT_EQ(announced_.size(), 3u);
}

TEST_F(SplineEditTest, AltRemovesOnlyFreePointsAndNeverAdds)
{
    SplineCurve* curve = model_.GetCurrentCurve();
    curve->AddPoint(50, 100, kSplinePointVertical, true, false);
    curve->AddPoint(110, 50, kSplinePointFixed, true, false);
    // Added last but placed by x, this point gets index 2, between the vertical-only one at 1 and
    // the fixed one at 3.
    curve->AddPoint(80, 80, kSplinePointFree, true, false);
    curve->ComputeCoefficients();

    struct Case {
        double x, y;
        size_t pointsAfter;
        int selectedAfter;
        SplineCursor cursor;
    };
    // The rows run in turn on one curve. The third expects selection 3 only because the second row
    // left it there, and the fourth is the only one that lowers the count.
    const Case cases[] = {
        {52, 104, 5, 1, SplineCursor::kSizeVertical},  // vertical-only: selected, kept
        {112, 48, 5, 3, SplineCursor::kNoEntry},       // fixed: selected, kept
        {30, 20, 5, 3, SplineCursor::kNoEntry},        // empty space: nothing added
        {82, 78, 4, 1, SplineCursor::kSizeVertical},   // free: removed, selection to the previous
    };
    for (const Case& c : cases) {
        model_.LeftDown(c.x, c.y, true);
        EXPECT_EQ(Points(0).size(), c.pointsAfter) << c.x;
        EXPECT_EQ(curve->GetSelectedPoint(), c.selectedAfter) << c.x;
        EXPECT_EQ(model_.Cursor(true), c.cursor) << c.x;
    }
}

TEST_F(SplineEditTest, VerticalOnlyPointsMoveVerticallyAndFixedOnesNotAtAll)
{
    SplineCurve* curve = model_.GetCurrentCurve();
    curve->AddPoint(50, 100, kSplinePointVertical, true, false);
    curve->AddPoint(110, 50, kSplinePointFixed, true, false);
    curve->ComputeCoefficients();
    // About 7.2 from the vertical-only point at (50, 100), so the press takes it; only the y of
    // the pointer is applied.
    model_.LeftDown(56, 96, false);
    EXPECT_EQ(Points(0)[1].x, 50);
    EXPECT_EQ(Points(0)[1].y, 96);
    model_.Drag(58, 120);
    EXPECT_EQ(Points(0)[1].x, 50);
    EXPECT_EQ(Points(0)[1].y, 120);
    // Cleared so that the final check concerns the fixed point alone.
    announced_.clear();
    model_.LeftDown(114, 54, false);
    model_.Drag(100, 30);
    EXPECT_EQ(Points(0)[2].x, 110);
    EXPECT_EQ(Points(0)[2].y, 50);
    // A removal attempt would have announced even with the point kept, so an empty list also shows
    // that the drag was handled as a refused move.
    EXPECT_TRUE(announced_.empty());
}

TEST_F(SplineEditTest, PointCountLimitsRefuseSilently)
{
    model_.SetMinPointCount(2);
    // The press is within 3 pixels of the end point at (0, 160), so Alt asks for its removal; two
    // points with a minimum of 2 refuse it.
    model_.LeftDown(2, 158, true);
    EXPECT_EQ(Points(0).size(), 2u);
    EXPECT_TRUE(announced_.empty());
}

TEST_F(SplineEditTest, ChannelCountAndPointsArriveThroughNotifications)
{
    // The count goes first because SetPoint writes a point without raising the count, and red
    // starts with two points.
    EXPECT_TRUE(model_.SetInt("film.splinecontrol.red.curvePointCount", 3));
    const int32_t xs[] = {0, 70, 160}, ys[] = {150, 60, 10};
    for (int n = 1; n <= 3; ++n)
        EXPECT_TRUE(
            model_.SetPoint("film.splinecontrol.red.curvePoint[" + std::to_string(n) + "]", xs[n - 1], ys[n - 1]));
    // Exactly three entries: each point announces red, while setting the count announces nothing.
    EXPECT_EQ(announced_, (std::vector<int>{1, 1, 1}));
    const SplineCurve* red = model_.GetChannel(1);
    ASSERT_EQ(red->GetPointCount(), 3u);
    ASSERT_TRUE(red->IsValid());
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(red->Evaluate(xs[i]), ys[i]);
    EXPECT_EQ(model_.GetCurrentChannel(), 0);

    int32_t value = -5, x = 0, y = 0;
    // Reads ignore case and take the channel name first, without the path the setters accept.
    EXPECT_TRUE(model_.GetInt("RED.curvepointcount", value));
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(model_.GetPoint("Red.CurvePoint[2]", x, y));
    EXPECT_EQ(x, 70);
    EXPECT_EQ(y, 60);

    EXPECT_TRUE(model_.SetInt("film.splinecontrol.channel", 2));
    EXPECT_TRUE(model_.GetInt("CHANNEL", value));
    EXPECT_EQ(value, 2);
}

TEST_F(SplineEditTest, SelectingAChannelThatDoesNotExistKeepsTheCurrentOne)
{
    // True asks for a repaint and does not mean that the channel changed.
    EXPECT_TRUE(model_.SelectChannel(7));
    EXPECT_EQ(model_.GetCurrentChannel(), 0);
    EXPECT_FALSE(model_.SelectChannel(0));
    EXPECT_TRUE(model_.SelectChannel(3));
    EXPECT_EQ(model_.GetCurrentChannel(), 3);
}

// Names and values from stored settings, quick-save files and replays.
TEST_F(SplineEditTest, HostileNamesAndValuesTouchNothingOutsideThePoints)
{
    struct PointCase {
        const char* name;
        bool taken;
    };
    // The maximum is 20, so 21 is refused by the cap, while 2147483648 is refused for its ten
    // digits before any number is formed.
    const PointCase points[] = {
        {"f.s.red.curvePoint[0]", false},
        {"f.s.red.curvePoint[-1]", false},
        {"f.s.red.curvePoint[21]", false},
        {"f.s.red.curvePoint[2147483648]", false},
        {"f.s.red.curvePoint[99999999999999999999]", false},
        {"f.s.red.curvePoint[]", false},
        {"f.s.red.curvePoint[1", false},
        {"f.s.red.curvePoint[1x]", false},
        {"f.s.red.curvePoint[+1]", false},
        {"curvePoint[1]", true},  // no channel part: luminance
        {"f.s.red.curvePoint[20]", true},
        {"f.s.mauve.curvePoint[2]", true},  // unknown channel names mean luminance
    };
    for (const PointCase& c : points)
        EXPECT_EQ(model_.SetPoint(c.name, 5, 6), c.taken) << c.name;
    // The twentieth record exists, but the active count stayed.
    EXPECT_EQ(model_.GetChannel(1)->GetPointCount(), 2u);
    // PointAt counts from 0 and also reaches stored points past the active count, so 19 is the
    // point written as [20].
    ASSERT_NE(model_.GetChannel(1)->PointAt(19), nullptr);
    EXPECT_EQ(model_.GetChannel(1)->PointAt(20), nullptr);

    struct CountCase {
        int32_t value;
        bool taken;
        uint32_t count;
    };
    // All rows act on the green curve in turn. The negative ones leave its two points, and values
    // above 20 are cut to 20 yet still count as taken.
    const CountCase counts[] = {
        {-1, false, 2},
        {std::numeric_limits<int32_t>::min(), false, 2},
        {std::numeric_limits<int32_t>::max(), true, 20},
        {21, true, 20},
        {0, true, 0},
        {4, true, 4},
    };
    for (const CountCase& c : counts) {
        EXPECT_EQ(model_.SetInt("f.s.green.curvePointCount", c.value), c.taken) << c.value;
        EXPECT_EQ(model_.GetChannel(2)->GetPointCount(), c.count) << c.value;
    }

    EXPECT_FALSE(model_.SetInt("f.s.channel", -1));
    EXPECT_FALSE(model_.SetInt("f.s.channel", std::numeric_limits<int32_t>::min()));
    EXPECT_EQ(model_.GetCurrentChannel(), 0);
    EXPECT_FALSE(model_.SetInt("f.s.red.pointCount", 3));
}

TEST_F(SplineEditTest, WithoutAMaximumCountsStopAtAFixedBound)
{
    // Zero means no maximum, so the cap becomes kPointBound, 256, and the count of 1073741824
    // below is cut to it.
    model_.SetMaxPointCount(0);
    EXPECT_TRUE(model_.SetInt("s.blue.curvePointCount", 1 << 30));
    EXPECT_EQ(model_.GetChannel(3)->GetPointCount(), static_cast<uint32_t>(SplineEditModel::kPointBound));
    // Seven digits are already too many for the name parser, so the cap is not even consulted.
    EXPECT_FALSE(model_.SetPoint("s.blue.curvePoint[1000000]", 1, 1));
    EXPECT_EQ(model_.GetChannel(3)->PointAt(SplineEditModel::kPointBound), nullptr);
}

TEST_F(SplineEditTest, ChannelsTheEditorDoesNotHaveAreIgnored)
{
    SplineEditModel single(160, 160);
    single.AddChannel("luminance");
    // Blue resolves to index 3, but this model holds only index 0, so the lookup finds no curve.
    EXPECT_FALSE(single.SetInt("s.blue.curvePointCount", 3));
    EXPECT_FALSE(single.SetPoint("s.red.curvePoint[1]", 3, 3));
    int32_t value = 0;
    EXPECT_FALSE(single.GetInt("red.curvePointCount", value));

    SplineEditModel empty(160, 160);
    EXPECT_EQ(empty.GetCurrentChannel(), -1);
    // With no channel the press must return before it touches a curve.
    empty.LeftDown(10, 10, false);
    EXPECT_EQ(empty.AddPoint(1, 1, kSplinePointFree), -1);
    // Reading the current channel still succeeds without channels and gives -1.
    EXPECT_TRUE(empty.GetInt("channel", value));
    EXPECT_EQ(value, -1);
}

TEST_F(SplineEditTest, ReadsAnswerOnlyForWholeKnownNames)
{
    int32_t value = 0, x = 0, y = 0;
    struct Case {
        const char* name;
        bool answers;
    };
    // "mauve" is refused here although the setters take it as luminance, and a leading "f." is
    // read as the channel name.
    const Case ints[] = {
        {"channel", true},
        {"f.channel", false},
        {"blue.curvePointCount", true},
        {"f.blue.curvePointCount", false},
        {"mauve.curvePointCount", false},
        {"blue.curvePoint", false},
    };
    for (const Case& c : ints)
        EXPECT_EQ(model_.GetInt(c.name, value), c.answers) << c.name;
    const Case pointReads[] = {
        {"luminance.curvePoint[1]", true},  {"luminance.curvePoint[2]", true},
        {"luminance.curvePoint[3]", false},  // beyond the curve's points
        {"luminance.curvePoint[0]", false}, {"mauve.curvePoint[1]", false},
        {"f.red.curvePoint[1]", false},
    };
    for (const Case& c : pointReads)
        EXPECT_EQ(model_.GetPoint(c.name, x, y), c.answers) << c.name;
}

TEST_F(SplineEditTest, SamplingCoversTheAreaAndRefusesMissingChannels)
{
    std::vector<double> table(2048);
    // The starting values lie outside the expected range, so the checks below fail if they are
    // left unwritten.
    double low = 5, high = -5;
    ASSERT_TRUE(model_.SampleChannel(0, 2048, table.data(), &low, &high));
    // The table turns y upside down: the curve starts at y 160, the bottom, which gives 0, and
    // ends at y 0, which gives 1.
    EXPECT_NEAR(table.front(), 0, 1e-12);
    EXPECT_NEAR(table.back(), 1, 1e-12);
    EXPECT_NEAR(low, 0, 1e-12);
    EXPECT_NEAR(high, 1, 1e-12);
    // Indices 4 and -1 lie just outside the four channels; the call is refused before the null
    // outputs are passed on.
    EXPECT_FALSE(model_.SampleChannel(4, 2048, table.data(), nullptr, nullptr));
    EXPECT_FALSE(model_.SampleChannel(-1, 2048, table.data(), nullptr, nullptr));
}

}  // namespace

}  // namespace fxsuite
