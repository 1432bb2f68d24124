/*
 * Checks a raster canvas by drawing on small images and then reading single pixels, counting
 * pixels of one colour, or reading the logs of blits and texts. Each test builds its own canvas,
 * so no state passes between them. The expected numbers rest on half-open geometry: the end point
 * of a line and the right and bottom edges of a rectangle stay unpainted.
 */
#include "RasterCanvas.h"

#include <gtest/gtest.h>

namespace singlefx {
namespace {

constexpr Colour kInk = Rgb(1, 2, 3);

// Counts over the whole image, so a stray pixel outside the expected shape changes the result too.
int CountInk(const RasterImage& image, Colour ink)
{
    int n = 0;
    for (int32_t y = 0; y < image.Height(); ++y)
        for (int32_t x = 0; x < image.Width(); ++x)
            if (image.Pixel(x, y) == ink)
                ++n;
    return n;
}

TEST(RasterCanvasLines, EndPointIsNotDrawn)
{
    struct Case {
        PixelPoint from, to;
        int pixels;
    };
    // A line covers as many pixels as its longer axis is long: (2, 5) to (12, 5) gives 10, and the
    // diagonal (2, 2) to (8, 8) gives 6. The last case has no length and draws nothing.
    const Case cases[] = {
        {{2, 5}, {12, 5}, 10}, {{5, 2}, {5, 9}, 7}, {{2, 2}, {8, 8}, 6}, {{9, 9}, {3, 3}, 6}, {{4, 4}, {4, 4}, 0}};
    for (const Case& c : cases) {
        RasterCanvas canvas(20, 20);
        canvas.SetPen(kInk);
        canvas.MoveTo(c.from.x, c.from.y);
        canvas.LineTo(c.to.x, c.to.y);
        EXPECT_EQ(CountInk(canvas.Image(), kInk), c.pixels);
        // The start point is painted unless the line is empty; then start and end are the same
        // white pixel.
        EXPECT_EQ(canvas.Image().Pixel(c.from.x, c.from.y), c.pixels > 0 ? kInk : kWhite);
        EXPECT_EQ(canvas.Image().Pixel(c.to.x, c.to.y), kWhite);
    }
}

TEST(RasterCanvasFills, RectangleExcludesRightAndBottomAndClips)
{
    RasterCanvas canvas(10, 10);
    canvas.FillRect({2, 3, 5, 7}, kInk);
    // Columns 2 to 4 and rows 3 to 6 are filled: 3 * 4 = 12.
    EXPECT_EQ(CountInk(canvas.Image(), kInk), 12);
    EXPECT_EQ(canvas.Image().Pixel(4, 6), kInk);
    EXPECT_EQ(canvas.Image().Pixel(5, 6), kWhite);
    canvas.FillRect({-5, -5, 100, 1}, kInk);
    // Clipping leaves row 0 across all 10 columns. It does not touch the first rectangle, which
    // starts at row 3, so the count is 12 + 10 = 22.
    EXPECT_EQ(CountInk(canvas.Image(), kInk), 22);
}

TEST(RasterCanvasFills, TriangleIsFilledAndOutlined)
{
    RasterCanvas canvas(30, 20);
    canvas.SetPen(kBlack);
    const PixelPoint triangle[] = {{0, 10}, {7, 3}, {14, 10}};
    canvas.Polygon(triangle, 3, kInk);
    const RasterImage& image = canvas.Image();
    EXPECT_EQ(image.Pixel(7, 3), kBlack);   // apex on the outline
    EXPECT_EQ(image.Pixel(7, 8), kInk);     // interior
    EXPECT_EQ(image.Pixel(0, 10), kBlack);  // corners included
    EXPECT_EQ(image.Pixel(14, 10), kBlack);
    // The left side runs from (0, 10) to (7, 3) and so passes x = 6 at y = 4, which puts x = 2
    // outside.
    EXPECT_EQ(image.Pixel(2, 4), kWhite);  // outside the slope
    EXPECT_EQ(image.Pixel(7, 11), kWhite);
}

TEST(RasterCanvasFills, WindingRuleFillsOverlappingLoops)
{
    // The same square twice: non-zero winding fills it, even-odd would not.
    RasterCanvas canvas(20, 20);
    canvas.SetPen(kBlack);
    const PixelPoint twice[] = {{2, 2}, {12, 2}, {12, 12}, {2, 12}, {2, 2}, {12, 2}, {12, 12}, {2, 12}};
    canvas.Polygon(twice, 8, kInk);
    EXPECT_EQ(canvas.Image().Pixel(7, 7), kInk);
}

TEST(RasterCanvasBitmaps, BlitCopiesAndLogs)
{
    RasterImage source(3, 2, kInk);
    source.SetPixel(2, 1, kBlack);
    RasterCanvas canvas(10, 10);
    // Columns 8 and 9 take the first two source columns. The black source pixel (2, 1) would land
    // at x = 10, beyond the canvas.
    canvas.DrawBitmap(8, 4, ToBitmapHandle(&source));
    EXPECT_EQ(canvas.Image().Pixel(8, 4), kInk);
    EXPECT_EQ(canvas.Image().Pixel(9, 5), kInk);  // clipped third column
    ASSERT_EQ(canvas.Blits().size(), 1u);
    EXPECT_EQ(canvas.Blits()[0].x, 8);
    canvas.DrawBitmap(0, 0, nullptr);
    // A null bitmap leaves no entry in the log.
    EXPECT_EQ(canvas.Blits().size(), 1u);
}

TEST(RasterCanvasText, OpaqueCellsAndAlignment)
{
    RasterCanvas canvas(100, 20);
    canvas.SetBackColour(kInk);
    canvas.SetTextColour(kBlack);
    canvas.SetTextAlign(kAlignRight);
    canvas.TextOut(60, 2, "ab", 2);
    ASSERT_EQ(canvas.Texts().size(), 1u);
    EXPECT_EQ(canvas.Texts()[0].left, 60 - 2 * RasterCanvas::kCharWidth);
    EXPECT_EQ(canvas.Image().Pixel(48, 2), kInk);    // background of the first cell
    EXPECT_EQ(canvas.Image().Pixel(60, 2), kWhite);  // right edge excluded
    EXPECT_EQ(canvas.Image().Pixel(49, 4), kBlack);  // ink
    // Resetting brings back black on white but keeps the text log, so the next text is entry 1.
    canvas.ResetState();
    canvas.TextOut(0, 0, " ", 1);
    EXPECT_EQ(canvas.Texts()[1].textColour, kBlack);
    EXPECT_EQ(canvas.Texts()[1].backColour, kWhite);
}

}  // namespace
}  // namespace singlefx
