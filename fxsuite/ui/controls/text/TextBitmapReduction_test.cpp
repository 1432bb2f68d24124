/*
 * Runs the reduction, recolouring, rotation and failure pictures on small inputs whose results can
 * be worked out by hand. InkedColumns supplies the drawing for the reduction and recolouring
 * tests, and TextPixelAt reads single pixels back from the finished pictures. No window is needed.
 */
#include "ui/controls/text/TextBitmapReduction.h"

#include <gtest/gtest.h>

#include <array>

namespace fxsuite {

namespace {

// Holds ints rather than bytes, so expected values can be plain arithmetic and a mismatch prints
// as numbers.
struct TextRgba {
    int r, g, b, a;
    bool operator==(const TextRgba&) const = default;
};

// Assumes four channels per pixel; a three-channel picture would be read at the wrong offsets.
TextRgba TextPixelAt(const BitmapImage& picture, int x, int y)
{
    const uint8_t* p = picture.GetPixels() + (static_cast<size_t>(y) * picture.GetWidth() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Inked columns 10 to 62 of a 63-wide drawing, rows 2 to 7; column 10 at
// 50, the others at 100.
LargeTextDrawing InkedColumns()
{
    // The ink runs to the right edge but starts at column 10, so the tests meet both a box that
    // can move left and a last block cut off by the edge.
    LargeTextDrawing d{63, 10, std::vector<uint8_t>(63 * 10)};
    for (int y = 2; y <= 7; ++y)
        for (int x = 10; x <= 62; ++x)
            d.blue[y * 63 + x] = x == 10 ? 50 : 100;
    return d;
}

TEST(TextBitmapReductionTest, BoxIsAlignedToTheFactorsAndBlocksAveraged)
{
    const BitmapImage picture = ReduceTextDrawing(InkedColumns(), 5, 5, {255, 128, 0});
    ASSERT_TRUE(picture.IsOk());
    ASSERT_TRUE(picture.HasAlpha());
    // 53 columns from 10: the box starts at 9, so 11 pixels across.
    EXPECT_EQ(picture.GetWidth(), 11);
    // Six rows leave a remainder of 1, whose half is 0, so the top stays at 2 and (5 + 7 - 2) / 5
    // = 2.
    EXPECT_EQ(picture.GetHeight(), 2);
    // Columns 9..13 of rows 2..6: (0 + 50 + 3 x 100) x 5 / 25 = 70.
    EXPECT_EQ(TextPixelAt(picture, 0, 0), (TextRgba{70, 35, 0, 70}));
    // The last block reaches past the drawing's edge (59..63).
    EXPECT_EQ(TextPixelAt(picture, 10, 0).a, 80);
    // Rows 7..11: one inked row.
    EXPECT_EQ(TextPixelAt(picture, 0, 1).a, 14);
}

TEST(TextBitmapReductionTest, DrawingWithoutInkIsOneTransparentPixel)
{
    // The smallest drawing and one much larger than a block must both shrink to one pixel. White
    // is used so that a colour not multiplied by the zero alpha would show.
    for (const LargeTextDrawing& d :
         {LargeTextDrawing{1, 1, {0}}, LargeTextDrawing{40, 30, std::vector<uint8_t>(1200)}}) {
        const BitmapImage picture = ReduceTextDrawing(d, 5, 6, {255, 255, 255});
        ASSERT_TRUE(picture.IsOk());
        EXPECT_EQ(picture.GetWidth(), 1);
        EXPECT_EQ(picture.GetHeight(), 1);
        EXPECT_EQ(TextPixelAt(picture, 0, 0), (TextRgba{0, 0, 0, 0}));
    }
}

TEST(TextBitmapReductionTest, RecolouringKeepsEveryAlpha)
{
    // The blocks give several alphas, among them 70, 100 and 14, so the truncating division is
    // tried on different values; 200 * 70 / 255 is 54.
    const BitmapImage white = ReduceTextDrawing(InkedColumns(), 5, 5, {255, 255, 255});
    const BitmapImage blue = RecolourTextPicture(white, {0, 0, 200});
    ASSERT_EQ(blue.GetByteCount(), white.GetByteCount());
    for (int y = 0; y < white.GetHeight(); ++y) {
        for (int x = 0; x < white.GetWidth(); ++x) {
            const int a = TextPixelAt(white, x, y).a;
            EXPECT_EQ(TextPixelAt(blue, x, y), (TextRgba{0, 0, 200 * a / 255, a})) << x << "," << y;
        }
    }
}

TEST(TextBitmapReductionTest, RotatingLeftTurnsCounterClockwise)
{
    // 3 x 2, each pixel's red its index.
    std::vector<uint8_t> pixels(3 * 2 * 4, 255);
    // Other channels stay at 255, so red alone identifies the source pixel after the turn.
    for (int i = 0; i < 6; ++i)
        pixels[i * 4] = static_cast<uint8_t>(i);
    const BitmapImage rotated = RotatePictureLeft(BitmapImage(3, 2, 4, pixels));
    ASSERT_EQ(rotated.GetWidth(), 2);
    ASSERT_EQ(rotated.GetHeight(), 3);
    // The top-right corner comes to the top left, the top-left to the bottom left.
    const std::array<std::array<int, 2>, 3> expected{{{2, 5}, {1, 4}, {0, 3}}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(TextPixelAt(rotated, x, y).r, expected[y][x]) << x << "," << y;
}

// The centre tells the two failures apart, while opposite corners show that the frame reaches the
// first and last row and column.
TEST(TextBitmapReductionTest, FailurePictures)
{
    const BitmapImage red = TextFailurePicture(TextBitmapFailure::kNoDrawing);
    const BitmapImage framed = TextFailurePicture(TextBitmapFailure::kNoResult);
    ASSERT_EQ(red.GetWidth(), 50);
    ASSERT_EQ(red.GetHeight(), 20);
    EXPECT_EQ(TextPixelAt(red, 25, 10), (TextRgba{255, 0, 0, 255}));
    EXPECT_EQ(TextPixelAt(framed, 0, 0), (TextRgba{255, 0, 0, 255}));
    EXPECT_EQ(TextPixelAt(framed, 49, 19), (TextRgba{255, 0, 0, 255}));
    EXPECT_EQ(TextPixelAt(framed, 25, 10), (TextRgba{0, 0, 255, 255}));
}

}  // namespace

}  // namespace fxsuite
