#include "PreviewViewGeometry.h"

#include <gtest/gtest.h>

namespace fxsuite {

namespace {

TEST(PreviewViewGeometryTest, MapsImageAndWindowPoints)
{
    const struct {
        int32_t n, d;
        IPMPoint image, window;  // image -> window
        IPMPoint back;           // window point `image` read back as image
    } cases[] = {
        // 1:1 with the visible area at (100, 50) and an offset of (3, 4).
        {1, 1, {130, 70}, {27, 16}, {140, 90}},
        // 1:4 truncates inside the four image pixels of one display pixel.
        {1, 4, {107, 53}, {-2, -4}, {438, 232}},
        // Left of the visible area the division truncates toward zero.
        {1, 4, {97, 53}, {-3, -4}, {398, 232}},
        // 3:1 enlarges.
        {3, 1, {102, 51}, {3, -1}, {44, 37}},
    };
    for (const auto& c : cases) {
        PreviewViewGeometry g;
        g.filterRect = {10, 20, 500, 400};
        g.visibleRect = {100, 50, 200, 100};
        g.displayOffset = {3, 4};
        g.zoomNumerator = c.n;
        g.zoomDenominator = c.d;
        const IPMPoint w = ImageToWindow(g, c.image);
        EXPECT_EQ(w.x, c.window.x) << c.n << ":" << c.d;
        EXPECT_EQ(w.y, c.window.y) << c.n << ":" << c.d;
        const IPMPoint back = WindowToImage(g, c.image);
        EXPECT_EQ(back.x, c.back.x) << c.n << ":" << c.d;
        EXPECT_EQ(back.y, c.back.y) << c.n << ":" << c.d;
    }
}

}  // namespace

}  // namespace fxsuite
