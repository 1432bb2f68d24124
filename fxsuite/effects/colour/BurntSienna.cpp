#include "BurntSienna.h"

#include "ColourKernel.h"
#include "ProtectionCurve.h"

#include <immintrin.h>

#include <algorithm>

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

// Pixels reach the tables only at 0..2047: the protection curve is clamped
// to that range, so its values, their mean and the muted values between
// them stay inside it.
struct BurntSiennaTables {
    // The contrast curve of a bent value, times five: one lookup in place of
    // two.
    int32_t toning[3][kWorkingMax + 1];
    // The protection of each 8-bit sample.
    alignas(64) int16_t narrowProtection[256];
    // Low and high bytes of the protection and the toning, which fit 16 bits.
    alignas(64) uint8_t protectionBytes[2][kWorkingMax + 1];
    alignas(64) uint8_t toningBytes[3][2][kWorkingMax + 1];
};

BurntSienna::BurntSienna(IPMHostInterface* host)
    : ColourEffect(host, true, kBurntSiennaTable), tables_(std::make_unique<BurntSiennaTables>())
{
    BuildTables();
}

BurntSienna::~BurntSienna() = default;

void BurntSienna::BuildTables()
{
    BurntSiennaTables& t = *tables_;
    for (int c = 0; c < 3; ++c)
        for (int32_t i = 0; i <= kWorkingMax; ++i) {
            // The bends leave 0..2047 by at most 225, within the curve.
            const int32_t bent = bend_[c][i];
            const int32_t entry =
                bent >= ToneCurve::kFirst && bent <= ToneCurve::kLast ? 5 * contrastCurve_[c][bent] : 0;
            t.toning[c][i] = entry;
            t.toningBytes[c][0][i] = static_cast<uint8_t>(entry);
            t.toningBytes[c][1][i] = static_cast<uint8_t>(entry >> 8);
        }
    for (int v = 0; v < 256; ++v)
        t.narrowProtection[v] = static_cast<int16_t>(protection_[WorkingIndex(static_cast<uint8_t>(v))]);
    for (int32_t i = 0; i <= kWorkingMax; ++i) {
        t.protectionBytes[0][i] = static_cast<uint8_t>(protection_[i]);
        t.protectionBytes[1][i] = static_cast<uint8_t>(protection_[i] >> 8);
    }
}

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
    BuildTables();
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

namespace {

struct BurntSiennaPixel {
    const int32_t* protection;
    const int32_t* toning[3];
    const int16_t* narrowProtection;    // of each 8-bit sample, 256 entries, 64-byte aligned
    const uint8_t* protectionBytes[2];  // low and high bytes of the protection of 0..2047, 64-byte aligned
    const uint8_t* toningBytes[3][2];   // low and high bytes of each toning table's 0..2047, 64-byte aligned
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

// The AVX-512 form: 64 pixels at a time, as two vectors of 16-bit lanes.
// Every value fits: the protection and the mean lie in 0..2047, the toning
// entries in 0..10240, toned in -4094..16381. Each division by a constant
// is a multiply-high by its reciprocal rounded up, exact over these ranges
// (the effect's tests compare every form against the portable one). The
// tables are looked up with byte permutes, which cost less here than
// gathers.
#define FX_SIENNA_WIDE __attribute__((target("avx512f,avx512bw,avx512vbmi")))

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

// One byte of 2048 entries (64-byte aligned) at 64 indices: the low seven
// bits pick within each 128-entry block, bits 7 to 10 pick the block.
FX_SIENNA_WIDE inline __m512i SiennaBytePlane(const uint8_t* table, __m512i low7, const __mmask64 block[4])
{
    __m512i level[8];
    for (int j = 0; j < 8; ++j) {
        const uint8_t* pair = table + 256 * j;
        const __m512i even = _mm512_permutex2var_epi8(_mm512_load_si512(pair), low7, _mm512_load_si512(pair + 64));
        const __m512i odd =
            _mm512_permutex2var_epi8(_mm512_load_si512(pair + 128), low7, _mm512_load_si512(pair + 192));
        level[j] = _mm512_mask_mov_epi8(even, block[0], odd);
    }
    for (int j = 0; j < 4; ++j)
        level[j] = _mm512_mask_mov_epi8(level[2 * j], block[1], level[2 * j + 1]);
    for (int j = 0; j < 2; ++j)
        level[j] = _mm512_mask_mov_epi8(level[2 * j], block[2], level[2 * j + 1]);
    return _mm512_mask_mov_epi8(level[0], block[3], level[1]);
}

// Entries of a 2048-entry table of 16-bit values, kept as its low and high
// bytes, at the indices (0..2047) of two word vectors.
FX_SIENNA_WIDE inline void SiennaByteLookUp(const uint8_t* low, const uint8_t* high, const __m512i index[2],
                                            __m512i value[2])
{
    const __m512i low7 =
        _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtepi16_epi8(index[0])), _mm512_cvtepi16_epi8(index[1]), 1);
    const __m512i blocks =
        _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtepi16_epi8(_mm512_srli_epi16(index[0], 7))),
                           _mm512_cvtepi16_epi8(_mm512_srli_epi16(index[1], 7)), 1);
    __mmask64 block[4];
    for (int b = 0; b < 4; ++b)
        block[b] = _mm512_test_epi8_mask(blocks, _mm512_set1_epi8(static_cast<char>(1 << b)));
    const __m512i lo = SiennaBytePlane(low, low7, block);
    const __m512i hi = SiennaBytePlane(high, low7, block);
    for (int h = 0; h < 2; ++h) {
        const __m256i l = h ? _mm512_extracti64x4_epi64(lo, 1) : _mm512_castsi512_si256(lo);
        const __m256i u = h ? _mm512_extracti64x4_epi64(hi, 1) : _mm512_castsi512_si256(hi);
        value[h] = _mm512_or_si512(_mm512_cvtepu8_epi16(l), _mm512_slli_epi16(_mm512_cvtepu8_epi16(u), 8));
    }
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
    const __m512i third = _mm512_set1_epi16(21846);                                     // x / 3 for x <= 6141
    const __m512i twentieth = _mm512_set1_epi16(3277);                                  // x / 20 for x <= 6141
    const __m512i reciprocal[3] = {_mm512_set1_epi16(10923), _mm512_set1_epi16(10923),  // x / 6, x <= 16381
                                   _mm512_set1_epi16(5958)};                            // x / 11, x <= 16381
    for (int i = 0; i < n; i += 64) {
        // Lanes past n read zeros, which look up entries like any sample,
        // and are not stored.
        const __mmask64 live = n - i >= 64 ? ~uint64_t{0} : (uint64_t{1} << (n - i)) - 1;
        const __mmask32 halfLive[2] = {static_cast<__mmask32>(live), static_cast<__mmask32>(live >> 32)};
        __m512i d[3][2];
        for (int k = 0; k < 3; ++k) {
            if constexpr (sizeof(Sample) == 1) {
                const __m512i v = _mm512_maskz_loadu_epi8(live, in[k] + i);
                d[k][0] = SiennaNarrowProtection(q, _mm512_cvtepu8_epi16(_mm512_castsi512_si256(v)));
                d[k][1] = SiennaNarrowProtection(q, _mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(v, 1)));
            } else {
                __m512i e[2];
                for (int h = 0; h < 2; ++h)
                    e[h] = _mm512_srli_epi16(_mm512_maskz_loadu_epi16(halfLive[h], in[k] + i + 32 * h), 5);
                SiennaByteLookUp(pixel.protectionBytes[0], pixel.protectionBytes[1], e, d[k]);
            }
        }
        __m512i mean[2];
        for (int h = 0; h < 2; ++h)
            mean[h] = _mm512_mulhi_epu16(_mm512_add_epi16(_mm512_add_epi16(d[0][h], d[1][h]), d[2][h]), third);
        for (int k = 0; k < 3; ++k) {
            __m512i muted[2];
            for (int h = 0; h < 2; ++h) {
                // (d - mean) * 15 / 100 truncated toward zero: 3 |d - mean| / 20
                // with the sign of d - mean.
                const __m512i y = _mm512_sub_epi16(d[k][h], mean[h]);
                const __m512i absolute = _mm512_abs_epi16(y);
                const __m512i size =
                    _mm512_mulhi_epu16(_mm512_add_epi16(absolute, _mm512_add_epi16(absolute, absolute)), twentieth);
                muted[h] =
                    _mm512_mask_sub_epi16(_mm512_add_epi16(mean[h], size), _mm512_movepi16_mask(y), mean[h], size);
            }
            __m512i toning[2];
            SiennaByteLookUp(pixel.toningBytes[k][0], pixel.toningBytes[k][1], muted, toning);
            __m512i o[2];
            for (int h = 0; h < 2; ++h) {
                const __m512i thrice = _mm512_add_epi16(d[k][h], _mm512_add_epi16(d[k][h], d[k][h]));
                const __m512i toned =
                    _mm512_add_epi16(_mm512_sub_epi16(thrice, _mm512_add_epi16(mean[h], mean[h])), toning[h]);
                // A negative quotient clamps to 0 however it was rounded.
                o[h] = _mm512_min_epi16(_mm512_mulhi_epu16(_mm512_max_epi16(toned, zero), reciprocal[k]), top);
            }
            if constexpr (sizeof(Sample) == 1) {
                const __m512i bytes =
                    _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtepi16_epi8(_mm512_srli_epi16(o[0], 3))),
                                       _mm512_cvtepi16_epi8(_mm512_srli_epi16(o[1], 3)), 1);
                _mm512_mask_storeu_epi8(out[k] + i, live, bytes);
            } else {
                for (int h = 0; h < 2; ++h)
                    _mm512_mask_storeu_epi16(out[k] + i + 32 * h, halfLive[h], _mm512_slli_epi16(o[h], 5));
            }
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
    const BurntSiennaTables& t = *tables_;
    const BurntSiennaPixel pixel{protection_.Table(),
                                 {t.toning[0], t.toning[1], t.toning[2]},
                                 t.narrowProtection,
                                 {t.protectionBytes[0], t.protectionBytes[1]},
                                 {{t.toningBytes[0][0], t.toningBytes[0][1]},
                                  {t.toningBytes[1][0], t.toningBytes[1][1]},
                                  {t.toningBytes[2][0], t.toningBytes[2][1]}},
                                 form_};
    return DispatchColourKernel(path, Host().GetHost(), request, pixel);
}

}  // namespace qvr3
