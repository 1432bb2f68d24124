#include "BlockSums.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace fxsuite {

namespace {

enum class Fill { kMixed, kZero, kFull, kAlternate };

uint32_t SampleFor(Fill fill, uint32_t max, int32_t c, int64_t v, int32_t u)
{
    switch (fill) {
    case Fill::kZero: return 0;
    case Fill::kFull: return max;
    case Fill::kAlternate: return (u + v) % 2 ? max : 0;
    case Fill::kMixed: break;
    }
    return static_cast<uint32_t>((u * 40503u + static_cast<uint32_t>(v) * 9973u + c * 7919u) % (max + 1));
}

struct Case {
    int32_t bytes, used, channels;
    int64_t rows;
    int32_t rowPad;  // bytes past each row's `used` samples
    int32_t offset;  // where the first sample lies past an aligned start
    Fill fill;
};

// The vector paths against one sample at a time: whole and short blocks,
// even and odd counts of whole blocks, rows and planes at odd steps from
// unaligned starts, the extreme samples, and, for 16-bit samples, the most
// rows whose block sums still fit the vector lanes and one more.
TEST(BlockSums, AddsTheSameIntegersAsOneSampleAtATime)
{
    const Case cases[] = {
        {1, 1, 1, 1, 0, 0, Fill::kMixed},    {1, 7, 3, 5, 3, 1, Fill::kMixed},
        {1, 16, 1, 8, 0, 0, Fill::kFull},    {1, 24, 3, 8, 5, 3, Fill::kAlternate},
        {1, 43, 2, 7, 1, 7, Fill::kMixed},   {1, 256, 3, 8, 9, 1, Fill::kFull},
        {2, 1, 1, 1, 0, 0, Fill::kFull},     {2, 7, 3, 3, 1, 1, Fill::kMixed},
        {2, 8, 1, 8, 0, 0, Fill::kFull},     {2, 16, 3, 8, 2, 0, Fill::kFull},
        {2, 24, 3, 8, 6, 2, Fill::kMixed},   {2, 27, 2, 5, 3, 1, Fill::kAlternate},
        {2, 43, 3, 1, 0, 9, Fill::kZero},    {2, 256, 3, 8, 14, 5, Fill::kMixed},
        {2, 256, 1, 8, 0, 1, Fill::kFull},   {2, 32, 1, 8192, 0, 0, Fill::kFull},
        {2, 32, 2, 8193, 3, 1, Fill::kFull}, {2, 19, 1, 8200, 1, 0, Fill::kMixed},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(testing::Message() << t.bytes << "-byte samples, " << t.used << " columns, " << t.rows << " rows, "
                                        << t.channels << " planes, pad " << t.rowPad << ", offset " << t.offset);
        const uint32_t max = t.bytes == 1 ? 255u : 65535u;
        const int64_t rowStep = int64_t{t.used} * t.bytes + t.rowPad;
        // Planes a little further apart than their rows take.
        const int32_t plane = static_cast<int32_t>(rowStep * t.rows + 3);
        std::vector<uint8_t> memory(static_cast<size_t>(t.offset) + static_cast<size_t>(plane) * t.channels, 0xA5);
        uint8_t* first = memory.data() + t.offset;
        const int32_t blocks = (t.used + 7) / 8;
        // Sums that start non-zero: the samples are added to them.
        std::vector<uint64_t> want(static_cast<size_t>(blocks) * t.channels);
        for (size_t k = 0; k < want.size(); ++k)
            want[k] = 1000003u * k;
        std::vector<uint64_t> got = want;
        for (int32_t c = 0; c < t.channels; ++c)
            for (int64_t v = 0; v < t.rows; ++v)
                for (int32_t u = 0; u < t.used; ++u) {
                    const uint32_t sample = SampleFor(t.fill, max, c, v, u);
                    uint8_t* at = first + int64_t{c} * plane + v * rowStep + int64_t{u} * t.bytes;
                    if (t.bytes == 1) {
                        *at = static_cast<uint8_t>(sample);
                    } else {
                        const uint16_t w = static_cast<uint16_t>(sample);
                        std::memcpy(at, &w, 2);
                    }
                    want[static_cast<size_t>(u / 8) * t.channels + c] += sample;
                }
        AddBlocksOfEight(first, rowStep, t.rows, plane, t.channels, t.used, t.bytes, got.data());
        EXPECT_EQ(got, want);
    }
}

}  // namespace

}  // namespace fxsuite
