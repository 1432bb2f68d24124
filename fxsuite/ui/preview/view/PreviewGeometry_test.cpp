/*
 * Checks how PreviewGeometry turns an image size, a filter rectangle and a control size into a
 * zoom ratio, a visible image area, view positions and grid cells. MakeGeometry sets up the
 * object, and a test then changes table, zoom or view mode before it scrolls, because the visible
 * area is worked out at the current zoom. Rectangles, ratios and cells are compared as text
 * through Str and Cells, so a failed check prints readable values. The expected numbers are
 * written out and can be recomputed by hand from the sizes in the same test.
 */
#include "PreviewGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace fxsuite {

namespace {

// The 0/0 entry stands for fit: stepping out from 1/1 lands on the fit ratio. A request that is
// not listed, such as 2/1, has to be replaced while this table is set.
const std::vector<PreviewZoom> kDialogTable{{0, 0}, {1, 1}, {3, 1}};

// A control of `client` pixels over an image whose filter rectangle is `filter`.
PreviewGeometry MakeGeometry(int32_t imageW, int32_t imageH, IPMRect filter, int32_t clientW, int32_t clientH,
                             bool frame = false)
{
    // Returned by value, so a test can change it without touching another. The scroll to 0, 0
    // comes last, when image, table and control size are all known.
    PreviewGeometry g;
    g.SetImage(imageW, imageH, filter);
    g.SetFrame(frame, 0, 0);
    g.SetZoomTable(kDialogTable);
    g.InitViewMode(1);
    g.SetClientSize(clientW, clientH);
    g.ScrollTo(0, 0, 0);
    return g;
}

// Gives "20,10 200x100" for {20, 10, 200, 100}; the expected strings rely on this exact spacing.
std::string Str(const IPMRect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h);
}

std::string Str(PreviewZoom z) { return std::to_string(z.numerator) + "/" + std::to_string(z.denominator); }

// With the table, a request between entries drops to the next lower one: 2/1 gives 1/1 and 5/1
// gives 3/1, while 1/2 lies below 1/1 and gives fit. Without it 1/2 and 5/1 stand, but 2/3, where
// neither term is 1, and the negative ratio still give fit.
TEST(PreviewGeometryZoomTest, RequestsOutsideTheTableBecomeTableEntriesOrFit)
{
    // 1000 x 800 in 400 x 400: fit is 1/3.
    const struct {
        int32_t n, d;
        bool table;
        const char* expected;
    } cases[] = {
        {2, 3, true, "1/3"}, {2, 3, false, "1/3"}, {0, 0, true, "1/3"},  {1, 2, true, "1/3"},   {1, 2, false, "1/2"},
        {2, 1, true, "1/1"}, {5, 1, true, "3/1"},  {5, 1, false, "5/1"}, {-1, 1, false, "1/3"},
    };
    for (const auto& c : cases) {
        PreviewGeometry g = MakeGeometry(1000, 800, {0, 0, 1000, 800}, 400, 400);
        if (!c.table)
            g.SetZoomTable({});
        g.SetZoom(c.n, c.d, 1.0);
        EXPECT_EQ(Str(g.GetZoom()), c.expected) << c.n << "/" << c.d << (c.table ? " with table" : "");
    }
    // With no image there is nothing to fit: the request for 3/1 is dropped, the visible area is
    // empty and the fit scale is 1.
    PreviewGeometry none;
    none.SetClientSize(400, 400);
    none.SetZoom(3, 1, 1.0);
    EXPECT_EQ(Str(none.GetZoom()), "1/1") << "without image";
    EXPECT_EQ(Str(none.GetVisibleRect()), "0,0 0x0");
    EXPECT_EQ(none.FitScale(), 1);
}

TEST(PreviewGeometryZoomTest, StepsThroughTheDialogTable)
{
    PreviewGeometry g = MakeGeometry(4000, 3000, {0, 0, 4000, 3000}, 400, 400);
    g.ZoomToFit();
    // 4000 / 400 = 10 and 3000 / 400 = 7.5, so the width decides the fit.
    EXPECT_EQ(Str(g.GetZoom()), "1/10");
    const struct {
        bool in;
        const char* zoom;
        int32_t mode;
    } steps[] = {{true, "1/1", 0}, {true, "3/1", 0}, {true, "3/1", 0}, {false, "1/1", 0}, {false, "1/10", 1}};
    for (const auto& s : steps) {
        // Stepping in at 3/1, the last entry, still returns true and leaves the ratio as it is.
        ASSERT_TRUE(g.ZoomStep(s.in, 1234, 567));
        EXPECT_EQ(Str(g.GetZoom()), s.zoom);
        EXPECT_EQ(g.GetZoomMode(), s.mode) << s.zoom;
        // At fit the whole image shows, so the point cannot be centred. At 1/1 and 3/1 it must end
        // up in the middle, within one image pixel.
        if (g.GetZoomMode() == 0) {
            double x, y;
            g.GetViewCentre(&x, &y);
            EXPECT_NEAR(x, 1234, 1.0) << s.zoom;
            EXPECT_NEAR(y, 567, 1.0) << s.zoom;
        }
    }
}

TEST(PreviewGeometryScrollTest, PlacesTheVisibleArea)
{
    const struct {
        const char* what;
        PreviewZoom zoom;
        double x, y;
        int32_t flags;
        const char* visible;
        // Display pixels of the first visible image pixel that are hidden at the left and top.
        IPMPoint offset;
    } cases[] = {
        {"left edge", {1, 1}, -50, -50, 0, "0,0 400x400", {0, 0}},
        {"centre", {1, 1}, 500, 400, PreviewGeometry::kCentreBoth, "300,200 400x400", {0, 0}},
        // The view begins two thirds into image pixel 433.
        {"centre at 3:1", {3, 1}, 500.5, 400.5, PreviewGeometry::kCentreBoth, "433,333 135x135", {2, 2}},
        // The right and bottom image edges end on the view's; 400 mod 3 = 1.
        {"right edge at 3:1", {3, 1}, 5000, 5000, 0, "866,666 134x134", {2, 2}},
        {"right flag",
         {1, 1},
         1000,
         800,
         PreviewGeometry::kRightEdge | PreviewGeometry::kBottomEdge,
         "600,400 400x400",
         {0, 0}},
        {"reduced", {1, 4}, 500, 400, PreviewGeometry::kCentreBoth, "0,0 1000x800", {0, 0}},
    };
    for (const auto& c : cases) {
        PreviewGeometry g = MakeGeometry(1000, 800, {0, 0, 1000, 800}, 400, 400);
        g.SetZoomTable({});
        g.SetZoom(c.zoom.numerator, c.zoom.denominator, 1.0);
        // With flags 0 the point is the left top corner; the centre flags put it in the middle:
        // 500 - 400 / 2 = 300. A position past the image is pulled back: -50 becomes 0, and 5000
        // at 3:1 becomes display column 3000 - 400 = 2600, which is image pixel 866 with 2 of its
        // 3 columns hidden.
        g.ScrollTo(c.x, c.y, c.flags);
        EXPECT_EQ(Str(g.GetVisibleRect()), c.visible) << c.what;
        EXPECT_EQ(g.GetDisplayOffset().x, c.offset.x) << c.what;
        EXPECT_EQ(g.GetDisplayOffset().y, c.offset.y) << c.what;
        const IPMRect& v = g.GetView(0);
        const IPMRect& vis = g.GetVisibleRect();
        // At 3:1 this is (1000 - 866) * 3 - 2 = 400, the full view width, so no gap and no cut
        // pixel is left at the right.
        if (vis.x + vis.w == 1000) {
            EXPECT_EQ(g.ImageToDisplay({1000, 0}).x, v.x + v.w) << c.what << ": right edge on the view's";
        }
    }
}

TEST(PreviewGeometryScrollTest, CentresAFilterRectangleSmallerThanTheView)
{
    PreviewGeometry g = MakeGeometry(300, 200, {20, 10, 200, 100}, 400, 400);
    g.SetZoom(1, 1, 1.0);
    g.ScrollTo(120, 60, PreviewGeometry::kCentreBoth);
    EXPECT_EQ(Str(g.GetVisibleRect()), "20,10 200x100");
    EXPECT_EQ(g.GetDisplayOffset().x, 0);
    EXPECT_EQ(g.GetDisplayOffset().y, 0);
    // The view shrinks to the filter rectangle and is centred: (400 - 200) / 2 = 100 and (400 -
    // 100) / 2 = 150.
    EXPECT_EQ(Str(g.GetView(0)), "100,150 200x100");
    // 2 is inside the view, 1 is the control beside it and 0 is outside: x = 400 is one past the
    // last client pixel.
    EXPECT_EQ(g.HitTest({100, 150}, 0, 0), 2);
    EXPECT_EQ(g.HitTest({99, 150}, 0, 0), 1);
    EXPECT_EQ(g.HitTest({400, 10}, 0, 0), 0);
}

TEST(PreviewGeometryMappingTest, FloorsLeftOfTheVisibleAreaAndReadsBack)
{
    PreviewGeometry g = MakeGeometry(1000, 800, {0, 0, 1000, 800}, 400, 400);
    g.SetZoomTable({});
    g.SetZoom(1, 4, 1.0);
    g.ScrollTo(0, 0, 0);
    const IPMRect v = g.GetView(0);  // 250 x 200 centred
    EXPECT_EQ(Str(v), "75,100 250x200");
    // The division must round down, not toward zero: -1 / 4 gives -1, hence 75 - 1 = 74. Rounding
    // toward zero would put pixels left of the image onto its first column.
    const struct {
        IPMPoint image, display;
    } cases[] = {{{0, 0}, {75, 100}}, {{3, 7}, {75, 101}}, {{-1, -4}, {74, 99}}, {{-5, 999}, {73, 349}}};
    for (const auto& c : cases) {
        const IPMPoint d = g.ImageToDisplay(c.image);
        EXPECT_EQ(d.x, c.display.x) << c.image.x;
        EXPECT_EQ(d.y, c.display.y) << c.image.y;
    }
    // The way back gives the first image pixel of a group of four: (76 - 75) * 4 = 4 and (102 -
    // 100) * 4 = 8.
    const IPMPoint back = g.DisplayToImage({76, 102});
    EXPECT_EQ(back.x, 4);
    EXPECT_EQ(back.y, 8);
    // The far edge rounds up: 4 + 6 = 10 is 2.5 display pixels, taken as 3; less the start at 1
    // that leaves a width of 2.
    EXPECT_EQ(Str(g.ImageRectToDisplay({4, 8, 6, 4})), "76,102 2x1");
}

TEST(PreviewGeometryViewModeTest, TwoViewsHalveTheDisplayAndKeepTheCentre)
{
    PreviewGeometry g = MakeGeometry(1000, 800, {0, 0, 1000, 800}, 800, 400, true);
    g.SetZoom(1, 1, 1.0);
    g.ScrollTo(500, 400, PreviewGeometry::kCentreBoth);
    EXPECT_EQ(g.GetDisplayWidth(), 800);
    EXPECT_EQ(g.GetOrientation(), PreviewGeometry::kStacked) << "wider than high";

    PreviewGeometry::ViewModeChange change = g.SetViewMode(2);
    EXPECT_TRUE(change.relayout);
    EXPECT_TRUE(change.repaintAll);
    // 25 pixels separate the views. 800 - 25 = 775 is odd, so each gets 387 and one column stays
    // unused, which makes the view area 799 wide.
    EXPECT_EQ(g.GetDisplayWidth(), (800 - 25) / 2);
    EXPECT_EQ(g.GetDisplayHeight(), 400);
    EXPECT_EQ(Str(g.GetView(0)), "0,0 387x400");
    EXPECT_EQ(Str(g.GetView(1)), "412,0 387x400");
    EXPECT_EQ(Str(g.ViewArea()), "0,0 799x400");
    double x, y;
    g.GetViewCentre(&x, &y);
    EXPECT_NEAR(x, 500, 1.0);
    EXPECT_NEAR(y, 400, 1.0);

    change = g.SetViewMode(1);
    EXPECT_EQ(g.GetDisplayWidth(), 800);
    g.GetViewCentre(&x, &y);
    EXPECT_NEAR(x, 500, 1.0);
    EXPECT_FALSE(g.SetViewMode(1).changed);

    // Mode 4 takes the stored orientation; the toggle flips it.
    g.SetViewMode(4);
    EXPECT_EQ(g.GetDisplayWidth(), 800);
    EXPECT_EQ(g.GetDisplayHeight(), (400 - 25) / 2);
    EXPECT_EQ(g.GetView(1).y, g.GetView(0).y + g.GetView(0).h + 25);
    // The toggle keeps mode 4 and swaps the direction, so now the width is halved instead of the
    // height.
    g.ToggleOrientation();
    EXPECT_EQ(g.GetViewMode(), 4);
    EXPECT_EQ(g.GetOrientation(), PreviewGeometry::kSideBySide);
    EXPECT_EQ(g.GetDisplayWidth(), (800 - 25) / 2);
    const IPMPoint icon = g.TogglePosition(13, 13);
    EXPECT_EQ(g.HitTest({icon.x + 1, icon.y + 1}, 13, 13), 6);

    // A split view is one view; leaving it repaints everything.
    g.SetViewMode(5);
    EXPECT_TRUE(g.IsSplit());
    EXPECT_EQ(g.GetDisplayWidth(), 800);
    // Both modes use the full 800 pixels, so no new layout is needed, but a full repaint is.
    change = g.SetViewMode(1);
    EXPECT_TRUE(change.repaintAll);
    EXPECT_FALSE(change.relayout);
}

TEST(PreviewGeometryViewModeTest, FitFollowsTheHalvedDisplay)
{
    PreviewGeometry g = MakeGeometry(1000, 800, {0, 0, 1000, 800}, 800, 400, true);
    g.SetCaptions(true, true);
    g.ZoomToFit();
    // The captions take 14 pixels of height. 800 / 386 is just over 2 and rounds up to 3, which
    // gives 1/3.
    EXPECT_EQ(g.GetDisplayHeight(), 400 - 14);
    EXPECT_EQ(Str(g.GetZoom()), "1/3");
    EXPECT_EQ(g.GetView(0).y, -7 + (400 - g.GetView(0).h) / 2) << "caption shift";
    g.SetViewMode(2);
    EXPECT_EQ(Str(g.GetZoom()), "1/3");
    g.SetViewMode(3);
    EXPECT_EQ(g.GetDisplayHeight(), (400 - 14 - 25) / 2);
    // 800 / 180 is about 4.4 and rounds up to 5. The mode change works the fit out again without
    // another call of ZoomToFit.
    EXPECT_EQ(Str(g.GetZoom()), "1/5");
}

// Cells of a grid as "col,row x,y wxh".
std::vector<std::string> Cells(const std::vector<PreviewGridCell>& cells)
{
    std::vector<std::string> out;
    for (const auto& c : cells)
        out.push_back(std::to_string(c.column) + "," + std::to_string(c.row) + " " + Str(c.rect));
    return out;
}

// The grid starts at the filter rectangle's corner, not the image's. 1000 = 3 * 256 + 232 and 600
// = 2 * 256 + 88, so the last column is 232 wide and the last row 88 high. Cells come row by row,
// and the comparison relies on that order.
TEST(PreviewGeometryGridTest, BlocksEndAtTheFilterEdge)
{
    const IPMRect filter{10, 20, 1000, 600};
    const struct {
        const char* what;
        int32_t scale;
        IPMRect area;
        std::vector<std::string> cells;
    } cases[] = {
        {"1:1 all",
         1,
         filter,
         {"0,0 10,20 256x256", "1,0 266,20 256x256", "2,0 522,20 256x256", "3,0 778,20 232x256", "0,1 10,276 256x256",
          "1,1 266,276 256x256", "2,1 522,276 256x256", "3,1 778,276 232x256", "0,2 10,532 256x88",
          "1,2 266,532 256x88", "2,2 522,532 256x88", "3,2 778,532 232x88"}},
        {"1:1 inside one block", 1, {300, 300, 100, 100}, {"1,1 266,276 256x256"}},
        {"1:2", 2, filter, {"0,0 10,20 512x512", "1,0 522,20 488x512", "0,1 10,532 512x88", "1,1 522,532 488x88"}},
        {"1:3", 3, filter, {"0,0 10,20 768x600", "1,0 778,20 232x600"}},
        {"1:8 one block", 8, filter, {"0,0 10,20 1000x600"}},
    };
    for (const auto& c : cases) {
        PreviewGeometry g = MakeGeometry(1100, 700, filter, 400, 400);
        const int32_t edge = c.scale * PreviewGeometry::kBlockPixels;
        EXPECT_EQ(Cells(g.GridCells(c.area, edge, edge, c.scale, c.scale)), c.cells) << c.what;
        for (const auto& cell : g.GridCells(c.area, edge, edge, c.scale, c.scale))
            EXPECT_TRUE(g.OccupiesCell(cell.rect, c.area, edge, edge, c.scale, c.scale)) << c.what;
    }
}

// Cell 1,1 spans x 266 to 522. A buffer from 260 that is 262 wide reaches 522 and covers it; one
// 200 wide stops at 466. In a grid of 512 the columns start at 10 and 522, so the same buffer
// fills no cell there. An area from x = 600 begins in column 2, past this cell.
TEST(PreviewGeometryGridTest, ABufferOccupiesOnlyACellItCovers)
{
    PreviewGeometry g = MakeGeometry(1100, 700, {10, 20, 1000, 600}, 400, 400);
    const IPMRect all{10, 20, 1000, 600};
    EXPECT_TRUE(g.OccupiesCell({266, 276, 256, 256}, all, 256, 256, 1, 1));
    EXPECT_TRUE(g.OccupiesCell({260, 270, 262, 262}, all, 256, 256, 1, 1)) << "a margin more";
    EXPECT_FALSE(g.OccupiesCell({266, 276, 200, 256}, all, 256, 256, 1, 1)) << "short of the cell's end";
    EXPECT_FALSE(g.OccupiesCell({266, 276, 256, 256}, all, 512, 512, 2, 2)) << "a cell of another grid";
    EXPECT_FALSE(g.OccupiesCell({266, 276, 256, 256}, {600, 20, 400, 600}, 256, 256, 1, 1)) << "out of range";
}

TEST(PreviewGeometryGridTest, LaysOutAFilterRectangleWiderThan65535)
{
    const IPMRect filter{3, 0, 70000, 300};
    PreviewGeometry g = MakeGeometry(70010, 300, filter, 400, 300);
    g.SetZoom(3, 1, 1.0);
    g.ScrollTo(70003, 0, PreviewGeometry::kRightEdge);
    // The filter ends at 70003, so the view starts at display column 70003 * 3 - 400 = 209609,
    // which is image pixel 69869 with 2 columns hidden.
    EXPECT_EQ(Str(g.GetVisibleRect()), "69869,0 134x100");
    const auto cells = g.GridCells(g.GetVisibleRect(), 256, 256, 1, 1);
    EXPECT_EQ(Cells(cells), (std::vector<std::string>{"272,0 69635,0 256x256", "273,0 69891,0 112x256"}));
    // One block is added around the visible area and then cut to the filter rectangle: 69869 - 256
    // = 69613, and the right side stays at 70003.
    EXPECT_EQ(Str(g.GrownVisibleArea(256, 256)), "69613,0 390x300");
    // Two tiles across the narrow last cell at 3:1, the second ending at the filter edge.
    const auto tiles = PreviewGeometry::SplitCell(cells[1].rect, 3, 256, 256);
    ASSERT_EQ(tiles.size(), 6u);
    EXPECT_EQ(Str(tiles[0]), "69891,0 56x85");
    EXPECT_EQ(Str(tiles[5]), "69947,170 56x86");
    EXPECT_EQ(tiles[5].x + tiles[5].w, filter.x + filter.w);
    EXPECT_EQ(g.ImageToDisplay({69891, 0}).x - g.GetView(0).x, (69891 - 69869) * 3 - g.GetDisplayOffset().x);
}

// The tile count is the cell size times n over 256, rounded up: 256 * 3 gives three columns and
// 100 * 3 = 300 gives two rows. Cuts fall at 85, 170 and 256, so the last tile takes the odd pixel
// and the tiles leave no gap.
TEST(PreviewGeometryGridTest, CellsSplitIntoTilesOfAbout256DisplayPixels)
{
    const struct {
        IPMRect cell;
        int32_t n, edge;
        std::vector<std::string> tiles;
    } cases[] = {
        {{266, 276, 256, 256}, 1, 256, {"266,276 256x256"}},
        {{266, 276, 256, 100},
         3,
         256,
         {"266,276 85x50", "351,276 85x50", "436,276 86x50",  //
          "266,326 85x50", "351,326 85x50", "436,326 86x50"}},
        {{10, 20, 512, 512}, 1, 512, {"10,20 512x512"}},
        {{778, 20, 40, 30}, 3, 256, {"778,20 40x30"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        for (const IPMRect& t : PreviewGeometry::SplitCell(c.cell, c.n, c.edge, c.edge))
            got.push_back(Str(t));
        EXPECT_EQ(got, c.tiles) << Str(c.cell) << " at " << c.n;
    }
}

}  // namespace

}  // namespace fxsuite
