/*
 * Pins the header geometry and frame sizes to exact numbers, so a change to an offset or a shade
 * list shows up here. Most geometry cases use a header of 240 by 21. Frame pieces are read back
 * through ReadXpm, which also checks that the generated text parses as a picture.
 */
#include "FoldPanelLayout.h"
#include "ui/controls/art/XpmReader.h"

#include <gtest/gtest.h>

namespace fxsuite {

TEST(FoldPanelLayoutTest, ACollapsibleDarkHeaderOfHeight21PlacesItsArrowPoints)
{
    const FoldHeaderParts parts = LayOutFoldHeader(0, wxSize(240, 21), true, false, false);
    // The odd height matters: (21 - 8) / 2 rounds down to 6.
    EXPECT_EQ(parts.arrow, wxRect(4, 6, 9, 9));
    const std::array<wxPoint, 3> closed{wxPoint(8, 6), wxPoint(12, 10), wxPoint(8, 14)};
    const std::array<wxPoint, 3> open{wxPoint(4, 10), wxPoint(12, 10), wxPoint(8, 14)};
    EXPECT_EQ(FoldArrowPoints(parts.arrow, false), closed);
    EXPECT_EQ(FoldArrowPoints(parts.arrow, true), open);
}

TEST(FoldPanelLayoutTest, HeaderPartsByKindAndOptions)
{
    struct Case {
        int kind;
        bool collapsible, effect, reset;
        wxRect arrow, effectRect, resetRect;
    };
    const wxRect none(-1, -1, -1, -1);
    // The effect rectangle stays at x = 20 whatever the width, while the reset button follows the
    // right end: 240 - 22 = 218.
    const Case cases[] = {
        {0, false, false, false, wxRect(4, 6, 1, 9), none, none},  // not collapsible: one pixel wide
        {0, true, true, true, wxRect(4, 6, 9, 9), wxRect(20, 4, 14, 14), wxRect(218, 4, 14, 14)},
        {1, true, false, true, wxRect(0, 0, 11, 13), none, wxRect(218, 4, 14, 14)},
        {2, true, false, false, wxRect(4, 6, 9, 9), none, none},     // warm light: the dark arrow
        {7, false, false, false, wxRect(0, 0, 11, 13), none, none},  // unknown kinds are light
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const FoldHeaderParts parts = LayOutFoldHeader(c.kind, wxSize(240, 21), c.collapsible, c.effect, c.reset);
        EXPECT_EQ(parts.arrow, c.arrow);
        EXPECT_EQ(parts.effect, c.effectRect);
        EXPECT_EQ(parts.reset, c.resetRect);
        // The negative width makes even the rectangle's own corner miss, so hit tests need no
        // separate check for an absent part.
        EXPECT_FALSE(wxRect(-1, -1, -1, -1).Contains(wxPoint(-1, -1)));
    }
}

TEST(FoldPanelLayoutTest, FramePiecesBySizeForTheDarkAndTheWarmKinds)
{
    struct Case {
        FoldFramePiece piece;
        wxSize dark, warm;
    };
    // A corner is as wide as its side's shade list and as high as its top or bottom list: dark
    // top-left is 4 left shades by 5 top shades. Adding a shade to one list therefore changes an
    // edge and two corners here.
    const Case cases[] = {
        {FoldFramePiece::kTopLeft, {4, 5}, {7, 8}},    {FoldFramePiece::kTopRight, {5, 5}, {5, 8}},
        {FoldFramePiece::kBottomLeft, {4, 1}, {7, 2}}, {FoldFramePiece::kBottomRight, {5, 1}, {5, 2}},
        {FoldFramePiece::kTop, {1, 5}, {1, 8}},        {FoldFramePiece::kLeft, {4, 1}, {7, 1}},
        {FoldFramePiece::kRight, {5, 1}, {5, 1}},      {FoldFramePiece::kBottom, {1, 1}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.piece));
        const BitmapImage dark = ReadXpm(FoldFrameArt(c.piece, 0).Lines());
        const BitmapImage warm = ReadXpm(FoldFrameArt(c.piece, 2).Lines());
        EXPECT_EQ(wxSize(dark.GetWidth(), dark.GetHeight()), c.dark);
        EXPECT_EQ(wxSize(warm.GetWidth(), warm.GetHeight()), c.warm);
    }
    EXPECT_EQ(FoldPanelKind(2), 2);
    EXPECT_EQ(FoldPanelKind(3), 1);
}

TEST(FoldPanelLayoutTest, TitleMovesRightOfTheEffectToggle)
{
    const wxRect arrow(4, 6, 9, 9);
    // x is 4 + 9 + 11 / 2 - 1 = 17 and y is (21 - 11) / 2 = 5; the toggle adds 23 and 1.
    EXPECT_EQ(FoldTitlePosition(arrow, wxSize(60, 11), 21, false), wxPoint(17, 5));
    EXPECT_EQ(FoldTitlePosition(arrow, wxSize(60, 11), 21, true), wxPoint(40, 6));
}

}  // namespace fxsuite
