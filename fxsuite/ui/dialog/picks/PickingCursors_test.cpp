// The cursors the dialog gives the preview while picking.
#include "PickingCursors.h"

#include <gtest/gtest.h>

namespace fxsuite {
namespace {

TEST(PickingCursors, SizesHotSpotsAndOutline)
{
    const struct {
        PickingCursor cursor;
        int width, height, hotX, hotY;
    } cases[] = {
        {PickingCursor::kEyedropper, 16, 16, 1, 13},
        {PickingCursor::kCrossHair, 17, 17, 8, 8},
        {PickingCursor::kControlPoint, 21, 21, 10, 10},
        {PickingCursor::kPin, 16, 16, 4, 11},
    };
    for (const auto& c : cases) {
        const wxImage image = PickingCursorImage(c.cursor);
        ASSERT_TRUE(image.IsOk()) << int(c.cursor);
        EXPECT_EQ(image.GetWidth(), c.width) << int(c.cursor);
        EXPECT_EQ(image.GetHeight(), c.height) << int(c.cursor);
        EXPECT_EQ(image.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_X), c.hotX) << int(c.cursor);
        EXPECT_EQ(image.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_Y), c.hotY) << int(c.cursor);
        const PickingCursorArt art = PickingCursorPicture(c.cursor);
        EXPECT_EQ(art.hotSpot.x, c.hotX);
        EXPECT_EQ(art.hotSpot.y, c.hotY);

        // The hot spot is a drawn pixel, so the user sees where the click lands.
        ASSERT_TRUE(image.HasAlpha() || image.HasMask()) << int(c.cursor);
        auto opaque = [&](int x, int y) {
            return image.HasAlpha() ? image.GetAlpha(x, y) > 0 : !image.IsTransparent(x, y);
        };
        EXPECT_TRUE(opaque(c.hotX, c.hotY)) << int(c.cursor);
        EXPECT_EQ(image.GetRed(c.hotX, c.hotY), 0) << int(c.cursor);
        // Every black pixel lies inside a white rim: no black pixel touches a
        // transparent one.
        int black = 0, white = 0, clear = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                if (!opaque(x, y)) {
                    ++clear;
                    continue;
                }
                if (image.GetRed(x, y) == 255) {
                    ++white;
                    continue;
                }
                ++black;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx >= 0 && ny >= 0 && nx < c.width && ny < c.height) {
                            EXPECT_TRUE(opaque(nx, ny)) << int(c.cursor) << " at " << x << "," << y;
                        }
                    }
            }
        EXPECT_GT(black, 0);
        EXPECT_GT(white, 0);
        EXPECT_GT(clear, black);  // a cursor, not a filled square
    }
}

}  // namespace
}  // namespace fxsuite
