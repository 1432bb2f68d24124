#include "CellHistogram.h"

#include "EffectKernel.h"

#include "imaging/pixels/testing/TestImages.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qvr3 {
namespace {

// The dither offsets of row r come from r r wrapped in 32 bits; from row
// 46341 on that square reads as negative, where a signed remainder and an
// unsigned one part. A uniform 16-bit grey one pixel wide shows the offset
// each shape takes: every mean is the grey's own bin, so the base is the
// level plus the dither entry the row starts at.
TEST(CellHistogramTest, DitherOffsetsFollowTheShapesRemainders)
{
    constexpr int32_t kHeight = 46400;
    const struct {
        const char* name;
        CellHistogramShape shape;
    } cases[] = {
        {"768 bins, signed", {768, 300, 75, CellHistogramShape::Mix::kDouble, true}},
        {"128 bins, unsigned", {128, 25, 6, CellHistogramShape::Mix::kFloatPartnerColumn, false}},
    };
    std::array<int32_t, CellHistogram::kNoiseEntries> noise{};
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<int32_t>(i % 220);
    ImagePtr source = MakeImage(kIPMImageRGB, 2, 1, kHeight);
    FillValue(source.get(), 32768);
    for (const auto& c : cases) {
        CellHistogram stage(*source, {0, 0, 1, kHeight}, 64, c.shape);
        ImagePtr base = MakeImage(kIPMImageRGB, 2, 1, kHeight);
        bool whole = false;
        ASSERT_EQ(stage.Run<uint16_t>(source.get(), base.get(), noise.data(), ChosenStore{}, nullptr, &whole),
                  kEffectOk);
        ASSERT_TRUE(whole);
        const int32_t level = CellHistogram::LevelOf(CellHistogram::BinOf(1024, c.shape.bins), c.shape.bins);
        auto expected = [&](uint32_t r, bool signedRemainders) {
            const uint32_t rr = r * r;
            const uint32_t r20 = signedRemainders ? uint32_t(int32_t(rr) % 20) : rr % 20u;
            const uint32_t r91 = signedRemainders ? uint32_t(int32_t(rr) % 91) : rr % 91u;
            const uint32_t index = (rr * 214013u + r20 + r91) % 16384u;
            return uint32_t((level + noise[index]) / 10) << 5;
        };
        int32_t parted = 0;
        for (uint32_t r : {0u, 1u, 46340u, 46341u, 46342u, 46399u}) {
            EXPECT_EQ(GetSample(base.get(), 0, int32_t(r), 0), expected(r, c.shape.signedDither))
                << c.name << ", row " << r;
            parted += expected(r, true) != expected(r, false);
        }
        EXPECT_GT(parted, 0) << c.name;
    }
}

// Wide rows: bands of 50 columns that each keep to a third of the range
// with a little noise, so cells hold narrow histograms that differ, some
// partners lend and some do not, and rows run past a chunk of pixels.
ImagePtr BandedImage(int32_t bytes, int32_t width, int32_t height)
{
    ImagePtr image = MakeImage(kIPMImageRGB, bytes, width, height);
    uint32_t seed = 12345;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            for (int k = 0; k < 3; ++k) {
                seed = seed * 1103515245u + 12345u;
                const uint32_t v = uint32_t((x / 50 + y / 20) % 3) * 20000u + (seed >> 16) % 3000u;
                SetSample(image.get(), x, y, k, bytes == 1 ? v >> 8 : v);
            }
    return image;
}

const CellHistogramShape kShapes[] = {
    {768, 300, 75, CellHistogramShape::Mix::kDouble, true},
    {128, 25, 6, CellHistogramShape::Mix::kFloatPartnerColumn, false},
};

// Each pixel of the cells' rectangle counts once, in the bin of its
// luminance, in the cell its place in the image falls in, in every CPU
// form; cells here straddle the chunks rows are read in.
TEST(CellHistogramTest, CountsFollowEachPixelIntoItsCell)
{
    constexpr int32_t kCell = 37;
    ImagePtr source = BandedImage(2, 700, 50);
    for (const auto& shape : kShapes)
        for (KernelCpuForm form : {KernelCpuForm::kPortable, KernelCpuForm::kAvx2}) {
            if (!KernelCpuHas(form))
                continue;
            CellHistogram stage(*source, {5, 3, 690, 44}, kCell, shape);
            stage.UseCpuForm(form);
            stage.Allocate();
            ASSERT_TRUE(stage.Count<uint16_t>(source.get(), ChosenStore{}, nullptr));
            const IPMRect& cells = stage.Cells();
            std::vector<float> expected(size_t(stage.Across()) * stage.Down() * shape.bins, 0.0f);
            for (int32_t y = cells.y; y < cells.y + cells.h; ++y)
                for (int32_t x = cells.x; x < cells.x + cells.w; ++x) {
                    const int32_t l = CellHistogram::Luminance(GetSample(source.get(), x, y, 0) >> 5,
                                                               GetSample(source.get(), x, y, 1) >> 5,
                                                               GetSample(source.get(), x, y, 2) >> 5);
                    const int32_t k = (y - cells.y) / kCell * stage.Across() + (x - cells.x) / kCell;
                    expected[size_t(k) * shape.bins + CellHistogram::BinOf(l, shape.bins)] += 1;
                }
            for (int32_t k = 0; k < stage.Across() * stage.Down(); ++k)
                for (int32_t b = 0; b < shape.bins; ++b)
                    ASSERT_EQ(stage.Counts()[k][b], expected[size_t(k) * shape.bins + b])
                        << shape.bins << " bins, form " << int(form) << ", cell " << k << ", bin " << b;
        }
}

// A pixel's base depends on its column in the image, not on the request:
// a request split into strips of columns, at widths that cut cells and
// chunks anywhere, gives the base of the whole request, dither included.
TEST(CellHistogramTest, StripsOfARequestGiveItsBase)
{
    constexpr int32_t kWidth = 700, kHeight = 40, kCell = 23;
    std::array<int32_t, CellHistogram::kNoiseEntries> noise{};
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<int32_t>(i * 7919 % 220);
    for (int32_t bytes : {1, 2}) {
        ImagePtr source = BandedImage(bytes, kWidth, kHeight);
        for (const auto& shape : kShapes) {
            auto baseOf = [&](const IPMRect& rect) {
                CellHistogram stage(*source, rect, kCell, shape);
                ImagePtr base = MakeImage(kIPMImageRGB, bytes, kWidth, kHeight);
                bool whole = false;
                const int32_t result =
                    bytes == 1
                        ? stage.Run<uint8_t>(source.get(), base.get(), noise.data(), ChosenStore{}, nullptr, &whole)
                        : stage.Run<uint16_t>(source.get(), base.get(), noise.data(), ChosenStore{}, nullptr, &whole);
                EXPECT_EQ(result, kEffectOk);
                EXPECT_TRUE(whole);
                return base;
            };
            const std::string what = std::to_string(shape.bins) + " bins, " + std::to_string(bytes) + " byte(s)";
            ImagePtr whole = baseOf({0, 0, kWidth, kHeight});
            for (const IPMRect strip : {IPMRect{0, 0, 173, kHeight}, IPMRect{173, 0, 300, kHeight},
                                        IPMRect{473, 0, 227, kHeight}, IPMRect{250, 0, 9, kHeight}}) {
                ImagePtr part = baseOf(strip);
                EXPECT_TRUE(SameSamples(whole.get(), part.get(), strip, 3)) << what << ", strip at " << strip.x;
            }
        }
    }
}

// Every CPU form of the base level writes the portable form's bytes: cells
// whose partners lend and cells whose partners do not, rows that end
// inside a group of vector lanes, dither runs that wrap past the table's
// end within a row, and cells of one pixel.
TEST(CellHistogramTest, CpuFormsWriteThePortableBytes)
{
    constexpr int32_t kWidth = 700, kHeight = 120;
    std::array<int32_t, CellHistogram::kNoiseEntries> noise{};
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<int32_t>(i * 7919 % 220);
    for (int32_t bytes : {1, 2}) {
        ImagePtr source = BandedImage(bytes, kWidth, kHeight);
        // Cells of one pixel only over a small request: each holds a whole
        // histogram.
        const struct {
            int32_t cell;
            IPMRect rect;
        } cases[] = {{23, {3, 0, kWidth - 5, kHeight}}, {64, {3, 0, kWidth - 5, kHeight}}, {1, {3, 5, 37, 9}}};
        for (const auto& shape : kShapes)
            for (const auto& c : cases) {
                const int32_t cell = c.cell;
                const IPMRect rect = c.rect;
                auto baseOf = [&](KernelCpuForm form) {
                    CellHistogram stage(*source, rect, cell, shape);
                    stage.UseCpuForm(form);
                    ImagePtr base = MakeImage(kIPMImageRGB, bytes, kWidth, kHeight);
                    bool whole = false;
                    const int32_t result = bytes == 1 ? stage.Run<uint8_t>(source.get(), base.get(), noise.data(),
                                                                           ChosenStore{}, nullptr, &whole)
                                                      : stage.Run<uint16_t>(source.get(), base.get(), noise.data(),
                                                                            ChosenStore{}, nullptr, &whole);
                    EXPECT_EQ(result, kEffectOk);
                    EXPECT_TRUE(whole);
                    return base;
                };
                const ImagePtr portable = baseOf(KernelCpuForm::kPortable);
                for (KernelCpuForm form : {KernelCpuForm::kAvx2, KernelCpuForm::kAvx512}) {
                    if (!KernelCpuHas(form))
                        continue;
                    const IPMRect grown = CellHistogram(*source, rect, cell, shape).Grown();
                    EXPECT_TRUE(SameSamples(portable.get(), baseOf(form).get(), grown, 3))
                        << shape.bins << " bins, " << bytes << " byte(s), cells of " << cell << ", form " << int(form);
                }
            }
    }
}

}  // namespace
}  // namespace qvr3
