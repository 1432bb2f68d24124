/*
 * Tests the bar's geometry and its state machine without a window. The geometry cases sit on both
 * sides of each segment edge. The model cases drive it as a mouse would and compare the queued
 * repaints, including their order; since reading the queue empties it, some tests drain it first
 * to look at later steps alone.
 */
#include "RadioBarModel.h"

#include <gtest/gtest.h>

namespace fxsuite {

namespace {

using Repaints = std::vector<int>;

// Unequal end widths make a mix-up of left and right visible.
TEST(RadioBarGeometryTest, SegmentsSizeAndHitTest)
{
    // Ends of 20 and 24 pixels around middles of 27, 18 pixels high.
    const RadioBarGeometry bar{4, 20, 27, 24, 18};
    EXPECT_EQ(bar.Size(), wxSize(20 + 2 * 27 + 24, 18));
    const int xs[] = {0, 20, 47, 74};
    const int widths[] = {20, 27, 27, 24};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bar.SegmentX(i), xs[i]) << i;
        EXPECT_EQ(bar.SegmentWidth(i), widths[i]) << i;
    }
    struct Case {
        wxPoint point;
        int hit;
    };
    // The pairs 19 and 20, 46 and 47, 73 and 74, 97 and 98 straddle the edges: the left edge
    // belongs to a segment, the right edge to the next one or to none.
    const Case cases[] = {
        {{0, 0}, 0},  {{19, 17}, 0}, {{20, 5}, 1},  {{46, 5}, 1},  {{47, 5}, 2},   {{73, 5}, 2},
        {{74, 5}, 3}, {{97, 5}, 3},  {{98, 5}, -1}, {{-1, 5}, -1}, {{10, -1}, -1}, {{10, 18}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bar.HitTest(c.point), c.hit) << c.point.x << "," << c.point.y;
}

TEST(RadioBarGeometryTest, OneSegmentIsOneLeftEndWide)
{
    const RadioBarGeometry bar{1, 27, 27, 27, 18};
    EXPECT_EQ(bar.Size(), wxSize(27, 18));  // L + R - M
    EXPECT_EQ(bar.SegmentRect(0), wxRect(0, 0, 27, 18));
    EXPECT_EQ(bar.HitTest({0, 3}), 0);
    EXPECT_EQ(bar.HitTest({26, 3}), 0);
    EXPECT_EQ(bar.HitTest({27, 3}), -1);

    // Unequal widths show the one-segment sum: 20 + 25 - 30 = 15, so 14 is the last column that
    // hits.
    const RadioBarGeometry odd{1, 20, 30, 25, 18};
    EXPECT_EQ(odd.Size().x, 15);
    EXPECT_EQ(odd.HitTest({14, 0}), 0);
    EXPECT_EQ(odd.HitTest({15, 0}), -1);
}

TEST(RadioBarModelTest, SelectIgnoresOutOfRangeAndCurrent)
{
    RadioBarModel bar(4);
    EXPECT_EQ(bar.Selected(), 0);
    // Segment 0 is selected from the start, so this is no change.
    EXPECT_FALSE(bar.Select(0));
    EXPECT_FALSE(bar.Select(4));
    EXPECT_FALSE(bar.Select(-1));
    EXPECT_TRUE(bar.TakeRepaints().empty());
    EXPECT_TRUE(bar.Select(2));
    EXPECT_EQ(bar.Selected(), 2);
    // The old segment is queued before the new one.
    EXPECT_EQ(bar.TakeRepaints(), (Repaints{0, 2}));
}

TEST(RadioBarModelTest, PressAndReleaseMachine)
{
    RadioBarModel bar(4);
    // Pressed on 2, released on 3: nothing selected, pressed look cleared.
    bar.Press(2);
    EXPECT_EQ(bar.Pressed(), 2);
    EXPECT_EQ(bar.TakeRepaints(), (Repaints{2}));
    EXPECT_FALSE(bar.Release(3));
    EXPECT_EQ(bar.Pressed(), -1);
    EXPECT_EQ(bar.Selected(), 0);
    // Only the pressed segment is queued; the -1 that replaces it adds nothing.
    EXPECT_EQ(bar.TakeRepaints(), (Repaints{2}));

    // Released outside the bar.
    bar.Press(1);
    EXPECT_FALSE(bar.Release(-1));
    EXPECT_EQ(bar.Selected(), 0);

    // Pressed and released on the same segment selects it.
    bar.TakeRepaints();
    bar.Press(3);
    EXPECT_TRUE(bar.Release(3));
    EXPECT_EQ(bar.Selected(), 3);
    EXPECT_EQ(bar.Pressed(), -1);
    // The press queues 3, then the selection queues the old 0 and the new 3; clearing the press
    // adds no entry.
    EXPECT_EQ(bar.TakeRepaints(), (Repaints{3, 0, 3}));

    // Again on the selected one: still a selection (the bar sends again).
    bar.Press(3);
    EXPECT_TRUE(bar.Release(3));
    EXPECT_EQ(bar.Selected(), 3);
}

TEST(RadioBarModelTest, SegmentStatesFollowHoverSelectionAndPress)
{
    RadioBarModel bar(3);
    bar.Select(1);
    bar.SetHover(2);
    EXPECT_EQ(bar.SegmentState(0), 0);
    EXPECT_EQ(bar.SegmentState(1), 2);
    EXPECT_EQ(bar.SegmentState(2), 1);
    bar.Press(2);
    EXPECT_EQ(bar.SegmentState(2), 3);
    bar.SetHover(1);
    // Selected and under the pointer gives 3 without a press on this segment.
    EXPECT_EQ(bar.SegmentState(1), 3);
    EXPECT_EQ(bar.SegmentState(2), 0);  // pressed but no longer under the pointer
    // Drops what the steps above queued, so the next check sees the two ignored calls alone.
    bar.TakeRepaints();
    bar.SetHover(1);
    bar.SetHover(3);  // beyond the bar: ignored
    EXPECT_TRUE(bar.TakeRepaints().empty());
    bar.SetHover(-1);
    EXPECT_EQ(bar.Hover(), -1);
    // Leaving the bar repaints the segment that was hot.
    EXPECT_EQ(bar.TakeRepaints(), (Repaints{1}));
}

}  // namespace

}  // namespace fxsuite
