/*
 * Runs both transfer directions on each form the CPU has and compares every sample with the scalar
 * HostToImage and ImageToHost. Samples supplies rows that mix a spread of values with the turning
 * points of the conversion. Buffers are either cut to the exact size or surrounded by 0xA5 bytes,
 * so that stray writes show up.
 */
#include "TileTransfer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fxsuite {

namespace {

const TransferForm kForms[] = {TransferForm::kBaseline, TransferForm::kCompiledV3};

// Samples that step through the 16-bit values by an odd stride, so that
// 65536 of them take each once, with the extremes and the turns of
// HostToImage (16384, 32767, 32768) at both ends of the row.
std::vector<uint16_t> Samples(size_t count, uint32_t start)
{
    const uint16_t turns[] = {0, 65535, 16384, 16385, 32767, 32768, 32769};
    std::vector<uint16_t> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = static_cast<uint16_t>(start + i * 40503u);
    // The last seven samples repeat the turns in the same order as the first seven, so both a
    // vector loop's start and its leftover tail meet them. In a row of one sample the second write
    // wins and leaves 32769.
    for (size_t k = 0; k < 7 && k < count; ++k) {
        samples[k] = turns[k];
        samples[count - 1 - k] = turns[6 - k];
    }
    return samples;
}

TEST(TileTransfer, HostRowsBecomeImageRowsAlikeOnEveryForm)
{
    // Row lengths around whole vectors, a tile's, and one of every value.
    const int32_t widths[] = {0, 1, 7, 31, 32, 33, 63, 64, 65, 1048, 65536};
    for (TransferForm form : kForms) {
        if (!TransferFormAvailable(form))
            continue;
        for (int32_t w : widths)
            for (int32_t offset : {0, 1, 2, 6}) {
                SCOPED_TRACE(testing::Message()
                             << "form " << static_cast<int>(form) << " width " << w << " offset " << offset);
                // The start varies with the width, so rows of different lengths do not hold the
                // same values.
                const std::vector<uint16_t> samples = Samples(static_cast<size_t>(w), static_cast<uint32_t>(w * 7));
                // Exactly the row's bytes: a read or write past it is out of bounds.
                std::vector<uint8_t> from(static_cast<size_t>(offset) + 2 * static_cast<size_t>(w));
                std::vector<uint8_t> to(from.size(), 0xA5);
                // An empty vector may answer a null data(), which memcpy must not be given even
                // for zero bytes.
                if (w > 0)
                    std::memcpy(from.data() + offset, samples.data(), 2 * static_cast<size_t>(w));
                HostRowToImage(form, from.data() + offset, to.data() + offset, w);
                for (int32_t x = 0; x < w; ++x) {
                    uint16_t got;
                    std::memcpy(&got, to.data() + offset + 2 * x, 2);
                    ASSERT_EQ(got, HostToImage(samples[static_cast<size_t>(x)])) << "sample " << x;
                }
                // With w at 0 the sample loop checks nothing, and these bytes are what show that
                // an empty row writes nothing before it.
                for (int32_t k = 0; k < offset; ++k)
                    ASSERT_EQ(to[static_cast<size_t>(k)], 0xA5) << "byte before the row";
            }
    }
}

TEST(TileTransfer, StreamedLinesAreCopiedOrHalvedAlikeOnEveryForm)
{
    constexpr size_t kLine = 64;
    for (TransferForm form : kForms) {
        if (!TransferFormAvailable(form))
            continue;
        for (size_t lines : {1, 2, 3, 32})
            for (size_t offset : {0, 2, 6, 17})
                for (bool halve : {false, true}) {
                    SCOPED_TRACE(testing::Message() << "form " << static_cast<int>(form) << " lines " << lines
                                                    << " source offset " << offset << " halve " << halve);
                    const size_t n = lines * kLine;
                    // The source may start anywhere, even at the odd offset 17; only the
                    // destination has to be aligned.
                    const std::vector<uint16_t> samples = Samples(n / 2, static_cast<uint32_t>(lines * 3 + offset));
                    std::vector<uint8_t> from(offset + n);
                    std::memcpy(from.data() + offset, samples.data(), n);
                    // A line before and after the destination stay as they were.
                    auto* to = static_cast<uint8_t*>(std::aligned_alloc(kLine, n + 2 * kLine));
                    ASSERT_NE(to, nullptr);
                    // The size is a multiple of 64, as aligned_alloc asks, and starting the
                    // destination one line in keeps it 64-byte aligned while leaving a guard line
                    // on each side.
                    std::memset(to, 0xA5, n + 2 * kLine);
                    StreamLines(form, from.data() + offset, to + kLine, static_cast<int64_t>(n), halve);
#if defined(__SSE2__)
                    // StreamLines leaves the fence to its caller, so it comes here, before the
                    // bytes are read back.
                    _mm_sfence();
#endif
                    for (size_t i = 0; i < n / 2; ++i) {
                        uint16_t got;
                        std::memcpy(&got, to + kLine + 2 * i, 2);
                        ASSERT_EQ(got, halve ? ImageToHost(samples[i]) : samples[i]) << "sample " << i;
                    }
                    // The first check covers the line before the destination, the second the line
                    // right after its n bytes.
                    for (size_t k = 0; k < kLine; ++k) {
                        ASSERT_EQ(to[k], 0xA5);
                        ASSERT_EQ(to[kLine + n + k], 0xA5);
                    }
                    std::free(to);
                }
    }
}

}  // namespace

}  // namespace fxsuite
