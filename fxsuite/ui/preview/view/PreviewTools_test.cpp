/*
 * Pins the results of the preview's mouse-tool functions with small tables: a loop feeds each row
 * to one function and adds the row's inputs or label to the failure message, so a broken case can
 * be found without a debugger. Points and rectangles are often turned into text first, which lets
 * one comparison cover several coordinates. The wheel accumulator is the one object here that
 * keeps state between calls, so its checks depend on their order. The other functions are judged
 * by their arguments and results alone.
 */
#include "PreviewTools.h"

#include <gtest/gtest.h>

#include <string>

namespace fxsuite {

namespace {

using namespace preview_tools;
using preview_tools::kToolHand;  // the control panel names its own hand tool too

std::string ToolStr(IPMPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

TEST(PreviewToolsTest, EffectiveToolFollowsModeZoomKeysAndTheRunningDrag)
{
    // Zoom mode 1 is the fitted one; 0 serves here as an unfitted one, where the image can be
    // larger than the view and the hand has something to scroll.
    constexpr int32_t ratio = 0, fit = 1, none = 0;
    // In the rows without a drag, `current` differs from the expected tool except for the fitted
    // pick with space, so a function that merely kept the current tool would fail. In the drag
    // rows the two are equal, because a running drag must not change its tool when a key goes down
    // or up.
    const struct {
        int32_t mode, zoomMode, keys;
        bool dragging;
        int32_t current, tool;
        const char* what;
    } cases[] = {
        {kModeNone, fit, none, false, kToolHand, kToolSelect, "no tool over a fitted image selects"},
        {kModeNone, ratio, kSpace, false, kToolSelect, kToolHand, "no tool scrolls a larger image"},
        {kModeSelect, ratio, none, false, kToolHand, kToolSelect, "select"},
        {kModeSelect, ratio, kSpace, false, kToolSelect, kToolHand, "space gives the hand"},
        {kModeSelect, ratio, kSpace, true, kToolSelect, kToolSelect, "except during a drag"},
        {kModeSelect, ratio, none, true, kToolHand, kToolHand, "a hand drag begun with space keeps the hand"},
        {kModeHand, ratio, kCtrl, false, kToolHand, kToolSelect, "Ctrl in the hand selects"},
        {kModeHand, ratio, kCtrl | kSpace, false, kToolHand, kToolZoom, "Ctrl and space zoom"},
        {kModeZoom, ratio, kCtrl | kShift, false, kToolZoom, kToolSelect, "Shift changes nothing"},
        {kModeZoom, fit, kAlt, false, kToolHand, kToolZoom, "zoom keeps Alt for zooming out"},
        {kModePick, ratio, none, false, kToolHand, kToolPick, "pick"},
        {kModePick, ratio, kSpace, false, kToolPick, kToolHand, "pick with space scrolls"},
        {kModePick, fit, kSpace, false, kToolPick, kToolPick, "pick over a fitted image ignores space"},
        {kModePickFitAware, fit, none, false, kToolPick, kToolSelect, "fit-aware pick selects when fitted"},
        {kModePickFitAware, ratio, none, false, kToolSelect, kToolPick, "fit-aware pick picks when larger"},
        {kModePickFitAware, ratio, kSpace, false, kToolPick, kToolHand, "and scrolls with space"},
        {kModePickFitAware, ratio, kSpace, true, kToolPick, kToolPick, "not during a pick drag"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EffectiveTool(c.mode, c.zoomMode, c.keys, c.dragging, c.current), c.tool) << c.what;
}

TEST(PreviewToolsTest, ABandStartsBeyondFourPixelsAndIsClampedIntoTheView)
{
    // The distance is measured along the straight line, so diagonals count: 3 and 3 pixels give 9
    // + 9 = 18, above 16, while 4 and 0 give exactly 16 and remain a click.
    EXPECT_FALSE(BandStarts({10, 10}, {14, 10})) << "4 pixels is a click";
    EXPECT_TRUE(BandStarts({10, 10}, {15, 10})) << "5 pixels starts a band";
    EXPECT_FALSE(BandStarts({10, 10}, {12, 12})) << "squared distance 8";
    EXPECT_TRUE(BandStarts({10, 10}, {13, 13})) << "squared distance 18";
    EXPECT_TRUE(BandStarts({10, 10}, {14, 11})) << "squared distance 17, in the select and the zoom tool";

    // Both end pixels belong to the band, so 10 to 30 is 21 wide and 10 to 20 is 11 high. In the
    // 100 x 100 view the current point is held to 0..99 on each axis: (500, -70) becomes (99, 0),
    // and with the press at (50, 40) that gives 50,0 50x41. Swapping press and current keeps both
    // rectangle and shape, since the shape depends on the diagonal and not on the end pressed.
    const struct {
        IPMPoint press, current;
        const char* rect;
        int32_t shape;
    } cases[] = {
        {{10, 10}, {30, 20}, "10,10 21x11", kShapeBandDown}, {{30, 20}, {10, 10}, "10,10 21x11", kShapeBandDown},
        {{10, 20}, {30, 10}, "10,10 21x11", kShapeBandUp},   {{30, 10}, {10, 20}, "10,10 21x11", kShapeBandUp},
        {{50, 40}, {500, -70}, "50,0 50x41", kShapeBandUp},  {{50, 40}, {-5, 900}, "0,40 51x60", kShapeBandUp},
    };
    for (const auto& c : cases) {
        const Band band = BandTo(c.press, c.current, 100, 100);
        const std::string rect =
            ToolStr({band.rect.x, band.rect.y}) + " " + std::to_string(band.rect.w) + "x" + std::to_string(band.rect.h);
        EXPECT_EQ(rect, c.rect) << ToolStr(c.press) << " to " << ToolStr(c.current);
        EXPECT_EQ(band.shape, c.shape) << ToolStr(c.press) << " to " << ToolStr(c.current);
    }
}

TEST(PreviewToolsTest, WheelStepsAccumulateAndScrollByZoom)
{
    // These calls share one remainder: 60 + 60 makes a step, 250 makes two and leaves 10, and that
    // 10 with the next 110 makes another.
    WheelAccumulator wheel;
    EXPECT_EQ(wheel.Add(60, 120), 0);
    EXPECT_EQ(wheel.Add(60, 120), 1);
    EXPECT_EQ(wheel.Add(250, 120), 2) << "10 left over";
    EXPECT_EQ(wheel.Add(110, 120), 1);
    EXPECT_EQ(wheel.Add(-240, 120), -2);
    // Without the Clear, this 100 and the next would add up to 200 and give a step.
    wheel.Add(100, 120);
    wheel.Clear();
    EXPECT_EQ(wheel.Add(100, 120), 0) << "a cleared wheel starts again";
    // A zero delta must be answered without dividing by it.
    EXPECT_EQ(wheel.Add(1000, 0), 0) << "no delta, no steps";

    // A positive step lowers the centre coordinate. One step covers 3 * d / n image pixels, so 1
    // at 3:1 (500 to 499) and 12 at 1:4 (500 to 488).
    const struct {
        int32_t steps, keys, n, d;
        double x, y;
    } cases[] = {
        {1, 0, 1, 1, 500, 497},
        {-2, 0, 1, 1, 500, 506},
        {1, kShift, 1, 1, 500, 400},
        {1, kCtrl, 1, 1, 497, 500},
        {1, kCtrl | kShift, 1, 1, 400, 500},
        {1, 0, 3, 1, 500, 499},
        {1, 0, 1, 4, 500, 488},
    };
    for (const auto& c : cases) {
        // The centres are changed in place, so they are set afresh for each row.
        double x = 500, y = 500;
        WheelScroll(c.steps, c.keys, c.n, c.d, &x, &y);
        EXPECT_DOUBLE_EQ(x, c.x) << c.steps << " steps, keys " << c.keys << " at " << c.n << "/" << c.d;
        EXPECT_DOUBLE_EQ(y, c.y) << c.steps << " steps, keys " << c.keys << " at " << c.n << "/" << c.d;
    }
}

TEST(PreviewToolsTest, DragsConvertControlPixelsToImagePixels)
{
    // Shift-drag at 3:1: one image pixel per three control pixels, from the press.
    const struct {
        // Travel is multiplied by d and divided by n in whole pixels: at 3:1 a move of 2 gives 0,
        // and a move of 3 gives 1.
        IPMPoint current;
        const char* delta;
    } shift[] = {{{102, 100}, "0,0"}, {{103, 97}, "1,-1"}, {{109, 106}, "3,2"}, {{94, 100}, "-2,0"}};
    for (const auto& c : shift)
        EXPECT_EQ(ToolStr(ShiftDragDelta({100, 100}, c.current, 3, 1)), c.delta) << ToolStr(c.current);
    // At 1:4 a control pixel covers four image pixels, so 5 and 7 become 20 and 28.
    EXPECT_EQ(ToolStr(ShiftDragDelta({0, 0}, {5, 7}, 1, 4)), "20,28");

    double x, y;
    // The mouse travels (30, -30), which is (60, -60) image pixels at 1:2. The centre moves
    // against the mouse, to 400 - 60 and 300 + 60.
    HandDragCentre(400, 300, {50, 50}, {80, 20}, 1, 2, false, 1.0, &x, &y);
    EXPECT_DOUBLE_EQ(x, 340);
    EXPECT_DOUBLE_EQ(y, 360);
    HandDragCentre(400, 300, {50, 50}, {60, 50}, 1, 1, true, 3.0, &x, &y);
    EXPECT_DOUBLE_EQ(x, 397) << "10 / 3 rounds to 3";

    // The offset is added before scaling: (10 + 2) / 3 + 100 = 104 and (20 + 1) / 3 + 200 = 207.
    EXPECT_EQ(ToolStr(ViewToImage({10, 20}, {2, 1}, {100, 200}, 3, 1, false, 1.0)), "104,207");
    EXPECT_EQ(ToolStr(ViewToImage({10, 20}, {0, 0}, {100, 200}, 1, 4, false, 1.0)), "140,280");
    EXPECT_EQ(ToolStr(ViewToImage({10, 20}, {0, 0}, {0, 0}, 1, 1, true, 2.5)), "4,8");
}

TEST(PreviewToolsTest, ZoomReleaseStepsInOutOrAboutTheBand)
{
    // With press (10, 10) and release (40, 60) the band's centre is (25, 35). A band zooms in even
    // with Alt held or with the release outside the view; a plain click needs its release inside
    // the view.
    const struct {
        bool band, alt, inView;
        bool act, zoomIn;
        const char* point;
    } cases[] = {
        {false, false, true, true, true, "40,60"},   {false, true, true, true, false, "40,60"},
        {true, true, true, true, true, "25,35"},     {true, false, false, true, true, "25,35"},
        {false, false, false, false, true, "40,60"},
    };
    for (const auto& c : cases) {
        const ZoomClick click = ZoomOnRelease(c.band, c.alt, c.inView, {10, 10}, {40, 60});
        const std::string at =
            std::string(c.band ? "band" : "click") + (c.alt ? " alt" : "") + (c.inView ? " in view" : "");
        EXPECT_EQ(click.act, c.act) << at;
        // When nothing is to be done, direction and point carry no meaning and are not compared.
        if (click.act) {
            EXPECT_EQ(click.zoomIn, c.zoomIn) << at;
            EXPECT_EQ(ToolStr(click.viewPoint), c.point) << at;
        }
    }
}

TEST(PreviewToolsTest, PickCursorHotSpotsDefaultToSixAndTheOutsideOnesToTheInsideOnes)
{
    // Each axis defaults by itself, and the inside spot is settled first: (-5, -1) with (0, -1)
    // gives 6,6 inside, and outside keeps its 0 but takes the 6 already settled for y. Zero is a
    // valid hot spot, not a missing one.
    const struct {
        int32_t x, y, xb, yb;
        IPMPoint in, out;
    } cases[] = {
        {3, 4, -1, -1, {3, 4}, {3, 4}},  {3, 4, 9, 10, {3, 4}, {9, 10}},  {-1, -1, -1, -1, {6, 6}, {6, 6}},
        {-1, 2, -1, -1, {6, 2}, {6, 2}}, {-5, -1, 0, -1, {6, 6}, {0, 6}}, {0, 0, -1, 7, {0, 0}, {0, 7}},
    };
    for (const auto& c : cases) {
        const PickHotSpots h = PickCursorHotSpots(c.x, c.y, c.xb, c.yb);
        EXPECT_EQ(h.inView.x, c.in.x) << c.x << "," << c.y << " " << c.xb << "," << c.yb;
        EXPECT_EQ(h.inView.y, c.in.y) << c.x << "," << c.y << " " << c.xb << "," << c.yb;
        EXPECT_EQ(h.outside.x, c.out.x) << c.x << "," << c.y << " " << c.xb << "," << c.yb;
        EXPECT_EQ(h.outside.y, c.out.y) << c.x << "," << c.y << " " << c.xb << "," << c.yb;
    }
}

}  // namespace

}  // namespace fxsuite
