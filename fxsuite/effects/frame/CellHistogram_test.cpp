#include "CellHistogram.h"

#include "EffectKernel.h"

#include "imaging/pixels/testing/TestImages.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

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

}  // namespace
}  // namespace qvr3
