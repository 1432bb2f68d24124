/*
 * Checks the picture table against the artwork drawn from it, using no toolkit objects. The first
 * tests pin down the table itself: order, unique names, sizes and state maps. The others draw
 * pictures as XPM text, read them back as pixels and compare these with what the layout or the
 * controls need. StartupPictures indexes its entries by role in table order, so a table out of
 * order would give controls the wrong skins.
 */
#include "StartupPictureTable.h"

#include "BitmapRoutines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace fxsuite {

namespace {

using R = StartupPicture;

// Expands the layout's widths, kept per distinct picture, to one width per state by looking up
// each stateMap entry. Widths {4, 4, 7, 4} with the map {0, 1, 2, 2, 3} give {4, 4, 7, 7, 4}. A
// map entry must be a valid index into widths.
std::vector<int> WidthsByState(R role)
{
    const StartupPictureLayout& layout = LayoutOf(role);
    std::vector<int> widths;
    for (int d : layout.stateMap)
        widths.push_back(layout.widths[static_cast<size_t>(d)]);
    return widths;
}

TEST(StartupPictureTableTest, EveryRoleHasOneEntryInOrder)
{
    const auto& layouts = StartupPictureLayouts();
    // kCount also covers the roles without a name of their own, such as the 13 between
    // kTextual0Left and kTextual4Right. A wrong size ends the test before positions are compared.
    ASSERT_EQ(layouts.size(), static_cast<size_t>(R::kCount));
    std::set<std::string> names;
    for (size_t i = 0; i < layouts.size(); ++i) {
        EXPECT_EQ(static_cast<size_t>(layouts[i].role), i);
        // insert gives false in second when the name is already in the set, so a duplicate shows
        // at its second use.
        EXPECT_TRUE(names.insert(layouts[i].name).second) << layouts[i].name;
    }
}

// Sizes and state arrangements the controls rely on.
TEST(StartupPictureTableTest, SizesAndStatesFollowTheTable)
{
    struct Case {
        R role;
        int height;
        // One width per state, unlike the layout's own list, so a picture shared by two states has
        // its width here twice.
        std::vector<int> widths;
        std::vector<int> stateMap;
    };
    const std::vector<Case> cases = {
        {R::kBigIconicSmallLeft, 19, std::vector<int>(10, 3), {0, 1, 2, 3, 4, 0, 1, 2, 3, 4}},
        {R::kBigIconicLargeLeft, 27, {4, 4, 7, 7, 4, 4, 4, 7, 7, 4}, {0, 1, 2, 3, 4, 0, 1, 2, 3, 4}},
        {R::kBigIconicLargeRight, 27, {3, 4, 4, 4, 4, 3, 4, 4, 4, 4}, {0, 1, 2, 3, 4, 0, 1, 2, 3, 4}},
        {TextualPicture(0, SkinPiece::kLeft), 18, {4, 4, 5, 5, 4, 4, 4, 5, 5, 4}, {0, 1, 2, 3, 4, 0, 1, 2, 3, 4}},
        {TextualPicture(1, SkinPiece::kLeft), 27, {4, 4, 7, 7, 4, 4, 4, 7, 7, 4}, {0, 1, 2, 2, 3, 0, 1, 2, 2, 3}},
        {TextualPicture(2, SkinPiece::kRight), 18, std::vector<int>(10, 4), {0, 1, 2, 2, 3, 0, 1, 2, 2, 3}},
        {TextualPicture(3, SkinPiece::kRight), 27, std::vector<int>(10, 5), {0, 1, 2, 2, 3, 0, 1, 2, 2, 3}},
        {TextualPicture(4, SkinPiece::kLeft), 21, {3, 3, 4, 4, 3, 4, 4, 5, 5, 3}, {0, 1, 2, 2, 3, 4, 5, 6, 6, 7}},
        {TextualPicture(4, SkinPiece::kMiddle), 21, std::vector<int>(10, 1), {0, 1, 2, 2, 3, 4, 5, 6, 6, 7}},
        {R::kTitleBarTile, 15, {15}, {0}},
        {R::kToolBarBackground, 18, std::vector<int>(10, 24), {0, 1, 2, 3, 0, 0, 1, 2, 3, 0}},
        {R::kTabFirstLeftCap, 19, {4, 4, 5, 6}, {0, 1, 2, 3}},
        {R::kTabInnerLeftEdge, 19, {2, 2, 4, 4}, {0, 1, 2, 3}},
        {R::kTabLastRightCap, 19, {5, 4, 4, 4}, {0, 1, 2, 3}},
        {R::kRadioMiddle, 18, {27, 27, 27, 27}, {0, 1, 2, 3}},
        {R::kNotebookTopLeft, 8, {7}, {0}},
        {R::kNotebookLeftBand, 1, {7}, {0}},
        {R::kFoldArrowOpen, 13, {11}, {0}},
        {R::kScrollDarkTrackBottom, 14, {18}, {0}},
        {R::kScrollDarkThumbTop, 6, {12}, {0}},
        {R::kScrollSPDown, 11, {14, 14, 14, 14}, {0, 1, 2, 3}},
        {R::kScrollSPGrip, 11, {11, 11, 11}, {0, 1, 2}},
        {FramePicture(0, FramePiece::kTopLeft), 30, {13}, {0}},
        {FramePicture(1, FramePiece::kTopRight), 26, {12}, {0}},
        {FramePicture(2, FramePiece::kTopRight), 16, {6}, {0}},
        {FramePicture(3, FramePiece::kLeft), 1, {2}, {0}},
        {R::kShapeRightLarge, 11, {11}, {0}},
        {R::kShapeLeftSmall, 6, {6}, {0}},
    };
    for (const Case& c : cases) {
        const StartupPictureLayout& layout = LayoutOf(c.role);
        EXPECT_EQ(layout.height, c.height) << layout.name;
        EXPECT_EQ(WidthsByState(c.role), c.widths) << layout.name;
        EXPECT_EQ(layout.stateMap, c.stateMap) << layout.name;
    }
}

// The settings dialog and the message box write their title in (53, 53, 53)
// on the kind-1 title bar: every row of the bar must leave it readable
// (a contrast ratio of at least 4.5, as for body text).
TEST(StartupPictureTableTest, TheKindOneTitleBarKeepsItsDarkTitleReadable)
{
    // Relative luminance of an sRGB colour, from 0 for black to 1 for white. The title's grey
    // gives about 0.036, so a row passes from about 0.335 upwards, which for a neutral grey means
    // a level of 157 or more.
    const auto luminance = [](const uint8_t* rgb) {
        double sum = 0;
        for (int c = 0; c < 3; ++c) {
            const double v = rgb[c] / 255.0;
            const double linear = v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            sum += linear * (c == 0 ? 0.2126 : c == 1 ? 0.7152 : 0.0722);
        }
        return sum;
    };
    const uint8_t title[3] = {53, 53, 53};
    const XpmText text = DrawStartupPicture(FramePicture(1, FramePiece::kTitle), 0);
    const BitmapImage strip = ReadXpm(text.Lines());
    ASSERT_TRUE(strip.IsOk());
    // The top row is the outline; the title sits on the rows below it.
    for (int y = 1; y < strip.GetHeight(); ++y) {
        const double bar = luminance(strip.GetPixels() + size_t(y) * strip.GetWidth() * 3);
        // The bar is the numerator, so it has to be the lighter of the two; a bar darker than the
        // title gives a ratio below 1 and fails.
        EXPECT_GE((bar + 0.05) / (luminance(title) + 0.05), 4.5) << "row " << y;
    }
}

TEST(StartupPictureTableTest, EveryPictureDrawsInItsSizeAndCoding)
{
    for (const StartupPictureLayout& layout : StartupPictureLayouts()) {
        if (layout.form == PictureForm::kStrip) {
            EXPECT_TRUE(layout.height == 1 || layout.widths[0] == 1) << layout.name;
        }
        for (size_t d = 0; d < layout.widths.size(); ++d) {
            const XpmText text = DrawStartupPicture(layout.role, static_cast<int>(d));
            const BitmapImage image = ReadXpm(text.Lines());
            // Ends the whole test at the first unreadable picture, since the checks below need
            // valid pixels.
            ASSERT_TRUE(image.IsOk()) << layout.name;
            EXPECT_EQ(image.GetWidth(), layout.widths[d]) << layout.name << " " << d;
            EXPECT_EQ(image.GetHeight(), layout.height) << layout.name << " " << d;
            const uint8_t* p = image.GetPixels();
            const size_t count = size_t(image.GetWidth()) * image.GetHeight();
            switch (layout.coding) {
            case PictureCoding::kOpaque: EXPECT_FALSE(image.HasAlpha()) << layout.name; break;
            case PictureCoding::kTwoColour:
                for (size_t i = 0; i < count * 3; ++i)
                    ASSERT_TRUE(p[i] == 0 || p[i] == 255) << layout.name;
                break;
            case PictureCoding::kAlphaCoded: {
                BitmapImage decoded;
                LoadAlphaBitmap(decoded, text.Lines(), 1.0);
                const uint8_t* q = decoded.GetPixels();
                bool clear = false, solid = false;
                for (size_t i = 0; i < count; ++i) {
                    ASSERT_LE(q[i * 4], q[i * 4 + 3]) << layout.name;  // premultiplied
                    clear = clear || q[i * 4 + 3] == 0;
                    solid = solid || q[i * 4 + 3] == 255;
                }
                // Both extremes must occur, because artwork decoded as wholly clear or wholly
                // opaque would still pass the premultiplied check.
                EXPECT_TRUE(clear && solid) << layout.name;
                break;
            }
            // Masked artwork is held only to the size checks above.
            case PictureCoding::kMasked: break;
            }
        }
    }
}

}  // namespace

}  // namespace fxsuite
