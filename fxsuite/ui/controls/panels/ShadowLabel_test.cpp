/*
 * Checks the label row arithmetic and the decoded panel pictures without opening a window. The row
 * cases call the layout function directly, and the picture cases turn XPM lines into pixels and
 * compare sizes, colours and the absence of alpha.
 */
#include "ui/controls/panels/PanelArt.h"
#include "ui/controls/panels/ShadowLabel.h"

#include <gtest/gtest.h>

#include <set>

namespace fxsuite {

namespace {

// A caption row can be negative: at height 10 it is -12, above the label's top edge, while the
// text stays at row 4.
TEST(ShadowLabelRowsTest, CaptionStandsAboveTheText)
{
    struct Case {
        int height;
        bool smallFont;
        int text, caption;
    } cases[] = {
        {54, false, 30, 18},
        {54, true, 31, 18},  // the 12-pixel font sits a row lower
        {40, false, 22, 8},
        {10, false, 4, -12},  // truncated toward zero
    };
    for (const Case& c : cases) {
        const ShadowLabelRows rows = ShadowLabelRowsFor(c.height, c.smallFont);
        EXPECT_EQ(rows.text, c.text) << c.height << " " << c.smallFont;
        EXPECT_EQ(rows.caption, c.caption) << c.height << " " << c.smallFont;
    }
}

TEST(PanelArtTest, GradientAndGripsHaveTheirSizes)
{
    const BitmapImage gradient = ReadXpm(TopPanelGradientArt().Lines());
    ASSERT_EQ(gradient.GetWidth(), 1);
    ASSERT_EQ(gradient.GetHeight(), 24);
    // Each colour is packed into one integer, so the set counts distinct colours: 24 rows share
    // nine of them.
    std::set<int> colours;
    for (int y = 0; y < 24; ++y) {
        const uint8_t* p = gradient.GetPixels() + y * gradient.GetChannels();
        colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
    }
    EXPECT_EQ(colours.size(), 9u);
    for (auto [kind, w, h] : {std::tuple{0, 20, 20}, std::tuple{1, 14, 13}}) {
        const BitmapImage grip = ReadXpm(SizeGripArt(kind).Lines());
        EXPECT_EQ(grip.GetWidth(), w) << kind;
        EXPECT_EQ(grip.GetHeight(), h) << kind;
        EXPECT_FALSE(grip.HasAlpha()) << kind;  // painted without a mask
    }
}

}  // namespace

}  // namespace fxsuite
