// Where a control point's tooltip labels go and when they are left out.
#include <gtest/gtest.h>

#include "ControlPointGeometry.h"
#include "ControlPointTooltips.h"

namespace fxsuite {
namespace {

namespace tcg = control_point_geometry;

TEST(ControlPointTooltipsTest, TypeLabelStandsThreePixelsBeyondTheHandle)
{
    struct Case {
        int32_t orientation;
        bool selected;
        IPMRect want;
    };
    // A 20-pixel text at (100, 50): labels 26 x 12.
    const Case cases[] = {
        {tcg::kRightDown, true, {87, 30, 26, 12}},                                             // above, centred
        {tcg::kLeftDown, true, {87, 30, 26, 12}},    {tcg::kRightUp, true, {87, 59, 26, 12}},  // below
        {tcg::kRightDown, false, {109, 44, 26, 12}},                                           // right of it
        {tcg::kLeftUp, false, {66, 44, 26, 12}},                                               // left of it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << " selected " << c.selected);
        const IPMRect got = TypeTooltipRect({100, 50}, 20, c.orientation, c.selected);
        EXPECT_EQ(got.x, c.want.x);
        EXPECT_EQ(got.y, c.want.y);
        EXPECT_EQ(got.w, c.want.w);
        EXPECT_EQ(got.h, c.want.h);
        // Three free pixels between the handle's edge and the label.
        const int32_t gapX =
            got.x > 100 ? got.x - (100 + tcg::kHandleRadius) - 1 : (100 - tcg::kHandleRadius) - (got.x + got.w);
        const int32_t gapY =
            got.y > 50 ? got.y - (50 + tcg::kHandleRadius) - 1 : (50 - tcg::kHandleRadius) - (got.y + got.h);
        EXPECT_EQ(c.selected ? gapY : gapX, 3);
    }
}

TEST(ControlPointTooltipsTest, ItemLabelBesideTheKnobAndLabelsKeptInsideTheView)
{
    const IPMRect knob{200, 40, 5, 5};
    const IPMRect right = ItemTooltipRect(knob, 30, true);
    EXPECT_EQ(right.x, 209);
    EXPECT_EQ(right.y, 36);
    const IPMRect left = ItemTooltipRect(knob, 30, false);
    EXPECT_EQ(left.x + left.w, 196);

    const IPMRect visible{0, 0, 320, 240};
    EXPECT_TRUE(LabelFits({0, 0, 26, 12}, visible));
    EXPECT_TRUE(LabelFits({294, 228, 26, 12}, visible));
    EXPECT_FALSE(LabelFits({295, 100, 26, 12}, visible));
    EXPECT_FALSE(LabelFits({10, -1, 26, 12}, visible));
    EXPECT_FALSE(LabelFits({10, 229, 26, 12}, visible));

    // At 2:1 a visible area of 100 x 60 image pixels from (50, 20) covers
    // 200 x 120 view pixels from the origin.
    PreviewViewGeometry g;
    g.visibleRect = {50, 20, 100, 60};
    g.zoomNumerator = 2;
    const IPMRect view = VisibleInView(g);
    EXPECT_EQ(view.x, 0);
    EXPECT_EQ(view.y, 0);
    EXPECT_EQ(view.w, 200);
    EXPECT_EQ(view.h, 120);
}

}  // namespace
}  // namespace fxsuite
