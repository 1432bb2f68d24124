/*
 * Moves rows of 16-bit samples between the host's memory and the effect's, with one shared body
 * per direction that is compiled at two instruction levels. BestTransferForm picks the level, and
 * HostRowToImage and StreamLines branch on the form they are given. A compile-time loop ties the
 * short sample formulas to the exact divisions, so the build stops if they drift apart.
 */
#include "TileTransfer.h"

#include "imaging/pixels/SelectImplementation.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fxsuite {

namespace {

// The products stay within 32 bits: 65535 * 65535 + 16384 is 4294852609, just under 2^32. Host
// values above 32768 give quotients above 65535, hence the cap that stands for saturation.
constexpr bool NarrowFormsMatchDivisions()
{
    for (uint32_t v = 0; v <= 65535u; ++v) {
        const uint32_t toImage = (v * 65535u + 16384u) / 32768u;
        if (HostToImage(static_cast<uint16_t>(v)) != (toImage < 65535u ? toImage : 65535u))
            return false;
        if (ImageToHost(static_cast<uint16_t>(v)) != (v * 32768u + 32767u) / 65535u)
            return false;
    }
    return true;
}
static_assert(NarrowFormsMatchDivisions(), "the 16-bit forms must give the divisions' samples");

// The plain forms, compiled for any x86-64 and again for x86-64-v3's AVX2
// level (FX_COMPILED_V3). Hand-written AVX-512 forms of both, whole cache
// lines a load and a store, were no faster (docs/performance.md).
[[gnu::always_inline]] inline void HostSamplesToImage(const uint8_t* s, uint8_t* d, int32_t w)
{
    for (int64_t x = 0; x < w; ++x) {
        uint16_t v;
        std::memcpy(&v, s + 2 * x, 2);
        v = HostToImage(v);
        std::memcpy(d + 2 * x, &v, 2);
    }
}

[[gnu::always_inline]] inline void StreamSamples(const uint8_t* s, uint8_t* d, int64_t n, bool halve)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (int64_t i = 0; i < n; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        // Averaging with zero computes (v + 0 + 1) >> 1 on eight samples, the same as ImageToHost:
        // 5 becomes 3.
        if (halve)
            v = _mm_avg_epu16(v, zero);
        // This store faults unless d + i is 16-byte aligned, and it writes 16 bytes each time, so
        // an n that is no multiple of 16 would run past the end.
        _mm_stream_si128(reinterpret_cast<__m128i*>(d + i), v);
    }
#else
    for (int64_t i = 0; i < n; i += 2) {
        uint16_t v;
        std::memcpy(&v, s + i, 2);
        if (halve)
            v = ImageToHost(v);
        std::memcpy(d + i, &v, 2);
    }
#endif
}

// The body is inlined here and so is compiled with this function's instruction set.
FX_COMPILED_V3 void HostSamplesToImageV3(const uint8_t* s, uint8_t* d, int32_t w) { HostSamplesToImage(s, d, w); }

FX_COMPILED_V3 void StreamSamplesV3(const uint8_t* s, uint8_t* d, int64_t n, bool halve)
{
    StreamSamples(s, d, n, halve);
}

}  // namespace

bool TransferFormAvailable(TransferForm form)
{
    switch (form) {
    case TransferForm::kBaseline: return true;
    case TransferForm::kCompiledV3: return CpuRunsCompiledV3();
    }
    return false;
}

TransferForm BestTransferForm()
{
    // VORTAL_IMPLSEL=ANSIC (or ALTIVEC) asks for the baseline form.
    const int32_t path = SelectImplementation();
    // Initialised on the first call only; later calls return the same form whatever path they
    // read.
    static const TransferForm best =
        TransferFormAvailable(TransferForm::kCompiledV3) && (path == kImplSSE || path == kImplSSE2)
            ? TransferForm::kCompiledV3
            : TransferForm::kBaseline;
    return best;
}

void HostRowToImage(TransferForm form, const uint8_t* s, uint8_t* d, int32_t w)
{
    if (form == TransferForm::kCompiledV3)
        HostSamplesToImageV3(s, d, w);
    else
        HostSamplesToImage(s, d, w);
}

void StreamLines(TransferForm form, const uint8_t* s, uint8_t* d, int64_t n, bool halve)
{
    if (form == TransferForm::kCompiledV3)
        StreamSamplesV3(s, d, n, halve);
    else
        StreamSamples(s, d, n, halve);
}

}  // namespace fxsuite
