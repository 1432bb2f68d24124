/*
 * Converts rows of pixels between interleaved RGB bytes and three separate byte planes. SplitRgb
 * and JoinRgb are the entry points: on x86-64 they ask HaveShuffles once per call and take the
 * SSSE3 path if the processor has it, otherwise the plain loops. The shuffled versions work
 * through blocks of 16 pixels and hand what is left to the plain ones, so both paths give the same
 * bytes. The shuffle masks are worked out at compile time and shared read-only.
 */
#include "SampleRows.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace fxhost {

namespace {

// Starts at pixel `from`, not 0, so it can finish a row whose first pixels are already done. A
// flip of 0xFF turns v into 255 - v (200 becomes 55); 0 leaves it as it is.
void SplitRgbPlain(const unsigned char* in, unsigned char* r, unsigned char* g, unsigned char* b, size_t from,
                   size_t count, unsigned char flip)
{
    for (size_t x = from; x < count; ++x) {
        r[x] = in[3 * x] ^ flip;
        g[x] = in[3 * x + 1] ^ flip;
        b[x] = in[3 * x + 2] ^ flip;
    }
}

void JoinRgbPlain(const unsigned char* r, const unsigned char* g, const unsigned char* b, unsigned char* out,
                  size_t from, size_t count)
{
    for (size_t x = from; x < count; ++x) {
        out[3 * x] = r[x];
        out[3 * x + 1] = g[x];
        out[3 * x + 2] = b[x];
    }
}

#if defined(__x86_64__)
// 16 pixels at a time with byte shuffles: byte i of 48 interleaved bytes
// is channel i % 3 of pixel i / 3. A mask byte of -128 gives 0.
struct ShuffleMasks {
    signed char split[3][3][16];  // [channel][interleaved vector]
    signed char join[3][3][16];   // [interleaved vector][channel]
};

constexpr ShuffleMasks MakeMasks()
{
    ShuffleMasks m{};
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 3; ++v)
            for (int k = 0; k < 16; ++k) {
                // Pixel k's channel c lies at byte 3k + c of the 48. For c = 1, k = 5 that is byte
                // 16, so split[1][1][5] is 0 and the masks for vectors 0 and 2 hold -128 there.
                const int from = 3 * k + c;
                m.split[c][v][k] = static_cast<signed char>(from / 16 == v ? from % 16 : -128);
                // The inverse: output byte 16 (v = 1, k = 0) has 16 % 3 = 1 and 16 / 3 = 5, so it
                // takes byte 5 of the second plane.
                const int at = 16 * v + k;
                m.join[v][c][k] = static_cast<signed char>(at % 3 == c ? at / 3 : -128);
            }
    return m;
}

constexpr ShuffleMasks kMasks = MakeMasks();

__m128i Mask(const signed char (&bytes)[16]) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)); }

// Built for SSSE3 whatever the rest of the program targets, so call it only once HaveShuffles has
// said yes.
__attribute__((target("ssse3"))) void SplitRgbShuffled(const unsigned char* in, unsigned char* r, unsigned char* g,
                                                       unsigned char* b, size_t count, unsigned char flip)
{
    unsigned char* const out[3] = {r, g, b};
    const __m128i invert = _mm_set1_epi8(static_cast<char>(flip));
    size_t x = 0;
    // A block reads 48 bytes, and the bound keeps that inside the row: with count 20 one block
    // runs and pixels 16 to 19 go to the plain loop.
    for (; x + 16 <= count; x += 16) {
        const unsigned char* s = in + 3 * x;
        const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16));
        const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 32));
        for (int c = 0; c < 3; ++c) {
            // Each result byte comes from exactly one of the three vectors and is 0 in the other
            // two, so OR merges them without loss.
            const __m128i m = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(v0, Mask(kMasks.split[c][0])),
                                                        _mm_shuffle_epi8(v1, Mask(kMasks.split[c][1]))),
                                           _mm_shuffle_epi8(v2, Mask(kMasks.split[c][2])));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out[c] + x), _mm_xor_si128(m, invert));
        }
    }
    SplitRgbPlain(in, r, g, b, x, count, flip);
}

__attribute__((target("ssse3"))) void JoinRgbShuffled(const unsigned char* r, const unsigned char* g,
                                                      const unsigned char* b, unsigned char* out, size_t count)
{
    size_t x = 0;
    for (; x + 16 <= count; x += 16) {
        const __m128i planes[3] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(r + x)),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(g + x)),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x))};
        for (int v = 0; v < 3; ++v) {
            const __m128i m = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(planes[0], Mask(kMasks.join[v][0])),
                                                        _mm_shuffle_epi8(planes[1], Mask(kMasks.join[v][1]))),
                                           _mm_shuffle_epi8(planes[2], Mask(kMasks.join[v][2])));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * x + 16 * v), m);
        }
    }
    JoinRgbPlain(r, g, b, out, x, count);
}

bool HaveShuffles()
{
    // The processor is asked on the first call only; later calls reuse the answer.
    static const bool have = __builtin_cpu_supports("ssse3");
    return have;
}
#endif

}  // namespace

void SplitRgb(const unsigned char* in, unsigned char* r, unsigned char* g, unsigned char* b, size_t count,
              unsigned char flip)
{
#if defined(__x86_64__)
    if (HaveShuffles())
        return SplitRgbShuffled(in, r, g, b, count, flip);
#endif
    SplitRgbPlain(in, r, g, b, 0, count, flip);
}

void JoinRgb(const unsigned char* r, const unsigned char* g, const unsigned char* b, unsigned char* out, size_t count)
{
#if defined(__x86_64__)
    if (HaveShuffles())
        return JoinRgbShuffled(r, g, b, out, count);
#endif
    JoinRgbPlain(r, g, b, out, 0, count);
}

}  // namespace fxhost
