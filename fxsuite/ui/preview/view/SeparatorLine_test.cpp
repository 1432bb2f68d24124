/*
 * Exercises the split line from clipping up to whole mouse gestures, mostly in a 200 x 100 area
 * placed at the client's origin. There window pixels and area-relative points are the same
 * numbers, so a test that needs to tell them apart builds its own shifted area. Points and
 * polygons are compared as text, which also fixes the order of polygon corners. The gesture tests
 * call Press, Drag and Release in that order and look at the ends in between, because Release
 * moves them again.
 */
#include "SeparatorLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fxsuite {

namespace {

std::string SepStr(IPMPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// Joins the corners in walking order, so a polygon that starts elsewhere or runs the other way
// does not match.
std::string SepPoly(const std::vector<IPMPoint>& poly)
{
    std::string s;
    for (const IPMPoint& p : poly)
        s += (s.empty() ? "" : " ") + SepStr(p);
    return s;
}

const IPMRect kSepArea{0, 0, 200, 100};
const IPMSize kSepClient{200, 100};
const IPMPoint kNoKnob{-1, -1};

// Goes through the constructor, which does not anchor the line, so ends outside the area stay
// there and the missing-line cases can be set up directly.
SeparatorLine SepLine(IPMPoint a, IPMPoint b, bool free = true, IPMPoint knob = kNoKnob)
{
    return SeparatorLine(kSepArea, kSepClient, a, b, free, knob);
}

TEST(SeparatorLineClipTest, EntryAndExitFollowTheDirectionFromAToB)
{
    // The ends are given in both directions for the vertical line, since entry and exit must swap
    // with them. The last row runs beside the area, so neither edge is found and the points are
    // not compared.
    const struct {
        IPMPoint a, b;
        int32_t entry, exit;
        const char* entryPoint;
        const char* exitPoint;
    } cases[] = {
        {{100, 0}, {100, 100}, SeparatorLine::kTop, SeparatorLine::kBottom, "100,0", "100,100"},
        {{100, 100}, {100, 0}, SeparatorLine::kBottom, SeparatorLine::kTop, "100,100", "100,0"},
        {{200, 50}, {0, 50}, SeparatorLine::kRight, SeparatorLine::kLeft, "200,50", "0,50"},
        // Through two corners: the last edge of each sign counts.
        {{0, 0}, {200, 100}, SeparatorLine::kLeft, SeparatorLine::kBottom, "0,0", "200,100"},
        // Far ends outside the area still clip to its edges.
        {{-100, 50}, {300, 50}, SeparatorLine::kLeft, SeparatorLine::kRight, "0,50", "200,50"},
        {{-10, 0}, {-10, 100}, -1, -1, "", ""},
    };
    for (const auto& c : cases) {
        const SeparatorLine::Clip clip = SeparatorLine::ClipLine(c.a, c.b, kSepArea);
        const std::string at = SepStr(c.a) + " -> " + SepStr(c.b);
        EXPECT_EQ(clip.entry, c.entry) << at;
        EXPECT_EQ(clip.exit, c.exit) << at;
        if (c.entry >= 0) {
            EXPECT_EQ(SepStr(clip.points[clip.entry]), c.entryPoint) << at;
            EXPECT_EQ(SepStr(clip.points[clip.exit]), c.exitPoint) << at;
        }
    }
}

TEST(SeparatorLineClipTest, ClientEndsAndKnobAreInWindowPixels)
{
    // The area sits at (10, 20) in a client of 220 x 140.
    SeparatorLine line({10, 20, 200, 100}, {220, 140}, {100, 0}, {100, 100}, false, {0, 0});
    IPMPoint entry, exit;
    line.ClientEnds(&entry, &exit);
    // In area coordinates the client runs from -10 to 210 and from -20 to 120. The line at x = 100
    // therefore enters at (100, -20) and leaves at (100, 120), which become (110, 0) and (110,
    // 140) once the origin (10, 20) is added.
    EXPECT_EQ(SepStr(entry), "110,0");
    EXPECT_EQ(SepStr(exit), "110,140");
    // Entering at the top, the knob hangs right of the entry.
    EXPECT_EQ(SepStr(line.KnobPoint()), "110,0");

    // Entering on the right edge it is moved its width to the left.
    SeparatorLine flat({10, 20, 200, 100}, {220, 140}, {200, 50}, {0, 50}, false, {0, 0});
    EXPECT_EQ(SepStr(flat.KnobPoint()), SepStr({220 - SeparatorLine::kKnobWidth, 70}));

    SeparatorLine bare({10, 20, 200, 100}, {220, 140}, {100, 0}, {100, 100}, false, kNoKnob);
    EXPECT_EQ(SepStr(bare.KnobPoint()), "-1,-1");
    for (int32_t y = 0; y < 30; ++y)
        EXPECT_NE(bare.PartAt({101, y}), SeparatorLine::kPartKnob) << y;

    // At x = -50 the line lies left of the client's edge at -10, so there is neither an entry to
    // report nor a place for the knob.
    SeparatorLine outside({10, 20, 200, 100}, {220, 140}, {-50, 0}, {-50, 100}, false, {0, 0});
    outside.ClientEnds(&entry, &exit);
    EXPECT_EQ(SepStr(entry), "-1,-1");
    EXPECT_EQ(SepStr(exit), "-1,-1");
    EXPECT_EQ(SepStr(outside.KnobPoint()), "-1,-1");
}

TEST(SeparatorLinePartTest, PartsByDistanceFromTheLineAndItsEnds)
{
    // The line's reach ends just below 4 pixels, so 103 hits and 104 does not. The end zones go by
    // distance from the clip point: (102, 95) is about 5.4 from (100, 100), within the 10 allowed.
    // The short line from (190, 0) to (200, 10) is about 14.1 long inside the area, under the 20
    // needed for separate ends.
    const struct {
        bool free;
        IPMPoint a, b, p;
        int32_t part;
    } cases[] = {
        {true, {100, 0}, {100, 100}, {100, 5}, SeparatorLine::kPartEndA},
        {true, {100, 0}, {100, 100}, {102, 95}, SeparatorLine::kPartEndB},
        {true, {100, 0}, {100, 100}, {100, 50}, SeparatorLine::kPartLine},
        {true, {100, 0}, {100, 100}, {103, 50}, SeparatorLine::kPartLine},
        {true, {100, 0}, {100, 100}, {104, 50}, SeparatorLine::kPartNone},
        {false, {100, 0}, {100, 100}, {100, 5}, SeparatorLine::kPartLine},
        // Less than 20 pixels inside the area: the ends cannot be told apart.
        {true, {190, 0}, {200, 10}, {191, 1}, SeparatorLine::kPartLine},
        // Outside the area the line is still hit as a whole.
        {true, {-10, 0}, {-10, 100}, {-10, 50}, SeparatorLine::kPartLine},
    };
    for (const auto& c : cases) {
        const SeparatorLine line = SepLine(c.a, c.b, c.free);
        EXPECT_EQ(line.PartAt(c.p), c.part)
            << SepStr(c.a) << " -> " << SepStr(c.b) << " at " << SepStr(c.p) << (c.free ? " free" : "");
    }
    const SeparatorLine knobbed = SepLine({100, 0}, {100, 100}, false, {0, 0});
    // The knob covers x 100 to 116 and y 0 to 19 here. The point (110, 15) is 10 pixels from the
    // line and is hit only because of the knob.
    EXPECT_EQ(knobbed.PartAt({110, 15}), SeparatorLine::kPartKnob);
    EXPECT_EQ(knobbed.CursorFor(SeparatorLine::kPartLine), SeparatorLine::Cursor::kMoveVertical);
    EXPECT_EQ(SepLine({200, 50}, {0, 50}, false).CursorFor(SeparatorLine::kPartLine),
              SeparatorLine::Cursor::kMoveHorizontal);
    EXPECT_EQ(SepLine({0, 0}, {200, 100}, true).CursorFor(SeparatorLine::kPartLine), SeparatorLine::Cursor::kSizing);
    EXPECT_EQ(knobbed.CursorFor(SeparatorLine::kPartEndA), SeparatorLine::Cursor::kHand);
    EXPECT_EQ(knobbed.CursorFor(SeparatorLine::kPartNone), SeparatorLine::Cursor::kNone);
}

TEST(SeparatorLineSideTest, SidesArePolygonsAlongTheBorderInEdgeOrder)
{
    IPMPoint a, b;
    // Mode 7: the filtered side 0 lies right of the vertical line.
    ASSERT_TRUE(SeparatorEndsForViewMode(7, 200, 100, &a, &b));
    SeparatorLine vertical = SepLine(a, b, false);
    // The walk starts at the entry, passes the corners clockwise and stops at the exit. Side 1
    // starts where side 0 stopped.
    EXPECT_EQ(SepPoly(vertical.SideRegion(0)), "100,0 200,0 200,100 100,100");
    EXPECT_EQ(SepPoly(vertical.SideRegion(1)), "100,100 0,100 0,0 100,0");
    // Mode 6: side 0 lies below the horizontal line.
    ASSERT_TRUE(SeparatorEndsForViewMode(6, 200, 100, &a, &b));
    const SeparatorLine horizontal = SepLine(a, b, false);
    EXPECT_EQ(SepPoly(horizontal.SideRegion(0)), "200,50 200,100 0,100 0,50");
    EXPECT_EQ(SepPoly(horizontal.SideRegion(1)), "0,50 0,0 200,0 200,50");
    EXPECT_FALSE(SeparatorEndsForViewMode(5, 200, 100, &a, &b));
    EXPECT_FALSE(SeparatorEndsForViewMode(8, 200, 100, &a, &b));

    // A free zoom below 1 widens the far corners.
    vertical.SetScale(0.5);
    // The corners use 200 / 0.5 and 100 / 0.5, while the two points on the line keep their
    // unscaled places.
    EXPECT_EQ(SepPoly(vertical.SideRegion(0)), "100,0 400,0 400,200 100,100");
    vertical.SetScale(0);
    EXPECT_EQ(SepPoly(vertical.SideRegion(0)), "100,0 400,0 400,200 100,100") << "a scale of 0 is ignored";

    // A diagonal through two corners: corners are not repeated.
    const SeparatorLine corner = SepLine({0, 0}, {200, 100});
    // The entry is the corner at (0, 0) and the exit the one at (200, 100), so each side is left
    // with three points.
    EXPECT_EQ(SepPoly(corner.SideRegion(0)), "0,0 200,0 200,100");
    EXPECT_EQ(SepPoly(corner.SideRegion(1)), "200,100 0,100 0,0");
}

TEST(SeparatorLineSideTest, ALineMissingTheAreaGivesOneSideEverything)
{
    const std::string whole = "0,0 200,0 200,100 0,100";
    // Most rows come in pairs with the ends exchanged: the line is in the same place, but the full
    // side changes from 0 to 1, because the sides follow the direction.
    const struct {
        IPMPoint a, b;
        int32_t sideWithAll;
    } cases[] = {
        {{-10, 0}, {-10, 100}, 0},
        {{-10, 100}, {-10, 0}, 1},
        {{250, 100}, {250, 0}, 0},
        {{250, 0}, {250, 100}, 1},
        {{100, -5}, {0, -5}, 0},
        {{0, -5}, {100, -5}, 1},
        {{0, 150}, {100, 150}, 0},
        {{100, 150}, {0, 150}, 1},
        // Slanted, crossing y = 0 left of the middle while going down.
        {{-300, 0}, {-200, 100}, 0},
        {{-200, 100}, {-300, 0}, 1},
    };
    for (const auto& c : cases) {
        const SeparatorLine line = SepLine(c.a, c.b);
        // Confirms that the row really takes the branch for a line outside the area before its
        // sides are judged.
        ASSERT_FALSE(line.AreaClip().Crosses()) << SepStr(c.a);
        EXPECT_EQ(SepPoly(line.SideRegion(c.sideWithAll)), whole) << SepStr(c.a) << " -> " << SepStr(c.b);
        EXPECT_TRUE(line.SideRegion(1 - c.sideWithAll).empty()) << SepStr(c.a) << " -> " << SepStr(c.b);
    }
}

TEST(SeparatorLineMouseTest, KnobFlipsBetweenVerticalAndHorizontalThroughTheMiddle)
{
    SeparatorLine line = SepLine({100, 0}, {100, 100}, false, {0, 0});
    // The flip happens in Press already, giving A (100, 50) and B (0, 50). Release then slides the
    // line along itself until A is at (200, 50).
    EXPECT_EQ(line.Press({110, 10}), SeparatorLine::kPartKnob);
    line.Release();
    EXPECT_EQ(line.A().y, 50);
    EXPECT_EQ(line.B().y, 50);
    // Still the filtered side below, as in mode 6.
    EXPECT_EQ(SepPoly(line.SideRegion(0)), "200,50 200,100 0,100 0,50");

    // The line now enters on the right edge, so the knob is at (183, 50). The window point can go
    // straight to Press because the area starts at the origin.
    const IPMPoint knob = line.KnobPoint();
    EXPECT_EQ(line.Press({knob.x + 2, knob.y + 2}), SeparatorLine::kPartKnob);
    line.Release();
    // The second flip restores the vertical line and, as the polygon shows, its downward
    // direction.
    EXPECT_EQ(line.A().x, 100);
    EXPECT_EQ(line.B().x, 100);
    EXPECT_EQ(SepPoly(line.SideRegion(0)), "100,0 200,0 200,100 100,100");
}

TEST(SeparatorLineMouseTest, DragsMoveTheLineOrTurnItAroundAnEnd)
{
    // Not free: a press near an end moves the whole line.
    SeparatorLine fixed = SepLine({100, 0}, {100, 100}, false);
    EXPECT_EQ(fixed.Press({100, 3}), SeparatorLine::kPartLine);
    // The mouse has moved by (40, 27) since the press, and both ends move with it.
    fixed.Drag({140, 30});
    EXPECT_EQ(SepStr(fixed.A()), "140,27");
    EXPECT_EQ(SepStr(fixed.B()), "140,127");
    fixed.Release();
    // The line meets the top edge at (140, 0), so both ends go up by 27.
    EXPECT_EQ(SepStr(fixed.A()), "140,0") << "re-anchored on the top edge";
    EXPECT_EQ(SepStr(fixed.B()), "140,100");

    // Free: the end A turns around B.
    SeparatorLine free = SepLine({100, 0}, {100, 100}, true);
    EXPECT_EQ(free.Press({101, 4}), SeparatorLine::kPartEndA);
    // Travel is (50, 0), so A goes from (100, 0) to (150, 0) while B stays.
    free.Drag({151, 4});
    EXPECT_EQ(SepStr(free.A()), "150,0");
    EXPECT_EQ(SepStr(free.B()), "100,100");
    free.Release();
    // Halfway between (150, 0) and (100, 100) is (125, 50), so the released line still runs where
    // it was dragged.
    EXPECT_EQ(free.PartAt({125, 50}), SeparatorLine::kPartLine);

    // And B around A.
    SeparatorLine turned = SepLine({100, 0}, {100, 100}, true);
    EXPECT_EQ(turned.Press({100, 96}), SeparatorLine::kPartEndB);
    turned.Drag({20, 96});
    EXPECT_EQ(SepStr(turned.A()), "100,0");
    EXPECT_EQ(SepStr(turned.B()), "20,100");
}

TEST(SeparatorLineMouseTest, ALineDraggedOutIsBroughtBackToACorner)
{
    SeparatorLine line = SepLine({100, 0}, {100, 100}, false);
    line.Press({100, 50});
    line.Drag({-100, 50});
    EXPECT_FALSE(line.AreaClip().Crosses());
    line.Release();
    const IPMPoint a = line.A();
    const bool corner = (a.x == 0 || a.x == 200) && (a.y == 0 || a.y == 100);
    EXPECT_TRUE(corner) << SepStr(a);
    // After the release the line runs along a vertical edge of the area, which counts as crossing
    // because the clip limits are inclusive.
    EXPECT_TRUE(line.AreaClip().Crosses());
    EXPECT_EQ(line.A().x, line.B().x) << "the direction is kept";
}

TEST(SeparatorLineAreaTest, AResizedAreaKeepsTheFractions)
{
    SeparatorLine line = SepLine({50, 0}, {50, 100}, false);
    // The same area and client report no change, which lets a caller tell whether anything moved.
    EXPECT_FALSE(line.SetArea(kSepArea, kSepClient));
    EXPECT_TRUE(line.SetArea({0, 0, 400, 50}, {400, 50}));
    // The fractions are 0.25 across and 0 and 1 down, so 400 x 50 gives (100, 0) and (100, 50),
    // with the midpoint at (100, 25).
    EXPECT_EQ(SepStr(line.A()), "100,0");
    EXPECT_EQ(SepStr(line.B()), "100,50");
    EXPECT_EQ(SepStr(line.Position()), "100,25");
}

TEST(SeparatorLineAreaTest, TheEndsNeverCoincide)
{
    // At construction.
    const SeparatorLine made = SepLine({30, 40}, {30, 40});
    EXPECT_EQ(SepStr(made.B()), "30,41");

    // Through SetEnds.
    SeparatorLine set = SepLine({100, 0}, {100, 100});
    // B is first moved to (60, 21), then anchoring slides the line up to (60, 0) and (60, 1).
    set.SetEnds({60, 20}, {60, 20});
    EXPECT_NE(SepStr(set.A()), SepStr(set.B()));
    EXPECT_TRUE(set.AreaClip().Crosses());

    // A free end dragged onto the other.
    SeparatorLine drag = SepLine({100, 0}, {100, 100});
    ASSERT_EQ(drag.Press({100, 2}), SeparatorLine::kPartEndA);
    // The mouse travels 100 down, which puts A exactly on B, so B is moved on by one pixel.
    drag.Drag({100, 102});
    EXPECT_EQ(SepStr(drag.A()), "100,100");
    EXPECT_EQ(SepStr(drag.B()), "100,101");
    EXPECT_EQ(drag.CursorFor(SeparatorLine::kPartLine), SeparatorLine::Cursor::kSizing);
    // 1000 is the answer for equal ends, so a smaller value shows that they are apart.
    EXPECT_LT(drag.DistanceFromLine({100, 30}), 1000) << "the line keeps a direction";
    drag.Release();
    EXPECT_NE(SepStr(drag.A()), SepStr(drag.B()));
    EXPECT_FALSE(drag.SideRegion(0).empty() && drag.SideRegion(1).empty());

    // Fractions of a shrunk area that round both ends onto one pixel.
    SeparatorLine shrink = SepLine({1, 0}, {0, 0});
    // A's fraction is 1 / 200 = 0.005, and 0.005 * 100 truncates to 0, which is B's place too. The
    // ends must be separated again after scaling.
    EXPECT_TRUE(shrink.SetArea({0, 0, 100, 100}, {100, 100}));
    EXPECT_NE(SepStr(shrink.A()), SepStr(shrink.B()));
}

}  // namespace

}  // namespace fxsuite
