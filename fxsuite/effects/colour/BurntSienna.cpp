#include "BurntSienna.h"

#include "ColourKernel.h"
#include "ProtectionCurve.h"

#include <immintrin.h>

#include <algorithm>
#include <vector>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kBurntSiennaTexts[] = {
    {"BurntSienna.slider1", "Brightness", "Helligkeit", "Brillo", "Luminosité", "明るさ", "밝기"},
    {"BurntSienna.slider2", "Contrast", "Kontrast", "Contraste", "Contraste", "コントラスト", "대비"},
};

constexpr ParameterEntry kBurntSiennaParameters[] = {
    {.key = "slider1val",
     .text = "BurntSienna.slider1",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 33,
     .maxProposed = 68,
     .defaultValue = 40},
    {.key = "slider2val",
     .text = "BurntSienna.slider2",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 16,
     .maxProposed = 83,
     .defaultValue = 50},
    kProtectShadows,
    ProtectHighlights(0),
};
constexpr EffectParameters kBurntSiennaTable{"Burnt Sienna", kBurntSiennaParameters};

}  // namespace

const EffectRegistration kBurntSiennaRegistration = {"qvr3::BurntSienna", &CreateColourEffect<BurntSienna>,
                                                     kBurntSiennaTexts};

BurntSienna::BurntSienna(IPMHostInterface* host) : ColourEffect(host, true, kBurntSiennaTable) {}

// ---- parameter update -----------------------------------------------------------

namespace {

constexpr ProtectionConstants kBurntSiennaProtection{3, 3, 8, 0, 2};

// Midtone bends that split the channels: red up, green slightly up, blue down.
constexpr int32_t kBendHeight[3] = {225, 75, -225};

// Each contrast curve is finally scaled toward a pivot: red keeps its top and
// so never falls below about a fifth of full scale.
constexpr struct {
    int32_t pivot;
    int32_t percent;
} kContrastScale[3] = {{2048, 80}, {0, 80}, {0, 50}};

}  // namespace

int32_t BurntSienna::UpdateParameters(UpdateRequest* request)
{
    if (SkipUpdate(request))
        return 0;
    if (const int32_t result = ReadParameters({&brightness_, &contrast_, &protectShadows_, &protectHighlights_}))
        return result;

    BuildProtectionCurve(protection_, protectShadows_, protectHighlights_, kBurntSiennaProtection);
    for (int c = 0; c < 3; ++c) {
        bend_[c].Reset();
        bend_[c].AddMidtoneBend(kBendHeight[c]);
    }
    const int32_t pivot = 1774 - 15 * brightness_;
    const int32_t slope = 2 * contrast_ + 140;
    for (int c = 0; c < 3; ++c) {
        ToneCurve& curve = contrastCurve_[c];
        curve.Reset();
        curve.SetLinear(pivot, slope);
        curve.Clamp();
        curve.Smooth(100);
        curve.ScaleAroundPivot(kContrastScale[c].pivot, kContrastScale[c].percent);
    }
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

// The contrast curve of a bent value, times five, as one table per channel
// over the tone curves' whole index range: one lookup in place of two.
// An entry whose bend leaves that range is one no pixel reaches.
class BurntSiennaToning {
public:
    BurntSiennaToning(const ToneCurve bend[3], const ToneCurve contrast[3])
        : entries_(3 * static_cast<size_t>(ToneCurve::kCount))
    {
        for (int c = 0; c < 3; ++c) {
            int32_t* table = Table(c);
            for (int32_t i = ToneCurve::kFirst; i <= ToneCurve::kLast; ++i) {
                const int32_t bent = bend[c][i];
                table[i] = bent >= ToneCurve::kFirst && bent <= ToneCurve::kLast ? 5 * contrast[c][bent] : 0;
            }
        }
    }
    int32_t* Table(int c) { return entries_.data() + c * static_cast<size_t>(ToneCurve::kCount) - ToneCurve::kFirst; }

private:
    std::vector<int32_t> entries_;
};

struct BurntSiennaPixel {
    const int32_t* protection;
    const int32_t* toning[3];
    const int16_t* narrowProtection;  // of each 8-bit sample, 256 entries, 64-byte aligned
    ColourCpuForm form;

    void operator()(int32_t e0, int32_t e1, int32_t e2, int32_t o[3]) const
    {
        const int32_t d[3] = {protection[e0], protection[e1], protection[e2]};
        const int32_t mean = (d[0] + d[1] + d[2]) / 3;
        int32_t toned[3];
        for (int c = 0; c < 3; ++c) {
            // Chroma kept at 15 %, then bent and put through the contrast
            // curve; the bends leave 0..2047 by at most 225, within the table.
            const int32_t muted = mean + (d[c] - mean) * 15 / 100;
            toned[c] = 3 * d[c] - 2 * mean + toning[c][muted];
        }
        o[0] = toned[0] / 6;
        o[1] = toned[1] / 6;
        o[2] = toned[2] / 11;  // blue is held down harder
    }

    template <class Sample>
    void Rows(const Sample (*in)[kKernelChunk], Sample (*out)[kKernelChunk], int n) const;
};

void BurntSiennaRowsPortable(const BurntSiennaPixel& pixel, const uint8_t (*in)[kKernelChunk],
                             uint8_t (*out)[kKernelChunk], int n)
{
    TurnPixels(pixel, in, out, n);
}
void BurntSiennaRowsPortable(const BurntSiennaPixel& pixel, const uint16_t (*in)[kKernelChunk],
                             uint16_t (*out)[kKernelChunk], int n)
{
    TurnPixels(pixel, in, out, n);
}

// The same loop for AVX2, where the compiler gathers eight pixels' lookups
// at a time.
__attribute__((target("avx2"))) void BurntSiennaRowsAvx2(const BurntSiennaPixel& pixel,
                                                         const uint8_t (*in)[kKernelChunk],
                                                         uint8_t (*out)[kKernelChunk], int n)
{
    TurnPixels(pixel, in, out, n);
}
__attribute__((target("avx2"))) void BurntSiennaRowsAvx2(const BurntSiennaPixel& pixel,
                                                         const uint16_t (*in)[kKernelChunk],
                                                         uint16_t (*out)[kKernelChunk], int n)
{
    TurnPixels(pixel, in, out, n);
}

// The AVX-512 form: 32 pixels in 16-bit lanes. Every value fits: the
// protection and the mean lie in 0..2047, the toning entries in
// 0..10240, toned in -4094..16381. Each division by a constant is a
// multiply-high by its reciprocal rounded up, exact over these ranges (the
// effect's tests compare every input against the portable form).
#define FX_SIENNA_WIDE __attribute__((target("avx512f,avx512bw")))

// Protection of 32 8-bit samples (as words) from the 256 entries in q:
// four 64-entry word permutes, picked by bits 6 and 7 of the sample.
FX_SIENNA_WIDE inline __m512i SiennaNarrowProtection(const __m512i q[8], __m512i v)
{
    const __m512i a = _mm512_permutex2var_epi16(q[0], v, q[1]);
    const __m512i b = _mm512_permutex2var_epi16(q[2], v, q[3]);
    const __m512i c = _mm512_permutex2var_epi16(q[4], v, q[5]);
    const __m512i d = _mm512_permutex2var_epi16(q[6], v, q[7]);
    const __mmask32 bit6 = _mm512_test_epi16_mask(v, _mm512_set1_epi16(64));
    const __mmask32 bit7 = _mm512_test_epi16_mask(v, _mm512_set1_epi16(128));
    return _mm512_mask_mov_epi16(_mm512_mask_mov_epi16(a, bit6, b), bit7, _mm512_mask_mov_epi16(c, bit6, d));
}

// Entries of a table of 32-bit values that fit 16 bits, at 32 word indices.
FX_SIENNA_WIDE inline __m512i SiennaLookUp(const int32_t* table, __m512i index)
{
    const __m512i low = _mm512_i32gather_epi32(_mm512_cvtepu16_epi32(_mm512_castsi512_si256(index)), table, 4);
    const __m512i high = _mm512_i32gather_epi32(_mm512_cvtepu16_epi32(_mm512_extracti64x4_epi64(index, 1)), table, 4);
    return _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtepi32_epi16(low)), _mm512_cvtepi32_epi16(high), 1);
}

template <class Sample>
FX_SIENNA_WIDE void BurntSiennaRowsAvx512(const BurntSiennaPixel& pixel, const Sample (*in)[kKernelChunk],
                                          Sample (*out)[kKernelChunk], int n)
{
    __m512i q[8];
    if constexpr (sizeof(Sample) == 1)
        for (int j = 0; j < 8; ++j)
            q[j] = _mm512_load_si512(pixel.narrowProtection + 32 * j);
    const __m512i zero = _mm512_setzero_si512();
    const __m512i top = _mm512_set1_epi16(kWorkingMax);
    const __m512i third = _mm512_set1_epi16(21846);      // x / 3 for x <= 6141
    const __m512i twentieth = _mm512_set1_epi16(3277);   // x / 20 for x <= 6141
    const __m512i reciprocal[3] = {_mm512_set1_epi16(10923), _mm512_set1_epi16(10923),  // x / 6, x <= 16381
                                   _mm512_set1_epi16(5958)};                            // x / 11, x <= 16381
    for (int i = 0; i < n; i += 32) {
        // Lanes past n read zeros, which look up entries like any sample,
        // and are not stored.
        const __mmask64 live = n - i >= 32 ? 0xffffffffu : (uint64_t{1} << (n - i)) - 1;
        __m512i d[3];
        for (int k = 0; k < 3; ++k) {
            if constexpr (sizeof(Sample) == 1) {
                const __m256i v = _mm512_castsi512_si256(_mm512_maskz_loadu_epi8(live, in[k] + i));
                d[k] = SiennaNarrowProtection(q, _mm512_cvtepu8_epi16(v));
            } else {
                const __m512i v = _mm512_maskz_loadu_epi16(static_cast<__mmask32>(live), in[k] + i);
                d[k] = SiennaLookUp(pixel.protection, _mm512_srli_epi16(v, 5));
            }
        }
        const __m512i mean = _mm512_mulhi_epu16(_mm512_add_epi16(_mm512_add_epi16(d[0], d[1]), d[2]), third);
        const __m512i twoMeans = _mm512_add_epi16(mean, mean);
        for (int k = 0; k < 3; ++k) {
            // (d - mean) * 15 / 100 truncated toward zero: 3 |d - mean| / 20
            // with the sign of d - mean.
            const __m512i y = _mm512_sub_epi16(d[k], mean);
            const __m512i absolute = _mm512_abs_epi16(y);
            const __m512i size =
                _mm512_mulhi_epu16(_mm512_add_epi16(absolute, _mm512_add_epi16(absolute, absolute)), twentieth);
            const __m512i muted =
                _mm512_mask_sub_epi16(_mm512_add_epi16(mean, size), _mm512_movepi16_mask(y), mean, size);
            const __m512i thrice = _mm512_add_epi16(d[k], _mm512_add_epi16(d[k], d[k]));
            const __m512i toned =
                _mm512_add_epi16(_mm512_sub_epi16(thrice, twoMeans), SiennaLookUp(pixel.toning[k], muted));
            // A negative quotient clamps to 0 however it was rounded.
            const __m512i o =
                _mm512_min_epi16(_mm512_mulhi_epu16(_mm512_max_epi16(toned, zero), reciprocal[k]), top);
            if constexpr (sizeof(Sample) == 1)
                _mm512_mask_storeu_epi8(out[k] + i, live,
                                        _mm512_castsi256_si512(_mm512_cvtepi16_epi8(_mm512_srli_epi16(o, 3))));
            else
                _mm512_mask_storeu_epi16(out[k] + i, static_cast<__mmask32>(live), _mm512_slli_epi16(o, 5));
        }
    }
}

#undef FX_SIENNA_WIDE

template <class Sample>
void BurntSiennaPixel::Rows(const Sample (*in)[kKernelChunk], Sample (*out)[kKernelChunk], int n) const
{
    switch (form) {
    case ColourCpuForm::kAvx512: BurntSiennaRowsAvx512(*this, in, out, n); return;
    case ColourCpuForm::kAvx2: BurntSiennaRowsAvx2(*this, in, out, n); return;
    case ColourCpuForm::kPortable: break;
    }
    BurntSiennaRowsPortable(*this, in, out, n);
}

}  // namespace

int32_t BurntSienna::RunPath(int32_t path, ProcessRequest* request)
{
    BurntSiennaToning toning(bend_, contrastCurve_);
    alignas(64) int16_t narrowProtection[256];
    for (int v = 0; v < 256; ++v)
        narrowProtection[v] = static_cast<int16_t>(protection_[WorkingIndex(static_cast<uint8_t>(v))]);
    const BurntSiennaPixel pixel{protection_.Table(),
                                 {toning.Table(0), toning.Table(1), toning.Table(2)},
                                 narrowProtection,
                                 form_};
    return DispatchColourKernel(path, Host().GetHost(), request, pixel);
}

}  // namespace qvr3
