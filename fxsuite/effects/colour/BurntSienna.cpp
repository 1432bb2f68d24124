#include "BurntSienna.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/ProtectionCurve.h"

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
     .field = &BurntSiennaSettings::brightness_,
     .text = "BurntSienna.slider1",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 33,
     .maxProposed = 68,
     .defaultValue = 40},
    {.key = "slider2val",
     .field = &BurntSiennaSettings::contrast_,
     .text = "BurntSienna.slider2",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 16,
     .maxProposed = 83,
     .defaultValue = 50},
    ProtectShadows(0, &BurntSiennaSettings::protectShadows_),
    ProtectHighlights(0, &BurntSiennaSettings::protectHighlights_),
};
constexpr EffectParameters kBurntSiennaTable{"Burnt Sienna", kBurntSiennaParameters};

}  // namespace

const EffectRegistration kBurntSiennaRegistration = {"qvr3::BurntSienna", &CreateKernelEffect<BurntSienna>,
                                                     kBurntSiennaTexts};

// Pixels reach the tables only at 0..2047: the protection curve is clamped
// to that range, so its values, their mean and the muted values between
// them stay inside it.
//
// A 16-bit table of 2048 entries split for byte permutes: the least entry
// of each run of eight, and each entry's excess over it. The curves rise by
// far less than 32 an index, so the excess fits a byte; a table that would
// not fit is not split and its passes take another form.
struct SiennaSplitTable {
    alignas(64) uint8_t excess[kWorkingMax + 1];
    alignas(64) uint8_t base[2][256];  // low and high bytes
};

struct BurntSiennaTables {
    // The contrast curve of a bent value, times five: one lookup in place of
    // two.
    int32_t toning[3][kWorkingMax + 1];
    // Low and high bytes of the protection of each 8-bit sample.
    alignas(64) uint8_t narrowProtection[2][256];
    SiennaSplitTable protection;
    SiennaSplitTable toningSplit[3];
    bool split = false;        // every split table fits
    bool unprotected = false;  // the protection of every working value is itself
};

namespace {

bool SplitSiennaTable(const int32_t* entry, SiennaSplitTable& split)
{
    for (int32_t run = 0; run < 256; ++run) {
        const int32_t* const first = entry + 8 * run;
        const int32_t least = *std::min_element(first, first + 8);
        if (least < 0 || least > 0xFFFF)
            return false;
        split.base[0][run] = static_cast<uint8_t>(least);
        split.base[1][run] = static_cast<uint8_t>(least >> 8);
        for (int32_t j = 0; j < 8; ++j) {
            if (first[j] - least > 0xFF)
                return false;
            split.excess[8 * run + j] = static_cast<uint8_t>(first[j] - least);
        }
    }
    return true;
}

}  // namespace

BurntSienna::BurntSienna(IPMHostInterface* host)
    : KernelEffect(host, true, kBurntSiennaTable),
      SettingsOf(ReadTarget()),
      tables_(std::make_unique<BurntSiennaTables>())
{
    BuildTables();
}

BurntSienna::~BurntSienna() = default;

void BurntSienna::BuildTables()
{
    BurntSiennaTables& t = *tables_;
    bool split = true;
    for (int c = 0; c < 3; ++c) {
        for (int32_t i = 0; i <= kWorkingMax; ++i) {
            // The bends leave 0..2047 by at most 225, within the curve.
            const int32_t bent = bend_[c][i];
            t.toning[c][i] = bent >= ToneCurve::kFirst && bent <= ToneCurve::kLast ? 5 * contrastCurve_[c][bent] : 0;
        }
        split = SplitSiennaTable(t.toning[c], t.toningSplit[c]) && split;
    }
    for (int v = 0; v < 256; ++v) {
        const int32_t entry = protection_[WorkingIndex(static_cast<uint8_t>(v))];
        t.narrowProtection[0][v] = static_cast<uint8_t>(entry);
        t.narrowProtection[1][v] = static_cast<uint8_t>(entry >> 8);
    }
    t.split = SplitSiennaTable(protection_.Table(), t.protection) && split;
    t.unprotected = true;
    for (int32_t i = 0; i <= kWorkingMax; ++i)
        t.unprotected = t.unprotected && protection_[i] == i;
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

int32_t BurntSienna::Prepare(UpdateRequest*)
{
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
    const BurntSiennaTables* tables;  // the split tables and what the fast forms may skip
    KernelCpuForm form;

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

    // A chunk of n pixels, each plane's samples read from in[k].
    template <class Sample>
    void RowsFrom(const Sample* const* in, Sample (*out)[kKernelChunk], int n) const;
};

void BurntSiennaRowsPortable(const BurntSiennaPixel& pixel, const uint8_t* const* in, uint8_t (*out)[kKernelChunk],
                             int n)
{
    TurnPixels(pixel, in, out, n);
}
void BurntSiennaRowsPortable(const BurntSiennaPixel& pixel, const uint16_t* const* in, uint16_t (*out)[kKernelChunk],
                             int n)
{
    TurnPixels(pixel, in, out, n);
}

// The AVX2 form: 16 pixels at a time in 16-bit lanes with the arithmetic of
// the AVX-512 form below, the tables looked up by gathers of eight. Words
// are widened with unpacklo/unpackhi and narrowed back with packus, which
// undo each other lane by lane.
#define FX_SIENNA_AVX2 __attribute__((target("avx2")))

// Entries 0..2047 of a table of int32 values that fit 16 bits, at 16 word
// indices.
FX_SIENNA_AVX2 inline __m256i SiennaGather(const int32_t* table, __m256i index)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lower = _mm256_i32gather_epi32(table, _mm256_unpacklo_epi16(index, zero), 4);
    const __m256i upper = _mm256_i32gather_epi32(table, _mm256_unpackhi_epi16(index, zero), 4);
    return _mm256_packus_epi32(lower, upper);
}

template <class Sample, bool Unprotected>
FX_SIENNA_AVX2 void BurntSiennaRowsAvx2(const BurntSiennaPixel& pixel, const Sample* const* in,
                                        Sample (*out)[kKernelChunk], int n)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i top = _mm256_set1_epi16(kWorkingMax);
    const __m256i third = _mm256_set1_epi16(21846);
    const __m256i twentieth = _mm256_set1_epi16(3277);
    const __m256i reciprocal[3] = {_mm256_set1_epi16(10923), _mm256_set1_epi16(10923), _mm256_set1_epi16(5958)};
    for (int i = 0; i < n; i += 16) {
        // A part vector at the end goes through a zeroed copy, so nothing
        // past n is read or written.
        const int count = std::min(16, n - i);
        alignas(32) Sample part[3][16] = {};
        const Sample* source[3];
        for (int k = 0; k < 3; ++k) {
            source[k] = in[k] + i;
            if (count < 16) {
                std::copy(source[k], source[k] + count, part[k]);
                source[k] = part[k];
            }
        }
        __m256i d[3];
        for (int k = 0; k < 3; ++k) {
            __m256i e;
            if constexpr (sizeof(Sample) == 1)
                e = _mm256_slli_epi16(
                    _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source[k]))), 3);
            else
                e = _mm256_srli_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(source[k])), 5);
            if constexpr (Unprotected)
                d[k] = e;
            else
                d[k] = SiennaGather(pixel.protection, e);
        }
        const __m256i mean = _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_add_epi16(d[0], d[1]), d[2]), third);
        for (int k = 0; k < 3; ++k) {
            // (d - mean) * 15 / 100 truncated toward zero, as below.
            const __m256i y = _mm256_sub_epi16(d[k], mean);
            const __m256i absolute = _mm256_abs_epi16(y);
            const __m256i size =
                _mm256_mulhi_epu16(_mm256_add_epi16(absolute, _mm256_add_epi16(absolute, absolute)), twentieth);
            const __m256i sign = _mm256_srai_epi16(y, 15);
            const __m256i muted = _mm256_add_epi16(mean, _mm256_sub_epi16(_mm256_xor_si256(size, sign), sign));
            const __m256i toning = SiennaGather(pixel.toning[k], muted);
            const __m256i thrice = _mm256_add_epi16(d[k], _mm256_add_epi16(d[k], d[k]));
            const __m256i toned = _mm256_add_epi16(_mm256_sub_epi16(thrice, _mm256_add_epi16(mean, mean)), toning);
            const __m256i o = _mm256_min_epi16(_mm256_mulhi_epu16(_mm256_max_epi16(toned, zero), reciprocal[k]), top);
            alignas(32) Sample result[16];
            Sample* const target = count < 16 ? result : out[k] + i;
            if constexpr (sizeof(Sample) == 1) {
                const __m256i bytes = _mm256_srli_epi16(o, 3);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(target),
                                 _mm_packus_epi16(_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1)));
            } else {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(target), _mm256_slli_epi16(o, 5));
            }
            if (count < 16)
                std::copy(result, result + count, out[k] + i);
        }
    }
}

#undef FX_SIENNA_AVX2

// The AVX-512 form: 64 pixels at a time, as two vectors of 16-bit lanes.
// Every value fits: the protection and the mean lie in 0..2047, the toning
// entries in 0..10240, toned in -4094..16381. Each division by a constant
// is a multiply-high by its reciprocal rounded up, exact over these ranges
// (the effect's tests compare every form against the portable one). The
// tables are looked up with byte permutes, which cost less here than
// gathers. Word vectors are packed into bytes with packus and widened back
// with unpacklo/unpackhi, which undo each other lane by lane, so the pixels
// keep their places without any move across 128-bit lanes.
#define FX_SIENNA_WIDE __attribute__((target("avx512f,avx512bw,avx512vbmi")))

// One byte of 2048 entries (64-byte aligned) at 64 indices: the low seven
// bits pick within each 128-entry block, block[0..3] (bits 7 to 10) pick
// the block.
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

// One byte of 256 entries at 64 byte indices.
FX_SIENNA_WIDE inline __m512i SiennaByteOf256(const uint8_t* table, __m512i index)
{
    const __m512i lower = _mm512_permutex2var_epi8(_mm512_load_si512(table), index, _mm512_load_si512(table + 64));
    const __m512i upper =
        _mm512_permutex2var_epi8(_mm512_load_si512(table + 128), index, _mm512_load_si512(table + 192));
    return _mm512_mask_mov_epi8(lower, _mm512_movepi8_mask(index), upper);
}

// Entries of a split table for 64 indices given packed: low7 holds each
// index's bits 0 to 6, run its bits 3 to 10 (the run of eight). The words
// come back as unpacklo (value[0]) and unpackhi (value[1]) of the packing.
FX_SIENNA_WIDE inline void SiennaSplitLookUp(const SiennaSplitTable& table, __m512i low7, __m512i run, __m512i value[2])
{
    __mmask64 block[4];
    for (int b = 0; b < 4; ++b)
        block[b] = _mm512_test_epi8_mask(run, _mm512_set1_epi8(static_cast<char>(16 << b)));
    const __m512i excess = SiennaBytePlane(table.excess, low7, block);
    const __m512i baseLow = SiennaByteOf256(table.base[0], run);
    const __m512i baseHigh = SiennaByteOf256(table.base[1], run);
    const __m512i zero = _mm512_setzero_si512();
    value[0] = _mm512_add_epi16(_mm512_unpacklo_epi8(baseLow, baseHigh), _mm512_unpacklo_epi8(excess, zero));
    value[1] = _mm512_add_epi16(_mm512_unpackhi_epi8(baseLow, baseHigh), _mm512_unpackhi_epi8(excess, zero));
}

// The same for indices 0..2047 in two word vectors; the values keep the
// places of their indices.
FX_SIENNA_WIDE inline void SiennaSplitLookUp(const SiennaSplitTable& table, const __m512i index[2], __m512i value[2])
{
    const __m512i seven = _mm512_set1_epi16(127);
    const __m512i low7 = _mm512_packus_epi16(_mm512_and_si512(index[0], seven), _mm512_and_si512(index[1], seven));
    const __m512i run = _mm512_packus_epi16(_mm512_srli_epi16(index[0], 3), _mm512_srli_epi16(index[1], 3));
    SiennaSplitLookUp(table, low7, run, value);
}

// Pixels go through as two word vectors w[0], w[1]: at 16 bits the samples
// i..i+31 and i+32..i+63; at 8 bits the unpacklo and unpackhi of the 64
// samples, which packus puts back in order.
template <class Sample, bool Unprotected>
FX_SIENNA_WIDE void BurntSiennaRowsAvx512(const BurntSiennaPixel& pixel, const Sample* const* in,
                                          Sample (*out)[kKernelChunk], int n)
{
    const BurntSiennaTables& t = *pixel.tables;
    const __m512i zero = _mm512_setzero_si512();
    const __m512i top = _mm512_set1_epi16(kWorkingMax);
    const __m512i seven = _mm512_set1_epi16(127);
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
            if constexpr (sizeof(Sample) == 1 && Unprotected) {
                const __m512i v = _mm512_maskz_loadu_epi8(live, in[k] + i);
                d[k][0] = _mm512_slli_epi16(_mm512_unpacklo_epi8(v, zero), 3);
                d[k][1] = _mm512_slli_epi16(_mm512_unpackhi_epi8(v, zero), 3);
            } else if constexpr (sizeof(Sample) == 1) {
                const __m512i v = _mm512_maskz_loadu_epi8(live, in[k] + i);
                const __m512i low = SiennaByteOf256(t.narrowProtection[0], v);
                const __m512i high = SiennaByteOf256(t.narrowProtection[1], v);
                d[k][0] = _mm512_unpacklo_epi8(low, high);
                d[k][1] = _mm512_unpackhi_epi8(low, high);
            } else if constexpr (Unprotected) {
                for (int h = 0; h < 2; ++h)
                    d[k][h] = _mm512_srli_epi16(_mm512_maskz_loadu_epi16(halfLive[h], in[k] + i + 32 * h), 5);
            } else {
                __m512i s[2];
                for (int h = 0; h < 2; ++h)
                    s[h] = _mm512_maskz_loadu_epi16(halfLive[h], in[k] + i + 32 * h);
                // Working value s >> 5: its low seven bits and its run s >> 8.
                const __m512i low7 = _mm512_packus_epi16(_mm512_and_si512(_mm512_srli_epi16(s[0], 5), seven),
                                                         _mm512_and_si512(_mm512_srli_epi16(s[1], 5), seven));
                const __m512i run = _mm512_packus_epi16(_mm512_srli_epi16(s[0], 8), _mm512_srli_epi16(s[1], 8));
                SiennaSplitLookUp(t.protection, low7, run, d[k]);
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
            SiennaSplitLookUp(t.toningSplit[k], muted, toning);
            __m512i o[2];
            for (int h = 0; h < 2; ++h) {
                const __m512i thrice = _mm512_add_epi16(d[k][h], _mm512_add_epi16(d[k][h], d[k][h]));
                const __m512i toned =
                    _mm512_add_epi16(_mm512_sub_epi16(thrice, _mm512_add_epi16(mean[h], mean[h])), toning[h]);
                // A negative quotient clamps to 0 however it was rounded.
                o[h] = _mm512_min_epi16(_mm512_mulhi_epu16(_mm512_max_epi16(toned, zero), reciprocal[k]), top);
            }
            if constexpr (sizeof(Sample) == 1) {
                const __m512i bytes = _mm512_packus_epi16(_mm512_srli_epi16(o[0], 3), _mm512_srli_epi16(o[1], 3));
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
void BurntSiennaPixel::RowsFrom(const Sample* const* in, Sample (*out)[kKernelChunk], int n) const
{
    switch (form) {
    case KernelCpuForm::kAvx512:
        if (tables->unprotected)
            BurntSiennaRowsAvx512<Sample, true>(*this, in, out, n);
        else
            BurntSiennaRowsAvx512<Sample, false>(*this, in, out, n);
        return;
    case KernelCpuForm::kAvx2:
        if (tables->unprotected)
            BurntSiennaRowsAvx2<Sample, true>(*this, in, out, n);
        else
            BurntSiennaRowsAvx2<Sample, false>(*this, in, out, n);
        return;
    case KernelCpuForm::kPortable: break;
    }
    BurntSiennaRowsPortable(*this, in, out, n);
}

}  // namespace

int32_t BurntSienna::RunPath(int32_t path, ProcessRequest* request)
{
    const BurntSiennaTables& t = *tables_;
    KernelCpuForm form = form_;
    if (form == KernelCpuForm::kAvx512 && !t.split)
        form = KernelCpuHas(KernelCpuForm::kAvx2) ? KernelCpuForm::kAvx2 : KernelCpuForm::kPortable;
    const BurntSiennaPixel pixel{protection_.Table(), {t.toning[0], t.toning[1], t.toning[2]}, &t, form};
    return DispatchKernel(path, Host().GetHost(), request, pixel);
}

}  // namespace qvr3
