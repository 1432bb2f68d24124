/*
 * Table-driven checks of the skin colours, the caption blend and the zoom label, with a few direct
 * calls for the loupe marker. Each table row holds the inputs and the expected result, and a loop
 * feeds the rows to the function under test. The expectations don't stop at a failure, so the text
 * streamed after them tells which row went wrong.
 */
#include "PreviewAppearance.h"

#include <gtest/gtest.h>

namespace fxsuite {

namespace {

TEST(PreviewAppearanceTest, EachSkinHasItsBackgroundAndCaptionColours)
{
    // Skins 0, 7 and -1 all reach the default branch, so they share one set of colours.
    const struct {
        int32_t skin;
        PreviewRgb background, text, shadow;
    } cases[] = {
        {0, {177, 177, 177}, {42, 42, 42}, {208, 208, 208}},  {1, {129, 129, 129}, {42, 42, 42}, {157, 157, 157}},
        {2, {48, 46, 52}, {198, 198, 198}, {0, 0, 0}},        {7, {177, 177, 177}, {42, 42, 42}, {208, 208, 208}},
        {-1, {177, 177, 177}, {42, 42, 42}, {208, 208, 208}},
    };
    for (const auto& c : cases) {
        const PreviewSkin skin = PreviewSkinFor(c.skin);
        EXPECT_EQ(skin.background, c.background) << c.skin;
        EXPECT_EQ(skin.captionText, c.text) << c.skin;
        EXPECT_EQ(skin.captionShadow, c.shadow) << c.skin;
    }
}

TEST(PreviewAppearanceTest, CaptionPixelsCarryTheTextOverAShadowBelowIt)
{
    const PreviewRgb text{42, 42, 42}, shadow{208, 208, 208};
    // Expected colours are premultiplied and truncated: half text gives 128 * 42 / 255 = 21. At f
    // 255 the shadow's weight is zero, so g no longer matters.
    const struct {
        uint8_t f, g, alpha;
        PreviewRgb colour;
        const char* what;
    } cases[] = {
        {0, 0, 0, {0, 0, 0}, "nothing drawn"},
        {255, 0, 255, {42, 42, 42}, "full text"},
        {0, 255, 255, {208, 208, 208}, "full shadow below the text"},
        {255, 255, 255, {42, 42, 42}, "text over shadow stays text"},
        {128, 0, 128, {21, 21, 21}, "half text, premultiplied"},
        {0, 128, 128, {104, 104, 104}, "half shadow, premultiplied"},
    };
    for (const auto& c : cases) {
        const PreviewCaptionPixel p = CaptionPixel(c.f, c.g, text, shadow);
        EXPECT_EQ(p.alpha, c.alpha) << c.what;
        EXPECT_EQ(p.colour, c.colour) << c.what;
    }
}

TEST(PreviewAppearanceTest, TheZoomLabelReadsThePercentWhereItIsDrawn)
{
    // A ratio of 1/4 has no label, yet free zoom shows 1/2 at factor 1.5 as 75%.
    const struct {
        int32_t zoomMode, n, d;
        double factor;
        int32_t cursorMode;
        const char* text;
    } cases[] = {
        {0, 1, 1, 1.0, 2, "100%"}, {0, 3, 1, 1.0, 1, "300%"}, {0, 1, 4, 1.0, 2, ""},
        {0, 1, 1, 1.0, 0, ""},     {0, 1, 1, 1.0, 5, ""},     {0, 1, 1, 1.0, 4, "100%"},
        {1, 1, 1, 1.0, 2, ""},     {2, 1, 2, 1.5, 2, "75%"},  {2, 1, 1, 0.333, 3, "33%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZoomLabelText(c.zoomMode, c.n, c.d, c.factor, c.cursorMode), c.text)
            << "mode " << c.zoomMode << " " << c.n << "/" << c.d << " cursor " << c.cursorMode;

    // Each false case below changes one condition of this true one: cursor mode, ratio or mark.
    EXPECT_TRUE(LoupeMarkerShown(5, 1, 1, {10, 10}));
    EXPECT_FALSE(LoupeMarkerShown(4, 1, 1, {10, 10}));
    EXPECT_FALSE(LoupeMarkerShown(5, 3, 1, {10, 10}));
    EXPECT_FALSE(LoupeMarkerShown(5, 1, 1, {-1, -1}));
}

}  // namespace

}  // namespace fxsuite
