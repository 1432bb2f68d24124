/*
 * Checks the panel layout, hit testing and drag arithmetic with plain numbers and no window. Most
 * tests run a table of cases in which `what` names the failing row. Expected values are written
 * out as pixels or results, so changing a layout constant such as the row height or knob travel
 * means recalculating them. RightDownPanel supplies the panel that the row and hit tests adjust.
 */
#include "ControlPointGeometry.h"

#include <gtest/gtest.h>

namespace fxsuite {

namespace control_point_geometry_test {

namespace cg = control_point_geometry;

TEST(ControlPointGeometryTest, PanelGoesWhereItFitsInTheVisibleArea)
{
    // A label 30 wide: the panel is 144 wide; one value row: 18 high.
    EXPECT_EQ(cg::PanelWidth(30), 144);
    // Even without text the label gap is counted: 0 + 4 + 110.
    EXPECT_EQ(cg::PanelWidth(0), 114);
    EXPECT_EQ(cg::PanelHeight(1), 18);
    // The visible area is 400 by 300. At x 238 the sum is 16 + 238 + 144 + 1 = 399 and still fits;
    // 239 gives 400, which fails the strict comparison. Downward, 281 + 18 = 299 fits and 282 does
    // not. At 1:2, x 100 gives 261 * 2 = 522, and at 2:1, x 600 gives 761 / 2 = 380.
    const struct {
        const char* what;
        IPMPoint point;
        int32_t n, d;
        int32_t want;
    } cases[] = {
        {"top-left", {10, 10}, 1, 1, cg::kRightDown},
        {"near the right edge", {300, 10}, 1, 1, cg::kLeftDown},
        {"near the bottom edge", {10, 290}, 1, 1, cg::kRightUp},
        {"near the bottom-right corner", {300, 290}, 1, 1, cg::kLeftUp},
        {"last fit on the right", {238, 10}, 1, 1, cg::kRightDown},
        {"one pixel further", {239, 10}, 1, 1, cg::kLeftDown},
        {"last fit below", {10, 281}, 1, 1, cg::kRightDown},
        {"one pixel further down", {10, 282}, 1, 1, cg::kRightUp},
        // Compared in image pixels: at 1:2 the panel takes twice the room.
        {"reduced", {100, 10}, 1, 2, cg::kLeftDown},
        {"enlarged", {600, 10}, 2, 1, cg::kRightDown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cg::Orientation(c.point, 30, 1, c.n, c.d, 400, 300), c.want) << c.what;
}

// A point at (100, 100) with its panel to the right and below: size 50 of
// 100, one value of 0.5 in 0 .. 1, both with a picture.
cg::Panel RightDownPanel()
{
    cg::Panel p;
    p.point = {100, 100};
    p.orientation = cg::kRightDown;
    // Half of the 91-pixel travel rounds to 46, so the size knob covers x 162 to 170. The value
    // knob, at 48 of 95, covers 164 to 168.
    p.size = 50;
    p.maxSize = 100;
    // Without the image flags, the picture cases would report no part.
    p.sizeHasImage = true;
    p.items = {{0.5, 0, 1, true}};
    return p;
}

TEST(ControlPointGeometryTest, RowsGoDownOrUpWithThePanel)
{
    cg::Panel p = RightDownPanel();
    // The added item holds defaults; RowY uses only the number of items.
    p.items.resize(2);
    EXPECT_EQ(cg::RowY(p, -1), 100);
    EXPECT_EQ(cg::RowY(p, 0), 115);
    EXPECT_EQ(cg::RowY(p, 1), 130);
    p.orientation = cg::kRightUp;
    // The row nearest the point is now the last one, 15 pixels above it, so row 0 is the farthest.
    EXPECT_EQ(cg::RowY(p, 0), 70);
    EXPECT_EQ(cg::RowY(p, 1), 85);
}

TEST(ControlPointGeometryTest, HitPartsOfTheHandleAndThePanel)
{
    const cg::Panel right = RightDownPanel();
    cg::Panel left = RightDownPanel();
    // This panel's tracks begin at x 284 and run left, and its value row lies at 200 + 15 - 30 =
    // 185. The size knob covers x 230 to 238 and the value knob 232 to 236, so x 234 is the middle
    // of both.
    left.point = {300, 200};
    left.orientation = cg::kLeftUp;
    // The cases include borders: (161, 95) is the corner of the size knob's grown box, one pixel
    // outside the knob itself. (290, 185) falls in the gap between the left panel's track, which
    // ends at x 284, and the handle.
    const struct {
        const char* what;
        const cg::Panel* panel;
        IPMPoint at;
        bool selected;
        int32_t part, index;
    } cases[] = {
        {"handle centre", &right, {100, 100}, false, cg::kPartHandle, -1},
        {"handle edge", &right, {104, 100}, false, cg::kPartHandle, -1},
        {"just off the handle", &right, {104, 103}, false, cg::kPartNone, -1},
        {"value knob unselected", &right, {166, 115}, false, cg::kPartNone, -1},
        {"size knob grown by one", &right, {161, 95}, true, cg::kPartSizeKnob, -1},
        {"size track", &right, {120, 100}, true, cg::kPartSizeTrack, -1},
        {"size picture", &right, {232, 100}, true, cg::kPartSizeImage, -1},
        {"value knob", &right, {166, 115}, true, cg::kPartValueKnob, 0},
        {"value track", &right, {120, 115}, true, cg::kPartValueTrack, 0},
        {"value picture", &right, {232, 115}, true, cg::kPartValueImage, 0},
        {"below the panel", &right, {150, 130}, true, cg::kPartNone, -1},
        {"left size knob", &left, {234, 200}, true, cg::kPartSizeKnob, -1},
        {"left value knob, row above", &left, {234, 185}, true, cg::kPartValueKnob, 0},
        {"left value track", &left, {280, 185}, true, cg::kPartValueTrack, 0},
        {"right of a left panel", &left, {290, 185}, true, cg::kPartNone, -1},
    };
    for (const auto& c : cases) {
        const cg::Hit hit = cg::HitPart(*c.panel, c.at, c.selected);
        EXPECT_EQ(hit.part, c.part) << c.what;
        // The index is checked as well, since parts on the size row must report -1 rather than a
        // value item.
        EXPECT_EQ(hit.index, c.index) << c.what;
    }
}

TEST(ControlPointGeometryTest, HandleDragStaysInTheVisibleArea)
{
    // The last pixels inside are x 100 + 320 - 1 = 419 and y 80 + 240 - 1 = 319, which are the
    // limits expected below.
    const IPMRect visible{100, 80, 320, 240};
    const struct {
        const char* what;
        IPMPoint pointer;
        int32_t n, d;
        IPMPoint want;
    } cases[] = {
        {"1:1", {60, 45}, 1, 1, {210, 145}},
        {"1:2 doubles the travel", {60, 45}, 1, 2, {220, 140}},
        {"2:1 halves it", {55, 50}, 2, 1, {202, 150}},
        {"past the right and top edges", {1000, -1000}, 1, 1, {419, 80}},
        {"past the left and bottom edges", {-1000, 1000}, 1, 1, {100, 319}},
    };
    for (const auto& c : cases) {
        // The handle starts at (200, 150) and the press is at (50, 50), so a pointer at (60, 45)
        // has travelled (10, -5).
        const IPMPoint got = cg::DragHandle({200, 150}, {50, 50}, c.pointer, c.n, c.d, visible);
        EXPECT_EQ(got.x, c.want.x) << c.what;
        EXPECT_EQ(got.y, c.want.y) << c.what;
    }
}

TEST(ControlPointGeometryTest, SizeDragStaysWithinZeroAndTheMaximum)
{
    // A tolerance is used because the code divides by 91 before multiplying by the maximum, which
    // may round differently from 1000 / 91.
    EXPECT_NEAR(cg::DragSize(50, 10, true, 100), 50 + 1000.0 / 91, 1e-9);
    EXPECT_NEAR(cg::DragSize(50, 10, false, 100), 50 - 1000.0 / 91, 1e-9);
    // The full travel of 91 pixels adds 100 to the starting 50, so this case already relies on the
    // upper limit.
    EXPECT_EQ(cg::DragSize(50, 91, true, 100), 100);
    EXPECT_EQ(cg::DragSize(50, 500, true, 100), 100);
    EXPECT_EQ(cg::DragSize(50, -500, true, 100), 0);
    EXPECT_EQ(cg::DragSize(50, 500, false, 100), 0);
}

TEST(ControlPointGeometryTest, ValuesSnapToTheirStepAndStayInRange)
{
    EXPECT_EQ(cg::StepOf(0, true), 1);
    // The fraction is dropped, not rounded, so 2.7 becomes 2.
    EXPECT_EQ(cg::StepOf(2.7, true), 2);
    EXPECT_EQ(cg::StepOf(0.25, false), 0.25);

    // Half of 0.25 is 0.125: 0.37 leaves 0.12 and goes down, 0.38 leaves 0.13 and goes up. With
    // minimum 1 and step 4, the value 1 first drops to 0, below the range, and is then raised to
    // 4.
    const struct {
        const char* what;
        double value, step, minimum, maximum, want;
    } snaps[] = {
        {"0.37 by 0.25", 0.37, 0.25, 0, 1, 0.25},
        {"0.38 by 0.25", 0.38, 0.25, 0, 1, 0.5},
        {"on the grid", 0.75, 0.25, 0, 1, 0.75},
        // A maximum off the step's grid: rounding up would pass it.
        {"maximum 10 by 4", 10, 4, 0, 10, 8},
        {"9.9 by 4 under maximum 10", 9.9, 4, 0, 10, 8},
        {"minimum 1 by 4", 1, 4, 1, 10, 4},
        {"no step", 0.37, 0, 0, 1, 0.37},
    };
    for (const auto& c : snaps)
        EXPECT_DOUBLE_EQ(cg::SnapToStep(c.value, c.step, c.minimum, c.maximum), c.want) << c.what;

    // Fifteen pixels add 150 / 95, about 1.58, so 3 becomes 4.58 and snaps to 5. In the last case
    // the value stops at 10 first, rounds up to 12 and falls back to 8.
    const struct {
        const char* what;
        double start;
        int32_t dx;
        bool right;
        double minimum, maximum, increment;
        bool whole;
        double want;
    } drags[] = {
        // 10 pixels of 95 over 0 .. 10: 1.05 further, whole numbers by 1.
        {"whole with no increment", 3, 10, true, 0, 10, 0, true, 4},
        {"whole, half way to the next", 3, 15, true, 0, 10, 0, true, 5},
        {"left panel goes the other way", 3, 10, false, 0, 10, 0, true, 2},
        {"no step keeps the exact value", 0.5, 10, true, 0, 1, 0, false, 0.5 + 10.0 / 95},
        {"past the minimum", 3, -1000, true, 0, 10, 0, true, 0},
        {"past a maximum off the grid", 3, 1000, true, 0, 10, 4, true, 8},
    };
    // EXPECT_DOUBLE_EQ allows a few units in the last place, which the divisions by 95 may need.
    for (const auto& c : drags)
        EXPECT_DOUBLE_EQ(cg::DragValue(c.start, c.dx, c.right, c.minimum, c.maximum, c.increment, c.whole), c.want)
            << c.what;
}

}  // namespace control_point_geometry_test

}  // namespace fxsuite
