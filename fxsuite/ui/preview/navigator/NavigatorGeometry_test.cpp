/*
 * Checks the navigator's arithmetic with tables of worked cases, without opening a window. Most
 * geometry cases share one setup: Overview() supplies the 1:4 view and kImage the same image
 * rectangle as the limit for clamping. Because the image starts at (50, 30) and not at the origin,
 * a formula that forgets the image's offset gives wrong numbers here. Each loop passes the case's
 * name or input to the expectation, so a failure tells which row it came from.
 */
#include "NavigatorGeometry.h"

#include <gtest/gtest.h>

namespace fxsuite {

namespace navigator_geometry_test {

namespace ng = navigator_geometry;

// A 600 x 400 image (at 50, 30) fitted at 1:4 into the overview.
PreviewViewGeometry Overview()
{
    PreviewViewGeometry g;
    g.filterRect = {50, 30, 600, 400};
    g.visibleRect = {50, 30, 600, 400};
    g.zoomNumerator = 1;
    // Four image pixels to one view pixel, so the whole image covers 150 x 100 view pixels and
    // (149, 99) is its last point.
    g.zoomDenominator = 4;
    return g;
}

const IPMRect kImage{50, 30, 600, 400};

void ExpectRect(const IPMRect& got, const IPMRect& want, const char* what)
{
    EXPECT_EQ(got.x, want.x) << what;
    EXPECT_EQ(got.y, want.y) << what;
    EXPECT_EQ(got.w, want.w) << what;
    EXPECT_EQ(got.h, want.h) << what;
}

TEST(NavigatorGeometryTest, PartOnTheFrameGrownByOnePixelElseBeside)
{
    // The frame (150, 110, 160, 120) lies at view (25, 20, 40, 30).
    const IPMRect frame{150, 110, 160, 120};
    // In x, (150 - 50) / 4 = 25 and 160 / 4 = 40. The frame thus covers view columns 25 to 64 and
    // rows 20 to 49, and the extra pixel widens the hit area to 24 to 65 and 19 to 50, the limits
    // probed below.
    ExpectRect(ng::FrameInView(Overview(), frame), {25, 20, 40, 30}, "in view");
    const struct {
        IPMPoint point;
        int32_t part;
    } cases[] = {
        {{45, 35}, ng::kPartOnFrame}, {{25, 20}, ng::kPartOnFrame}, {{24, 19}, ng::kPartOnFrame},
        {{23, 20}, ng::kPartBeside},  {{25, 18}, ng::kPartBeside},  {{65, 50}, ng::kPartOnFrame},
        {{66, 50}, ng::kPartBeside},  {{45, 51}, ng::kPartBeside},  {{0, 0}, ng::kPartBeside},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ng::PartAt(Overview(), frame, c.point), c.part) << c.point.x << "," << c.point.y;
}

TEST(NavigatorGeometryTest, FrameStaysInsideTheImage)
{
    // The furthest allowed corner is 50 + 600 - 160 = 490 across and 30 + 400 - 120 = 310 down.
    const struct {
        const char* what;
        IPMRect frame, want;
    } cases[] = {
        {"inside", {100, 100, 160, 120}, {100, 100, 160, 120}},
        {"past the left and top", {20, -5, 160, 120}, {50, 30, 160, 120}},
        {"past the right and bottom", {600, 400, 160, 120}, {490, 310, 160, 120}},
        {"exactly at the far edges", {490, 310, 160, 120}, {490, 310, 160, 120}},
        // A main view larger than the image keeps its top-left on the image's.
        {"wider and higher", {70, 90, 700, 500}, {50, 30, 700, 500}},
    };
    for (const auto& c : cases)
        ExpectRect(ng::KeepInside(c.frame, kImage), c.want, c.what);
}

TEST(NavigatorGeometryTest, ClickBesideJumpsTheFrameCentredAndClamped)
{
    const IPMRect frame{150, 110, 160, 120};
    const struct {
        const char* what;
        IPMPoint click;
        IPMRect want;
    } cases[] = {
        // View (100, 60) is image (450, 270); centred: less half the frame.
        {"middle", {100, 60}, {370, 210, 160, 120}},
        {"near the top-left corner", {2, 3}, {50, 30, 160, 120}},
        {"near the bottom-right corner", {149, 99}, {490, 310, 160, 120}},
    };
    // Near the top-left, 2 * 4 + 50 - 80 = -22 is raised to 50; near the bottom-right, 149 * 4 +
    // 50 - 80 = 566 is lowered to 490.
    for (const auto& c : cases)
        ExpectRect(ng::JumpTo(Overview(), frame, kImage, c.click), c.want, c.what);
}

TEST(NavigatorGeometryTest, DragMovesByThePointersTravelInImagePixels)
{
    const IPMRect atPress{150, 110, 160, 120};
    const IPMPoint press{40, 30};
    const struct {
        const char* what;
        IPMPoint to;
        int32_t n, d;
        IPMRect want;
    } cases[] = {
        {"1:4 right and down", {50, 35}, 1, 4, {190, 130, 160, 120}},
        {"1:4 left and up", {37, 29}, 1, 4, {138, 106, 160, 120}},
        {"1:1", {45, 20}, 1, 1, {155, 100, 160, 120}},
        {"far past the right edge stops there", {400, 30}, 1, 4, {490, 110, 160, 120}},
        {"far past the top-left stops there", {-300, -300}, 1, 4, {50, 30, 160, 120}},
        // Measured from the press, so coming back from past an edge finds
        // the frame where the pointer is, not where the edge stopped it.
        {"back from past the edge", {45, 30}, 1, 4, {170, 110, 160, 120}},
    };
    // Ten view pixels at 1:4 are 40 image pixels, so x goes from 150 to 190, while at 1:1 a travel
    // of 5 adds just 5. The return case gives 150 + 5 * 4 = 170 and would fail if drags were added
    // up from the last clamped position.
    for (const auto& c : cases)
        ExpectRect(ng::DragTo(atPress, press, c.to, c.n, c.d, kImage), c.want, c.what);
}

TEST(NavigatorGeometryTest, UnionIgnoresEmptyRectangles)
{
    // The right edge is max(30, 35) and the bottom max(30, 15), which makes the result 35 - 10 =
    // 25 wide and 30 - 5 = 25 high.
    ExpectRect(ng::Union({10, 10, 20, 20}, {25, 5, 10, 10}), {10, 5, 25, 25}, "both");
    ExpectRect(ng::Union({0, 0, 0, 0}, {25, 5, 10, 10}), {25, 5, 10, 10}, "first empty");
    ExpectRect(ng::Union({10, 10, 20, 20}, {0, 0, 0, 0}), {10, 10, 20, 20}, "second empty");
}

TEST(NavigatorGeometryTest, OverlayDarkensOutsideAndOutlinesTheFrame)
{
    // The outline runs through columns 10 and 29 and rows 5 and 14, so x 30 and y 15 are already
    // outside.
    const IPMRect frame{10, 5, 20, 10};
    const struct {
        int32_t x, y;
        uint8_t alpha;
    } cases[] = {
        {0, 0, 64},    {9, 7, 64}, {10, 5, 255}, {29, 14, 255}, {20, 5, 255},
        {10, 10, 255}, {11, 6, 0}, {28, 13, 0},  {30, 10, 64},  {20, 15, 64},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ng::OverlayAlpha(c.x, c.y, frame), c.alpha) << c.x << "," << c.y;
}

TEST(NavigatorGeometryTest, ViewModesAndPointerReactions)
{
    EXPECT_EQ(ng::ViewModeFor(false, false), 0);
    EXPECT_EQ(ng::ViewModeFor(false, true), 1);
    EXPECT_EQ(ng::ViewModeFor(true, false), 7);
    // With both set the flag wins over the loupe.
    EXPECT_EQ(ng::ViewModeFor(true, true), 1);

    const struct {
        bool fromMain, loupe, following;
        ng::LoupeReaction want;
    } cases[] = {
        {true, true, true, ng::LoupeReaction::kRecentre}, {true, true, false, ng::LoupeReaction::kMarkOnly},
        {false, true, true, ng::LoupeReaction::kIgnore},  {false, true, false, ng::LoupeReaction::kIgnore},
        {true, false, true, ng::LoupeReaction::kIgnore},  {true, false, false, ng::LoupeReaction::kIgnore},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ng::ReactionTo(c.fromMain, c.loupe, c.following), c.want) << c.fromMain << c.loupe << c.following;
}

}  // namespace navigator_geometry_test

}  // namespace fxsuite
