/*
 * Checks the tab art by decoding it with the same loaders RoundEdgeControl uses, then looking at
 * sizes and single alpha values. No window is made. The pixels probed sit at corners, centres and
 * beside the arrow tips rather than covering whole pictures.
 */
#include "ui/controls/art/BitmapRoutines.h"
#include "TabArt.h"

#include <gtest/gtest.h>

namespace fxsuite {

namespace {

// Four bytes per pixel with alpha as the fourth: (9, 9) in a picture 18 wide is byte (9 x 18 + 9)
// x 4 + 3 = 687.
uint8_t AlphaOf(const BitmapImage& picture, int x, int y)
{
    return picture.GetPixels()[(static_cast<size_t>(y) * picture.GetWidth() + x) * 4 + 3];
}

TEST(TabArtTest, EveryPieceDecodesAtItsSize)
{
    // Walks the enum by number, so a piece added after kLastBottomSelected is not covered until
    // this bound moves.
    for (int p = 0; p <= static_cast<int>(RoundEdgePiece::kLastBottomSelected); ++p) {
        const auto piece = static_cast<RoundEdgePiece>(p);
        const BitmapImage picture = ReadXpm(RoundEdgeArt(piece).Lines());
        ASSERT_TRUE(picture.IsOk()) << p;
        EXPECT_EQ(picture.GetWidth(), RoundEdgePieceSize(piece).x) << p;
        EXPECT_EQ(picture.GetHeight(), RoundEdgePieceSize(piece).y) << p;
    }
    for (auto piece : {HorizontalTabPiece::kLeftEnd, HorizontalTabPiece::kRightEnd, HorizontalTabPiece::kLeftCorner,
                       HorizontalTabPiece::kRightCorner}) {
        const BitmapImage picture = ReadXpm(HorizontalTabArt(piece).Lines());
        EXPECT_EQ(picture.GetWidth(), HorizontalTabPieceSize(piece).x);
        EXPECT_EQ(picture.GetHeight(), HorizontalTabPieceSize(piece).y);
    }
    EXPECT_EQ(RoundEdgePieceSize(RoundEdgePiece::kBackground), wxSize(25, 2));
    EXPECT_EQ(RoundEdgePieceSize(RoundEdgePiece::kLastTopSelected), wxSize(17, 23));
}

TEST(TabArtTest, TabEndsAreCutAwayAtTheirOuterCorner)
{
    // The ordinary tab's ends through the alpha coding, the last tab's
    // through their masks.
    BitmapImage top, lastBottom;
    LoadAlphaBitmap(top, RoundEdgeArt(RoundEdgePiece::kTop).Lines(), 1.0);
    LoadMaskedBitmap(lastBottom, RoundEdgeArt(RoundEdgePiece::kLastBottom).Lines(),
                     RoundEdgeMaskArt(RoundEdgePiece::kLastBottom).Lines());
    EXPECT_EQ(AlphaOf(top, 0, 0), 0);
    EXPECT_EQ(AlphaOf(top, 9, 9), 255);
    EXPECT_EQ(AlphaOf(top, 17, 0), 255);  // open towards the strip
    // Row 17 is the bottom row of the 18 x 18 piece, where column 0 is the rounded corner that the
    // mask blackens.
    EXPECT_EQ(AlphaOf(lastBottom, 0, 17), 0);
    EXPECT_EQ(AlphaOf(lastBottom, 9, 9), 255);
}

TEST(TabArtTest, TwirlArrowsPointRightClosedAndDownOpen)
{
    for (bool hot : {false, true}) {
        BitmapImage closed, open;
        LoadAlphaBitmap(closed, TwirlerArrowArt(false, hot).Lines(), 1.0);
        LoadAlphaBitmap(open, TwirlerArrowArt(true, hot).Lines(), 1.0);
        ASSERT_EQ(closed.GetWidth(), 11);
        ASSERT_EQ(open.GetHeight(), 11);
        EXPECT_EQ(AlphaOf(closed, 0, 0), 0);
        // Right-pointing: the left column of the arrow is tall, the tip is at the right.
        EXPECT_EQ(AlphaOf(closed, 3, 2), 255);
        EXPECT_EQ(AlphaOf(closed, 3, 8), 255);
        // Column 7 is near the tip, where the arrow has narrowed to the rows around 5, so row 2 is
        // clear.
        EXPECT_EQ(AlphaOf(closed, 7, 2), 0);
        // Down-pointing: the top row is wide.
        EXPECT_EQ(AlphaOf(open, 2, 3), 255);
        EXPECT_EQ(AlphaOf(open, 8, 3), 255);
        EXPECT_EQ(AlphaOf(open, 2, 7), 0);
    }
}

}  // namespace

}  // namespace fxsuite
