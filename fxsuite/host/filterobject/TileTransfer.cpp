#include "TileTransfer.h"

#include "imaging/pixels/SelectImplementation.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace fxsuite {

namespace {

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

void HostSamplesToImage(const uint8_t* s, uint8_t* d, int32_t w)
{
    for (int64_t x = 0; x < w; ++x) {
        uint16_t v;
        std::memcpy(&v, s + 2 * x, 2);
        v = HostToImage(v);
        std::memcpy(d + 2 * x, &v, 2);
    }
}

#if defined(__x86_64__)
// A whole cache line per load and per store: the rows are far larger than
// the caches, and a line streamed in one store leaves the core at once
// instead of waiting in a write-combining buffer for its other parts.
#define FX_TRANSFER_WIDE __attribute__((target("avx512f,avx512bw")))

// As HostToImage: doubled, less one above 16384 (compared signed, so not
// past 32767), then all ones where the sign bit is set.
FX_TRANSFER_WIDE inline __m512i HostToImage32(__m512i v)
{
    const __m512i doubled = _mm512_add_epi16(v, v);
    const __m512i less = _mm512_mask_sub_epi16(doubled, _mm512_cmpgt_epi16_mask(v, _mm512_set1_epi16(16384)), doubled,
                                               _mm512_set1_epi16(1));
    return _mm512_or_si512(less, _mm512_srai_epi16(v, 15));
}

FX_TRANSFER_WIDE void HostRowToImageAvx512(const uint8_t* s, uint8_t* d, int32_t w)
{
    int64_t x = 0;
    for (; x + 32 <= w; x += 32)
        _mm512_storeu_si512(d + 2 * x, HostToImage32(_mm512_loadu_si512(s + 2 * x)));
    if (x < w) {
        // The last samples of the row, and nothing past it.
        const auto live = static_cast<__mmask32>((uint64_t{1} << (w - x)) - 1);
        _mm512_mask_storeu_epi16(d + 2 * x, live, HostToImage32(_mm512_maskz_loadu_epi16(live, s + 2 * x)));
    }
}

FX_TRANSFER_WIDE void StreamLinesAvx512(const uint8_t* s, uint8_t* d, int64_t n, bool halve)
{
    const __m512i zero = _mm512_setzero_si512();
    for (int64_t i = 0; i < n; i += 64) {
        __m512i v = _mm512_loadu_si512(s + i);
        // The average with 0 is (w + 1) >> 1 without overflow: ImageToHost.
        if (halve)
            v = _mm512_avg_epu16(v, zero);
        _mm512_stream_si512(reinterpret_cast<__m512i*>(d + i), v);
    }
}

#undef FX_TRANSFER_WIDE
#endif

}  // namespace

bool TransferFormAvailable(TransferForm form)
{
    switch (form) {
    case TransferForm::kBaseline: return true;
    case TransferForm::kAvx512:
#if defined(__x86_64__)
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
#else
        return false;
#endif
    }
    return false;
}

TransferForm BestTransferForm()
{
    // VORTAL_IMPLSEL=ANSIC (or ALTIVEC) asks for the baseline form.
    const int32_t path = SelectImplementation();
    static const TransferForm best =
        TransferFormAvailable(TransferForm::kAvx512) && (path == kImplSSE || path == kImplSSE2)
            ? TransferForm::kAvx512
            : TransferForm::kBaseline;
    return best;
}

void HostRowToImage(TransferForm form, const uint8_t* s, uint8_t* d, int32_t w)
{
#if defined(__x86_64__)
    if (form == TransferForm::kAvx512) {
        HostRowToImageAvx512(s, d, w);
        return;
    }
#else
    (void)form;
#endif
    HostSamplesToImage(s, d, w);
}

void StreamLines(TransferForm form, const uint8_t* s, uint8_t* d, int64_t n, bool halve)
{
#if defined(__x86_64__)
    if (form == TransferForm::kAvx512) {
        StreamLinesAvx512(s, d, n, halve);
        return;
    }
#else
    (void)form;
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (int64_t i = 0; i < n; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        if (halve)
            v = _mm_avg_epu16(v, zero);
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

}  // namespace fxsuite
