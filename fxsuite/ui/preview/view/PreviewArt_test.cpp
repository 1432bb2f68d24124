/*
 * Checks the drawn pieces of a preview and the places of its frame by pixel and by size. Most
 * tests take the XPM text of a piece, turn it into a bitmap with Read and sample pixels with At,
 * while the frame tests compare plain rectangles and need no picture. The tests share no state, so
 * they can run in any order. Expected colours are mostly relations, such as darker or close to, so
 * a skin's exact shades may change while its shading still has to run the right way.
 */
#include "PreviewArt.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "ui/controls/art/XpmReader.h"
#include "PreviewAppearance.h"

namespace fxsuite {

namespace preview_art_test {

using namespace preview_art;

BitmapImage Read(const XpmText& art) { return ReadXpm(art.Lines()); }

std::tuple<int32_t, int32_t, int32_t, int32_t> Box(const IPMRect& r) { return {r.x, r.y, r.w, r.h}; }

// Channels of a pixel; alpha 255 for pictures without it.
std::tuple<int, int, int, int> At(const BitmapImage& image, int x, int y)
{
    // Pixels lie row by row with no padding, so the index is y * width + x, scaled by the channel
    // count. The cast to size_t makes the product wide before it can overflow an int.
    const uint8_t* p = image.GetPixels() + (size_t(y) * image.GetWidth() + x) * image.GetChannels();
    return {p[0], p[1], p[2], image.HasAlpha() ? p[3] : 255};
}

TEST(PreviewFramePlacesTest, BandPiecesSurroundTheViewsWithoutGapsOrOverlaps)
{
    // In a client of 200 x 150 these views leave at least 30 pixels left and 25 above, enough for
    // the whole frame. The band reaches 10 pixels out on each side: x 30 - 10 = 20, width 100 + 2
    // * 10 = 120.
    const IPMRect views{30, 25, 100, 60};
    const PreviewFramePlaces p = FramePlaces(views, 200, 150);
    EXPECT_EQ(Box(p.band), std::make_tuple(20, 15, 120, 80));
    // Every pixel of the band outside the views lies in exactly one band
    // piece, and none inside the views.
    for (int y = p.band.y; y < p.band.y + p.band.h; ++y) {
        for (int x = p.band.x; x < p.band.x + p.band.w; ++x) {
            // Counting instead of setting a flag tells the two faults apart: 0 outside the views
            // is a gap, 2 or more is an overlap.
            int covered = 0;
            for (int i = 0; i < 4; ++i) {
                for (const IPMRect& r : {p.corners[i], p.edges[i]})
                    covered += x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
            }
            const bool inViews = x >= views.x && y >= views.y && x < views.x + views.w && y < views.y + views.h;
            ASSERT_EQ(covered, inViews ? 0 : 1) << x << "," << y;
        }
    }
    // The pieces beyond ring the band the same way.
    for (int y = p.band.y - kFrameBeyond; y < p.band.y + p.band.h + kFrameBeyond; ++y) {
        for (int x = p.band.x - kFrameBeyond; x < p.band.x + p.band.w + kFrameBeyond; ++x) {
            int covered = 0;
            // Indexes 0 to 3 are the band's own corners and edges, 4 to 7 the ones beyond it,
            // which have to leave the whole band free, views included.
            for (int i = 4; i < 8; ++i) {
                for (const IPMRect& r : {p.corners[i], p.edges[i]})
                    covered += x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
            }
            const bool inBand = x >= p.band.x && y >= p.band.y && x < p.band.x + p.band.w && y < p.band.y + p.band.h;
            ASSERT_EQ(covered, inBand ? 0 : 1) << x << "," << y;
        }
    }
}

TEST(PreviewFramePlacesTest, FewerThanTwentyPixelsOnAnySideKeepTheFrameToTheBand)
{
    // Each clipped case but the full one is a single pixel short on one side. In the right case
    // the views end at 20 + 161 = 181, which leaves 200 - 181 = 19.
    const struct {
        IPMRect views;
        bool clipped;
    } cases[] = {
        {{20, 20, 160, 110}, false},  // exactly 20 all round
        {{19, 20, 161, 110}, true},   // left
        {{20, 19, 160, 111}, true},   // top
        {{20, 20, 161, 110}, true},   // right
        {{20, 20, 160, 111}, true},   // bottom
        {{0, 0, 200, 150}, true},     // views fill the client
        {{60, 40, 80, 70}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FramePlaces(c.views, 200, 150).clipToBand, c.clipped)
            << c.views.x << "," << c.views.y << " " << c.views.w << "x" << c.views.h;
}

TEST(PreviewArtTest, FrameEdgesAreStripsAtLeastABandDeepDarkeningTowardTheViews)
{
    for (int32_t skin : {0, 1, 2}) {
        // Even edges run along the top or bottom and are one pixel wide, odd ones run along a side
        // and are one pixel high. Their other dimension is the depth, which must cover the 10
        // pixels of the band.
        for (int32_t edge = 0; edge < 8; ++edge) {
            const BitmapImage image = Read(FrameEdge(skin, edge));
            ASSERT_TRUE(image.IsOk()) << skin << " " << edge;
            const bool across = edge % 2 == 0;
            EXPECT_EQ(across ? image.GetWidth() : image.GetHeight(), 1) << edge;
            EXPECT_GE(across ? image.GetHeight() : image.GetWidth(), 10) << edge;
        }
        // Band lines next to the views are darker than those at its rim,
        // on each side: top's last row, bottom's first, left's last column.
        const struct {
            // Coordinates count from the top-left of the strip, so the end near the views is 9 for
            // top and left (edges 0 and 3) but 0 for right and bottom (edges 1 and 2).
            int32_t edge;
            int nearX, nearY, rimX, rimY;
        } sides[] = {{0, 0, 9, 0, 0}, {1, 0, 0, 9, 0}, {2, 0, 0, 0, 9}, {3, 9, 0, 0, 0}};
        for (const auto& s : sides) {
            const BitmapImage image = Read(FrameEdge(skin, s.edge));
            // Red alone stands for brightness here.
            EXPECT_LT(std::get<0>(At(image, s.nearX, s.nearY)), std::get<0>(At(image, s.rimX, s.rimY)))
                << skin << " " << s.edge;
        }
        // The outermost line beyond the band is the skin's background.
        const PreviewRgb bg = PreviewSkinFor(skin).background;
        // Edge 4 is the top piece beyond the band, so its row 0 is the one farthest from the
        // views.
        const BitmapImage beyondTop = Read(FrameEdge(skin, 4));
        EXPECT_EQ(At(beyondTop, 0, 0), std::make_tuple(int(bg.r), int(bg.g), int(bg.b), 255)) << skin;
    }
    // Skins differ.
    EXPECT_NE(At(Read(FrameEdge(0, 0)), 0, 5), At(Read(FrameEdge(2, 0)), 0, 5));
}

TEST(PreviewArtTest, GrooveAndCapsSpanTheGapAndMeetTheGradient)
{
    // With 25 pixels across the gap the indexes run from 0 to 24 and 12 is the exact middle, which
    // the samples below rely on.
    const int32_t gap = 25;
    for (bool stacked : {false, true}) {
        const BitmapImage gradient = Read(GapGradient(1, stacked));
        EXPECT_EQ(gradient.GetWidth(), stacked ? 1 : gap);
        EXPECT_EQ(gradient.GetHeight(), stacked ? gap : 1);
        // Darkest in the middle, lighter at the sides.
        auto g = [&](int i) { return std::get<0>(At(gradient, stacked ? 0 : i, stacked ? i : 0)); };
        EXPECT_LT(g(12), g(0));
        EXPECT_LT(g(12), g(24));
        EXPECT_EQ(g(0), g(24));
        // Caps 0 and 1 close the groove between views side by side, 2 and 3 the one between
        // stacked views. A stacked cap is turned, so its length runs along x.
        for (int32_t cap : {stacked ? 2 : 0, stacked ? 3 : 1}) {
            const BitmapImage c = Read(GapCap(1, cap));
            EXPECT_EQ(c.GetWidth(), stacked ? kCapLength : gap) << cap;
            EXPECT_EQ(c.GetHeight(), stacked ? gap : kCapLength) << cap;
            // The end touching the groove is close to its colours, the far end to the background.
            const bool first = cap % 2 == 0;
            const int nearEnd = first ? kCapLength - 1 : 0, farEnd = first ? 0 : kCapLength - 1;
            const int mid = std::get<0>(At(c, stacked ? nearEnd : 12, stacked ? 12 : nearEnd));
            const int far = std::get<0>(At(c, stacked ? farEnd : 12, stacked ? 12 : farEnd));
            // A difference of up to 3 is allowed, so the cap need not repeat the groove's middle
            // colour exactly.
            EXPECT_LE(std::abs(mid - g(12)), 3) << cap;
            EXPECT_GT(far, mid) << cap;
        }
    }
}

TEST(PreviewArtTest, EveryCursorHasItsHotSpotOnAVisiblePixel)
{
    const struct {
        int32_t shape;
        IPMPoint hot;
    } cases[] = {{1, {5, 6}}, {2, {3, 2}}, {3, {7, 7}}, {4, {7, 7}},
                 {5, {5, 5}}, {6, {5, 5}}, {9, {7, 6}}, {10, {6, 7}}};
    std::set<std::string> pictures;
    for (const auto& c : cases) {
        EXPECT_EQ(CursorHotSpot(c.shape).x, c.hot.x) << c.shape;
        EXPECT_EQ(CursorHotSpot(c.shape).y, c.hot.y) << c.shape;
        const XpmText text = CursorShape(c.shape);
        const BitmapImage image = Read(text);
        // ASSERT leaves the test here, because the lines below read pixels that a failed picture
        // may not have.
        ASSERT_TRUE(image.IsOk()) << c.shape;
        EXPECT_EQ(image.GetWidth(), 16);
        EXPECT_EQ(image.GetHeight(), 16);
        // At answers 255 for a picture without alpha, so without this check the hot spot would
        // pass as opaque whatever was drawn.
        ASSERT_TRUE(image.HasAlpha()) << "transparent around the shape";
        EXPECT_EQ(std::get<3>(At(image, c.hot.x, c.hot.y)), 255) << c.shape;
        EXPECT_EQ(std::get<3>(At(image, 15, 0)), 0) << c.shape;
        // The same name goes in for every shape, so a difference between the texts comes from the
        // pictures.
        pictures.insert(text.Source("cursor"));
    }
    // The set drops duplicates, so two shapes with the same picture would make it smaller than the
    // case list.
    EXPECT_EQ(pictures.size(), std::size(cases)) << "each shape its own picture";
}

TEST(PreviewArtTest, HandlesLabelAndBusyPiecesHaveTheirSizes)
{
    // Pieces that are 1 or 3 pixels in one direction have their fixed size in the other, such as 3
    // x kBand and the turned kBand x 3.
    const struct {
        XpmText art;
        int w, h;
    } cases[] = {
        {SeparatorPiece(0, 0), 17, 20},
        {SeparatorPiece(2, 1), 17, 20},
        {SeparatorPiece(1, 2), 3, kBand},
        {SeparatorPiece(1, 5), kBand, 3},
        {EndHandle(0), 11, 7},
        {EndHandle(3), 7, 11},
        {ToggleIcon(0, true), 16, 16},
        {ZoomLabelCap(), 6, kLabelHeight},
        {ZoomLabelSlice(), 1, kLabelHeight},
        {BusyPart(0), kBusyEnd, kBusyHeight},
        {BusyPart(1), 1, kBusyHeight},
        {BusyPart(2), kBusyEnd, kBusyHeight},
    };
    for (const auto& c : cases) {
        const BitmapImage image = Read(c.art);
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetWidth(), c.w) << c.art.Source("piece");
        EXPECT_EQ(image.GetHeight(), c.h) << c.art.Source("piece");
    }
    // Hovered pieces differ from their normal forms.
    EXPECT_NE(SeparatorPiece(0, 0).Source("a"), SeparatorPiece(0, 1).Source("a"));
    // Comparing the source text catches a change in colours as well as in shape, without decoding
    // the pictures.
    EXPECT_NE(EndHandle(0).Source("a"), EndHandle(1).Source("a"));
    EXPECT_NE(ToggleIcon(2, false).Source("a"), ToggleIcon(2, true).Source("a"));
}

}  // namespace preview_art_test

}  // namespace fxsuite
