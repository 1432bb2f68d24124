#include "HistogramBlur.h"

#include "fxcommon/StandardRandom.h"
#include "imaging/pixels/testing/TestImages.h"

#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace qvr3 {
namespace {

// The dither as the Part draws it, made here on its own.
std::array<int32_t, HistogramBlur::kNoiseEntries> SeededDither()
{
    std::array<int32_t, HistogramBlur::kNoiseEntries> noise{};
    fxcommon::StandardRandom random(0);
    for (int32_t& n : noise)
        n = random.Next() % 220;
    return noise;
}

// The dither index of column c of row r of the grown rectangle.
uint32_t DitherIndex(uint32_t r, uint32_t c, uint32_t left)
{
    const uint32_t rr = r * r;
    return (rr * 214013u + rr % 20u + left + rr % 91u + c) % 16384u;
}

// The grey of a working value as a sample of the width.
uint32_t GreySample(int32_t bytes, int32_t q) { return bytes == 1 ? uint32_t(q) >> 3 : uint32_t(q) << 5; }

// Every step of the stage on an image, the grey written into an image of
// its own filled with 1 beforehand.
ImagePtr GreyOf(int32_t bytes, IPMImage* source, IPMRect rect, double scale, int32_t popup, const int32_t* noise)
{
    HistogramBlur stage(*source, rect, scale, popup);
    stage.Allocate();
    ImagePtr grey = MakeImage(kIPMImageRGB, bytes, source->width, source->height);
    FillValue(grey.get(), 1);
    const ChosenStore form{};
    if (bytes == 1) {
        EXPECT_TRUE(stage.Count<uint8_t>(source, form, nullptr));
        EXPECT_TRUE(stage.Weight(nullptr));
        stage.Smooth();
        EXPECT_TRUE(stage.WriteBase<uint8_t>(source, grey.get(), noise, form, nullptr));
    } else {
        EXPECT_TRUE(stage.Count<uint16_t>(source, form, nullptr));
        EXPECT_TRUE(stage.Weight(nullptr));
        stage.Smooth();
        EXPECT_TRUE(stage.WriteBase<uint16_t>(source, grey.get(), noise, form, nullptr));
    }
    return grey;
}

TEST(HistogramBlurTest, BlockSizesAndBins)
{
    const struct {
        int32_t popup, pixels;
    } blocks[] = {{0, 16}, {1, 32}, {2, 64}, {3, 128}, {4, 256}, {5, 64}, {-1, 64}, {INT32_MIN, 64}};
    for (const auto& b : blocks)
        EXPECT_EQ(HistogramBlur::BlockPixels(b.popup), b.pixels) << b.popup;
    // Black in bin 1, 8-bit white (2040) in 126, 16-bit white (2047) in 127.
    const struct {
        int32_t luminance, bin;
    } bins[] = {{0, 1}, {16, 1}, {17, 2}, {1024, 64}, {2040, 126}, {2047, 127}};
    for (const auto& b : bins)
        EXPECT_EQ(HistogramBlur::Bin(b.luminance), b.bin) << b.luminance;
    EXPECT_EQ(HistogramBlur::Luminance(2047, 2047, 2046), 2046);
}

// The grown rectangle, the block region (whole blocks aligned in image
// coordinates, one more on each side, clipped) and the grid, on a 300 x 200
// image.
TEST(HistogramBlurTest, BlockGeometry)
{
    ImagePtr image = MakeImage(kIPMImageRGB, 1, 300, 200);
    const struct {
        IPMRect rect;
        double scale;
        int32_t popup;
        int32_t u;
        IPMRect grown, blocks;
        int32_t across, down;
    } cases[] = {
        {{100, 50, 40, 30}, 1.0, 2, 64, {98, 48, 44, 34}, {0, 0, 256, 192}, 4, 3},
        {{100, 50, 40, 30}, 0.5, 2, 32, {98, 48, 44, 34}, {64, 0, 128, 128}, 4, 4},
        {{100, 50, 40, 30}, 0.25, 2, 16, {98, 48, 44, 34}, {80, 32, 80, 80}, 5, 5},
        // At the right and bottom edges the last blocks are cut.
        {{280, 180, 20, 20}, 1.0, 2, 64, {278, 178, 22, 22}, {192, 64, 108, 136}, 2, 3},
        {{0, 0, 300, 200}, 1.0, 4, 256, {0, 0, 300, 200}, {0, 0, 300, 200}, 2, 1},
        // Far out of zoom a block is one pixel, never none.
        {{100, 50, 40, 30}, 1.0 / 300, 2, 1, {98, 48, 44, 34}, {97, 47, 46, 36}, 46, 36},
        {{100, 50, 40, 30}, 0.0, 0, 1, {98, 48, 44, 34}, {97, 47, 46, 36}, 46, 36},
    };
    for (const auto& c : cases) {
        const HistogramBlur stage(*image, c.rect, c.scale, c.popup);
        const std::string at = "scale " + std::to_string(c.scale) + ", rect at " + std::to_string(c.rect.x);
        EXPECT_EQ(stage.Cell(), c.u) << at;
        EXPECT_EQ(stage.Half(), c.u / 2) << at;
        const IPMRect& g = stage.Grown();
        const IPMRect& r = stage.Cells();
        EXPECT_EQ((std::array{g.x, g.y, g.w, g.h}), (std::array{c.grown.x, c.grown.y, c.grown.w, c.grown.h})) << at;
        EXPECT_EQ((std::array{r.x, r.y, r.w, r.h}), (std::array{c.blocks.x, c.blocks.y, c.blocks.w, c.blocks.h})) << at;
        EXPECT_EQ(stage.Across(), c.across) << at;
        EXPECT_EQ(stage.Down(), c.down) << at;
    }
}

// A ramp of 16-pixel blocks: grey 8x in column x, so block 0 holds the
// luminances 64x, in bin 1 for x = 0 and 4x for x = 1..15, 16 pixels each.
// The weighting multiplies each bin by its number.
TEST(HistogramBlurTest, RampFillsItsBins)
{
    ImagePtr ramp = MakeImage(kIPMImageRGB, 1, 32, 16);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 32; ++x)
            for (int k = 0; k < 3; ++k)
                SetSample(ramp.get(), x, y, k, 8 * x);
    HistogramBlur stage(*ramp, {0, 0, 32, 16}, 1.0, 0);
    ASSERT_EQ(stage.Across(), 2);
    ASSERT_EQ(stage.Down(), 1);
    stage.Allocate();
    ASSERT_TRUE(stage.Count<uint8_t>(ramp.get(), ChosenStore{}, nullptr));
    std::array<float, 128> block0{};
    block0[1] = 16;
    for (int x = 1; x < 16; ++x)
        block0[4 * x] = 16;
    float total1 = 0;
    for (int32_t j = 0; j < 128; ++j) {
        EXPECT_EQ(stage.Counts()[0][j], block0[j]) << j;
        EXPECT_EQ(stage.Sums()[0][j], block0[j]) << j;
        total1 += stage.Counts()[1][j];
    }
    EXPECT_EQ(total1, 256);
    EXPECT_EQ(stage.Counts()[1][64], 16);  // x = 16
    EXPECT_EQ(stage.Counts()[1][67], 16);  // x = 17: 1088 x 126 / 2047 = 66.97
    ASSERT_TRUE(stage.Weight(nullptr));
    for (int32_t j = 0; j < 128; ++j)
        EXPECT_EQ(stage.Sums()[0][j], j * block0[j]) << j;
}

// A uniform grey 128 (bin 64) in one 16-pixel block: the first smoothing
// spreads the 256 counts over bins 52..75 (24 each), the second over 6
// bins, so bin j holds (its 6-wide window's overlap with 52..75) x 256 /
// 144; every mean bin index is exactly 64.
TEST(HistogramBlurTest, SmoothedRowsOfAUniformGrey)
{
    ImagePtr grey = MakeImage(kIPMImageRGB, 1, 16, 16);
    FillValue(grey.get(), 128);
    HistogramBlur stage(*grey, {0, 0, 16, 16}, 1.0, 0);
    ASSERT_EQ(stage.Across() * stage.Down(), 1);
    stage.Allocate();
    ASSERT_TRUE(stage.Count<uint8_t>(grey.get(), ChosenStore{}, nullptr));
    ASSERT_TRUE(stage.Weight(nullptr));
    stage.Smooth();
    for (int32_t j = 0; j < 128; ++j) {
        const int32_t overlap = std::max(0, std::min(j + 3, 75) - std::max(j - 2, 52) + 1);
        const double expected = overlap * 256.0 / 144.0;
        EXPECT_NEAR(stage.Counts()[0][j], expected, 1e-4) << j;
        EXPECT_NEAR(stage.Sums()[0][j], 64 * expected, 64e-4) << j;
        if (overlap > 0) {
            EXPECT_EQ(stage.Sums()[0][j] / stage.Counts()[0][j], 64.0f) << j;
        }
    }
    EXPECT_NEAR(stage.Counts()[0][64], 256.0 / 24.0, 1e-5);
    EXPECT_NEAR(stage.Counts()[0][49], 256.0 / 144.0, 1e-5);
    EXPECT_NEAR(stage.Counts()[0][48], 0.0, 1e-5);
    EXPECT_NEAR(stage.Counts()[0][73], 5 * 256.0 / 144.0, 1e-5);
}

// A uniform grey 128: every ratio is 64, trunc(63 x K x 10 + 0.5) = 10235,
// and the grey holds (10235 + dither) / 10 over the grown rectangle and
// nothing outside it. The dither start of row r is r r 214013 + (r r) mod
// 20 + left + (r r) mod 91 in 32 bits, which wraps from row 142 on.
TEST(HistogramBlurTest, UniformGreyIsDithered)
{
    const auto noise = SeededDither();
    // Row 0 of a grown rectangle at column 0 reads the table from its start.
    const int32_t firstRow8[] = {128, 128, 129, 128, 128, 129, 128, 130};
    const struct {
        int32_t width, height;
        IPMRect rect;
        IPMRect grown;
    } cases[] = {
        {40, 20, {10, 5, 12, 6}, {8, 3, 16, 10}},
        {8, 200, {0, 0, 8, 200}, {0, 0, 8, 200}},
    };
    for (int32_t bytes : {1, 2}) {
        for (const auto& c : cases) {
            ImagePtr source = MakeImage(kIPMImageRGB, bytes, c.width, c.height);
            FillValue(source.get(), bytes == 1 ? 128 : 32768);
            ImagePtr grey = GreyOf(bytes, source.get(), c.rect, 1.0, 2, noise.data());
            const IPMRect& g = c.grown;
            for (int32_t y = 0; y < c.height; ++y)
                for (int32_t x = 0; x < c.width; ++x) {
                    const bool inside = x >= g.x && x < g.x + g.w && y >= g.y && y < g.y + g.h;
                    uint32_t want = 1;
                    if (inside) {
                        const int32_t dither = noise[DitherIndex(uint32_t(y - g.y), uint32_t(x - g.x), uint32_t(g.x))];
                        want = GreySample(bytes, (10235 + dither) / 10);
                    }
                    for (int k = 0; k < 3; ++k)
                        ASSERT_EQ(GetSample(grey.get(), x, y, k), want) << bytes << " byte(s) at " << x << "," << y;
                }
            if (g.x == 0 && bytes == 1) {
                for (int32_t x = 0; x < 8; ++x)
                    EXPECT_EQ(GetSample(grey.get(), x, 0, 0), uint32_t(firstRow8[x])) << x;
            }
        }
    }
}

// Two 16-pixel blocks, grey 64 (bin 32) beside grey 72 (bin 36). A pixel
// takes its own block's mean bin index at its bin, and, past its block's
// centre (t = 8), more and more of the neighbour's: M = (1 - dx) g + dx h
// with dx = |xoff - t| / 16, then trunc((M - 1) K 10 + 0.5). The step
// between the blocks stays; the same at 32-pixel blocks at half scale.
TEST(HistogramBlurTest, TwoTonesMixBetweenBlockCentres)
{
    const auto noise = SeededDither();
    const struct {
        int32_t column;
        int32_t value;  // before the dither
    } columns[] = {
        {0, 5036},   // own block alone: M = 32
        {3, 5036},   // the left neighbour is itself
        {8, 5036},   // at the centre
        {9, 5077},   // M = 32.25
        {15, 5321},  // M = 33.75
        {16, 5361},  // M = 34, half each
        {20, 5524},  // M = 35
        {24, 5686},  // M = 36 at the centre
        {31, 5686},  // the right neighbour is itself
    };
    const struct {
        double scale;
        int32_t popup;
    } scales[] = {{1.0, 0}, {0.5, 1}};
    for (int32_t bytes : {1, 2}) {
        ImagePtr source = MakeImage(kIPMImageRGB, bytes, 32, 16);
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 32; ++x)
                for (int k = 0; k < 3; ++k)
                    SetSample(source.get(), x, y, k, (x < 16 ? 64u : 72u) << (bytes == 1 ? 0 : 8));
        for (const auto& s : scales) {
            ImagePtr grey = GreyOf(bytes, source.get(), {0, 0, 32, 16}, s.scale, s.popup, noise.data());
            for (int32_t y = 0; y < 16; ++y)
                for (const auto& c : columns) {
                    const int32_t dither = noise[DitherIndex(uint32_t(y), uint32_t(c.column), 0)];
                    EXPECT_EQ(GetSample(grey.get(), c.column, y, 1), GreySample(bytes, (c.value + dither) / 10))
                        << bytes << " byte(s), scale " << s.scale << " at " << c.column << "," << y;
                }
        }
    }
}

}  // namespace
}  // namespace qvr3
