#include "ScrollBarModel.h"

#include <gtest/gtest.h>

namespace fxsuite {

namespace {

// The dark look: no arrows, margins 4 and 5, a 20-pixel fixed thumb.
constexpr ScrollBarMetrics kDark{0, 4, 5, 20, 3, 12};
// The light look: 11-pixel arrows, margins 1 and 1, a 13-pixel fixed thumb.
constexpr ScrollBarMetrics kLight{11, 1, 1, 13, 2, 11};

// A bar whose travel is exactly the given number of pixels.
ScrollBarModel DarkBar(int travel, int position, int thumb, int range)
{
    ScrollBarModel bar(kDark);
    bar.SetSize(18, travel + 4 + 5 + 20);
    bar.SetScrollbar(position, thumb, range);
    return bar;
}

using Scroll = ScrollBarModel::Scroll;

}  // namespace

TEST(ScrollBarModelTest, ThumbGeometryFollowsRangeThumbAndTravel)
{
    struct Case {
        int position, thumb, range;
        double scale;
        int thumbHeight, thumbTop;
    };
    const Case cases[] = {
        {0, 200, 1000, 4.0, 20, 4},      // span 800 over 200 pixels
        {400, 200, 1000, 4.0, 20, 104},  // 400 units are 100 pixels
        {0, 100, 150, 1.0, 170, 4},      // span 50: the thumb takes the rest
        {50, 100, 150, 1.0, 170, 54},    // one pixel is one unit
        {3, 200, 1000, 4.0, 20, 4},      // truncated toward zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " " << c.thumb << " " << c.range);
        const ScrollBarModel bar = DarkBar(200, c.position, c.thumb, c.range);
        EXPECT_DOUBLE_EQ(bar.Scale(), c.scale);
        EXPECT_EQ(bar.ThumbHeight(), c.thumbHeight);
        EXPECT_EQ(bar.ThumbTop(), c.thumbTop);
        EXPECT_EQ(bar.ThumbMinTop(), 4);
        EXPECT_EQ(bar.ThumbMaxTop(), 229 - 5 - c.thumbHeight);
    }
}

TEST(ScrollBarModelTest, ABarShorterThanItsFixedPartsKeepsFinitePositions)
{
    for (int height : {0, 10, 29, 30}) {
        SCOPED_TRACE(height);
        ScrollBarModel bar(kDark);
        bar.SetSize(18, height);
        bar.SetScrollbar(500, 100, 1000);
        EXPECT_DOUBLE_EQ(bar.Scale(), 900.0);
        EXPECT_EQ(bar.ThumbTop(), 4);
        // A drag stays finite and within what can be scrolled.
        bar.Press(5, bar.ThumbTop() + 1);
        bar.Motion(5, 500);
        EXPECT_GE(bar.GetPosition(), 0);
        EXPECT_LE(bar.GetPosition(), 900);
    }
}

TEST(ScrollBarModelTest, HitCodes)
{
    ScrollBarModel bar(kLight);
    bar.SetSize(14, 200);
    bar.SetScrollbar(0, 100, 1000);  // thumb at 12..24
    struct Case {
        int x, y, hit;
    };
    const Case cases[] = {
        {5, 15, 3},  {5, 100, 2},  {5, 187, 2}, {0, 100, 1}, {13, 100, 1}, {5, 5, 4},   {0, 5, 4},
        {5, 195, 5}, {13, 189, 5}, {5, 11, 1},  {-1, 5, 0},  {14, 100, 0}, {5, 200, 0}, {5, -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bar.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
}

TEST(ScrollBarModelTest, AClickOnTheEmptyTrackCentresTheThumbThere)
{
    ScrollBarModel bar = DarkBar(200, 0, 200, 1000);
    const ScrollBarModel::Reaction r = bar.Press(5, 110);
    EXPECT_TRUE(r.capture);
    EXPECT_EQ(bar.ThumbTop(), 100);
    ASSERT_EQ(r.events.size(), 1u);
    EXPECT_EQ(r.events[0], (ScrollBarModel::ScrollEvent{Scroll::kThumbRelease, 384}));
    // A click near the bottom end stops the thumb at the end of its travel.
    bar.Release(5, 110);
    bar.Press(5, 222);
    EXPECT_EQ(bar.ThumbTop(), bar.ThumbMaxTop());
    EXPECT_EQ(bar.GetPosition(), 800);
    // The release of a track click sends nothing more.
    EXPECT_TRUE(bar.Release(5, 222).events.empty());
}

TEST(ScrollBarModelTest, DraggingPastEitherEndKeepsTheThumbAtThatEnd)
{
    ScrollBarModel bar = DarkBar(200, 400, 200, 1000);  // thumb top 104
    bar.Press(5, 110);
    EXPECT_EQ(bar.ThumbState(), 2);
    EXPECT_EQ(bar.UpState(), 3);
    auto r = bar.Motion(5, 130);
    EXPECT_EQ(bar.ThumbTop(), 124);
    ASSERT_EQ(r.events.size(), 1u);
    EXPECT_EQ(r.events[0], (ScrollBarModel::ScrollEvent{Scroll::kThumbTrack, 480}));
    bar.Motion(5, 900);
    EXPECT_EQ(bar.ThumbTop(), bar.ThumbMaxTop());
    EXPECT_EQ(bar.GetPosition(), 800);
    bar.Motion(5, -900);
    EXPECT_EQ(bar.ThumbTop(), 4);
    EXPECT_EQ(bar.GetPosition(), 0);
    EXPECT_TRUE(bar.Motion(5, -950).events.empty());  // no move, no event
    r = bar.Release(40, 40);
    EXPECT_TRUE(r.release);
    ASSERT_EQ(r.events.size(), 1u);
    EXPECT_EQ(r.events[0], (ScrollBarModel::ScrollEvent{Scroll::kThumbRelease, 0}));
    EXPECT_EQ(bar.ThumbState(), 0);
    EXPECT_FALSE(bar.IsPressed());
}

TEST(ScrollBarModelTest, HoldingAnArrowMovesTenPixelsThenFiveAfterFiveTicks)
{
    ScrollBarModel bar(kLight);
    bar.SetSize(14, 11 + 1 + 13 + 100 + 1 + 11);  // travel 100
    bar.SetScrollbar(0, 100, 300);                // scale 2
    auto r = bar.Press(5, 130);                   // the down arrow
    EXPECT_EQ(bar.DownState(), 2);
    EXPECT_TRUE(r.startTimer);
    EXPECT_EQ(bar.ThumbTop(), 22);
    ASSERT_EQ(r.events.size(), 1u);
    EXPECT_EQ(r.events[0], (ScrollBarModel::ScrollEvent{Scroll::kThumbTrack, 20}));
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(bar.Tick().events.empty()) << "tick " << i;
    EXPECT_EQ(bar.ThumbTop(), 22);
    r = bar.Tick();
    EXPECT_EQ(bar.ThumbTop(), 27);
    EXPECT_EQ(r.events.size(), 1u);
    // On to the end: 112 is the lowest top; the tick that passes it stops.
    int ticks = 0;
    while (bar.RepeatRunning() && ticks < 100) {
        r = bar.Tick();
        ++ticks;
    }
    EXPECT_TRUE(r.stopTimer);
    EXPECT_EQ(bar.ThumbTop(), bar.ThumbMaxTop());
    EXPECT_EQ(bar.GetPosition(), 200);
    EXPECT_TRUE(bar.Tick().events.empty());
    EXPECT_FALSE(bar.Release(5, 130).stopTimer);  // already stopped
}

TEST(ScrollBarModelTest, TheUpArrowAtTheTopMovesNothingAndStartsNoRepeat)
{
    ScrollBarModel bar(kLight);
    bar.SetSize(14, 200);
    bar.SetScrollbar(0, 100, 1000);
    const auto r = bar.Press(5, 3);
    EXPECT_TRUE(r.events.empty());
    EXPECT_FALSE(r.startTimer);
    EXPECT_EQ(bar.UpState(), 2);
    // The up arrow releases with a stop when it was repeating.
    bar.Release(5, 3);
    bar.SetPosition(500);
    EXPECT_TRUE(bar.Press(5, 3).startTimer);
    EXPECT_TRUE(bar.Release(5, 3).stopTimer);
}

TEST(ScrollBarModelTest, HoverLeaveAndCaptureLoss)
{
    ScrollBarModel bar(kLight);
    bar.SetSize(14, 200);
    bar.SetScrollbar(0, 100, 1000);
    EXPECT_TRUE(bar.Motion(5, 15).refresh);
    EXPECT_EQ(bar.ThumbState(), 1);
    EXPECT_FALSE(bar.Motion(6, 16).refresh);
    bar.Motion(5, 195);
    EXPECT_EQ(bar.ThumbState(), 0);
    EXPECT_EQ(bar.DownState(), 1);
    bar.Leave();
    EXPECT_EQ(bar.DownState(), 0);
    // A lost capture ends the press and the repeat.
    bar.Press(5, 195);
    EXPECT_TRUE(bar.RepeatRunning());
    EXPECT_TRUE(bar.CaptureLost().stopTimer);
    EXPECT_FALSE(bar.IsPressed());
    EXPECT_TRUE(bar.Tick().events.empty());
}

}  // namespace fxsuite
