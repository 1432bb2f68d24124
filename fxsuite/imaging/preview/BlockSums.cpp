#include "BlockSums.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace fxsuite {

namespace {

#if defined(__SSE2__) && defined(__x86_64__)
// Below this many rows a block's sum of 16-bit samples fits the 32-bit lanes.
constexpr int64_t kWideRowsInLanes = 8192;

// The sum of the four 32-bit lanes, which must not carry out of 32 bits.
uint32_t LaneTotal(__m128i v)
{
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(v));
}
#endif

}  // namespace

void AddBlocksOfEight(const uint8_t* first, int64_t rowStep, int64_t rows, int32_t plane, int32_t channels,
                      int32_t used, int32_t bytes, uint64_t* sums)
{
    const int32_t full = used / 8;
    for (int32_t c = 0; c < channels; ++c) {
        const uint8_t* p = first + int64_t{c} * plane;
        int32_t i = 0;
#if defined(__SSE2__) && defined(__x86_64__)
        const __m128i zero = _mm_setzero_si128();
        if (bytes == 1) {
            // One psadbw sums eight bytes into a 64-bit lane.
            for (; i + 2 <= full; i += 2) {
                __m128i total = zero;
                for (int64_t v = 0; v < rows; ++v) {
                    const __m128i b =
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + v * rowStep + int64_t{i} * 8));
                    total = _mm_add_epi64(total, _mm_sad_epu8(b, zero));
                }
                sums[int64_t{i} * channels + c] += static_cast<uint64_t>(_mm_cvtsi128_si64(total));
                sums[int64_t{i + 1} * channels + c] +=
                    static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(total, total)));
            }
        } else if (rows <= kWideRowsInLanes) {
            // A block of eight 16-bit samples is one vector; widened to 32 bits,
            // its halves add into four lanes, added up once per block.
            for (; i + 2 <= full; i += 2) {
                __m128i a = zero, b = zero;
                for (int64_t v = 0; v < rows; ++v) {
                    const uint8_t* line = p + v * rowStep + int64_t{i} * 16;
                    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line));
                    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + 16));
                    a = _mm_add_epi32(a, _mm_add_epi32(_mm_unpacklo_epi16(x, zero), _mm_unpackhi_epi16(x, zero)));
                    b = _mm_add_epi32(b, _mm_add_epi32(_mm_unpacklo_epi16(y, zero), _mm_unpackhi_epi16(y, zero)));
                }
                sums[int64_t{i} * channels + c] += LaneTotal(a);
                sums[int64_t{i + 1} * channels + c] += LaneTotal(b);
            }
        }
#endif
        for (; i * 8 < used; ++i) {
            const int32_t end = std::min(used, i * 8 + 8);
            uint64_t total = 0;
            for (int64_t v = 0; v < rows; ++v)
                for (int32_t u = i * 8; u < end; ++u)
                    total += LoadSample(p + v * rowStep + int64_t{u} * bytes, bytes);
            sums[int64_t{i} * channels + c] += total;
        }
    }
}

}  // namespace fxsuite
