#include "InfraredThermalCamera.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/KernelDither.h"
#include "effects/frame/WorkingBuffer.h"
#include "fxcommon/HugePageBlock.h"
#include "fxcommon/StandardRandom.h"
#include "params/ParamValues.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <immintrin.h>
#include <limits>
#include <new>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kInfraredThermalCameraTexts[] = {
    {"InfraredThermalCamera.slider1", "Color", "Farbe", "Color", "Couleur", "カラー", "컬러"},
    {"InfraredThermalCamera.slider2", "Smear", "Verwischen", "Difuminar", "Étalement", "にじみ", "번짐"},
    {"InfraredThermalCamera.slider3", "Center Size", "Zentrumsgröße", "Tamaño del centro", "Taille du centre",
     "中心のサイズ", "중심 크기"},
    {"InfraredThermalCamera.slider4", "Type", "Typ", "Tipo", "Type", "タイプ", "유형"},
    {"InfraredThermalCamera.Position.Label", "Place Center", "Zentrum setzen", "Colocar centro", "Placer le centre",
     "中心を配置", "중심 배치"},
    {"DarkenLightenCenter.Position.Tooltip", "Select the center of the effect in the image preview",
     "Wählen Sie das Zentrum des Effekts in der Bildvorschau", "Seleccione el centro del efecto en la vista previa",
     "Sélectionnez le centre de l'effet dans l'aperçu", "プレビューで効果の中心を選択します",
     "미리 보기에서 효과의 중심을 선택하십시오"},
};

// The slider bounds also keep 1 / (Color + 30) finite.
constexpr ParameterEntry kInfraredThermalCameraParameters[] = {
    {.key = "popup",
     .field = &InfraredThermalCameraSettings::type_,
     .text = "InfraredThermalCamera.slider4",
     .control = Control::kImageChoice,
     .choices = InfraredThermalCamera::kTypeCount,
     .itemText = " ",
     .firstPicture = 3900},
    {.key = "slider3val",
     .field = &InfraredThermalCameraSettings::centreSize_,
     .text = "InfraredThermalCamera.slider3",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 5,
     .maxProposed = 45,
     .defaultValue = 15},
    {.key = "slider2val",
     .field = &InfraredThermalCameraSettings::smear_,
     .text = "InfraredThermalCamera.slider2",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 5,
     .maxProposed = 50,
     .defaultValue = 40},
    {.key = "slider1val",
     .field = &InfraredThermalCameraSettings::colour_,
     .text = "InfraredThermalCamera.slider1",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 20,
     .maxProposed = 80,
     .defaultValue = 50},
    CentrePicker("InfraredThermalCamera.Position.Label", &InfraredThermalCameraSettings::point_),
};
constexpr EffectParameters kInfraredThermalCameraTable =
    NumberedTable("Infrared: Thermal Camera", kInfraredThermalCameraParameters, "popup");

// No Advanced block and no protect twins; the margin covers the box blur.
constexpr EffectChoices kInfraredThermalCameraChoices{.integrals = false,
                                                      .margin = 50,
                                                      .changes = ChangeForm::kBase,
                                                      .affects = AffectsForm::kBase,
                                                      .advancedBlock = false};

}  // namespace

const EffectRegistration kInfraredThermalCameraRegistration = {
    "qvr3::InfraredThermalCamera", &CreateKernelEffect<InfraredThermalCamera>, kInfraredThermalCameraTexts};

InfraredThermalCamera::InfraredThermalCamera(IPMHostInterface* host)
    : FrameEffect(host, kInfraredThermalCameraChoices, kInfraredThermalCameraTable),
      SettingsOf(kInfraredThermalCameraTable, ReadTarget())
{
}

// ---- kernel ---------------------------------------------------------------------

namespace {

// nearbyint under the default rounding mode without the library call: below
// 2^52 adding 2^52 leaves no fraction bits, so the sum rounds half to even;
// larger magnitudes, infinities and NaN are their own.
inline double NearestEven(double v)
{
    constexpr double kNoFraction = 0x1p52;
    const double a = std::fabs(v);
    if (!(a < kNoFraction))
        return v;
    return std::copysign((a + kNoFraction) - kNoFraction, v);
}

// Distance's terms that one row of pixels shares, in Distance's order of
// operations, for a source at least two pixels wide.
struct DistanceRow {
    double squareY = 0;  // 15 dy^2
    double w1 = 1;
    double offset = 0;  // 100000 / (width - 1) in integers

    static DistanceRow Of(int64_t dy, int32_t width)
    {
        const double y = static_cast<double>(dy);
        return {15 * y * y, static_cast<double>(width - 1), static_cast<double>(100000 / (width - 1))};
    }
    int32_t At(double x) const
    {
        const double squares = 15 * x * x + squareY;
        const double d = NearestEven(std::sqrt(squares) * 24 / w1 * 100 + offset);
        return std::clamp(TruncateToInt32(d), 0, 2550);
    }
};

}  // namespace

int32_t InfraredThermalCamera::Distance(int64_t dx, int64_t dy, int32_t width)
{
    // A source one pixel wide has no distance scale: it takes the bound, as
    // all narrow sources do.
    if (width <= 1)
        return 2550;
    // In double: exact for any image that fits in memory, and a centre
    // placed far outside cannot overflow the squares.
    return DistanceRow::Of(dy, width).At(static_cast<double>(dx));
}

void ThermalSineTable::Make(int32_t block, std::atomic<uint8_t>& state)
{
    uint8_t seen = kEmpty;
    if (!state.compare_exchange_strong(seen, kMaking, std::memory_order_acquire)) {
        while (seen == kMaking) {
            state.wait(kMaking, std::memory_order_acquire);
            seen = state.load(std::memory_order_acquire);
        }
        return;
    }
    const int32_t first = block * kBlockLevels;
    const int32_t term = kTermLeast + first / kLevels;
    const int32_t period = colour_ + 30;
    for (int32_t entry = first; entry < first + kBlockLevels; ++entry) {
        const int32_t l = entry % kLevels;
        double* sines = values_.get() + size_t{kSlots} * entry;
        const double y = std::clamp(static_cast<double>(term * centreSize_) * 0.0006666666666666666 + l, 0.0, 255.0);
        sines[0] = std::sin(y * (1.0 / period) + 1);
        // The green palette reads the first sine only.
        sines[1] = green_ ? 0 : std::sin(y / period + 2);
        sines[2] = green_ ? 0 : std::sin(y / (3 * period));
        sines[3] = 0;
    }
    state.store(kReady, std::memory_order_release);
    state.notify_all();
}

void ThermalSineTable::Free::operator()(double* block) const { std::free(block); }

bool ThermalSineTable::Prepare(int32_t colour, int32_t centreSize, bool green)
{
    if (!values_) {
        // Aligned to a huge page, so no entry straddles two cache lines,
        // and in huge pages where the system has them at hand: the rows a
        // run reaches lie all over the table, a fault for each small page.
        values_.reset(static_cast<double*>(
            fxcommon::AllocateHugePageBlock(sizeof(double) * kSlots * kLevels * kRows, fxcommon::kHugePageBytes)));
        if (!values_)
            return false;
    }
    if (made_ && colour == colour_ && centreSize == centreSize_ && green == green_)
        return true;
    for (std::atomic<uint8_t>& state : states_)
        state.store(kEmpty, std::memory_order_relaxed);
    made_ = true;
    colour_ = colour;
    centreSize_ = centreSize;
    green_ = green;
    return true;
}

namespace {

int32_t Level(double v) { return std::clamp(TruncateToInt32(NearestEven(v)), 1, 254); }

#define FX_ITC_AVX2 __attribute__((target("avx2")))

struct ThermalPixel {
    ThermalPixel(ThermalSineTable* table, int64_t centreX, int64_t centreY, int32_t sourceWidth, int32_t smearing,
                 bool greenPalette, bool vectors, uint32_t seed)
        : sines(table),
          cx(centreX),
          cy(centreY),
          width(sourceWidth),
          smear(smearing),
          green(greenPalette),
          avx2(vectors),
          draws(seed)
    {
    }

    ThermalSineTable* sines;
    int64_t cx, cy;
    int32_t width;
    int32_t smear;
    bool green;
    bool avx2;                       // the vector form
    fxcommon::StandardRandom draws;  // two steps a pixel, on through the rectangle row after row
    // The row the distance terms below are for; the distance is below its
    // bound only from discLeft to discRight.
    int32_t row = std::numeric_limits<int32_t>::min();
    int64_t discLeft = 0, discRight = -1;
    DistanceRow distances;

    // A band of rows starts where the walk from the rectangle's first pixel stands.
    void SkipPixels(int64_t n) { draws.Discard(2 * static_cast<uint64_t>(n)); }

    // The working values after the smear, 0..255, and the grey level of them.
    void Smeared(const int32_t source[3], const int32_t buffer[3], int32_t v[3], int32_t& l) const
    {
        for (int k = 0; k < 3; ++k)
            v[k] = (source[k] * (100 - smear) + buffer[k] * smear) / 100 >> 3;
        l = (2 * v[0] + v[1] + v[2]) >> 2;
    }
    // The table entry of a pixel at distance d and level l, after its draw.
    int32_t Entry(int32_t d, int32_t l) { return sines->Entry(d + 2 * (draws.NextTwo() % 4) - 16, l); }
    // Results from the sines at sine[0..2].
    void Palette(const double* sine, const int32_t v[3], int32_t o[3]) const
    {
        const int32_t z0 = Level(sine[0] * (255 - (v[0] >> 1)));
        if (green) {
            o[0] = 8 * z0;
            o[1] = std::min(16 * z0, 2047);
            o[2] = 8 * z0 / 2;
            return;
        }
        o[0] = 8 * z0;
        o[1] = 8 * Level(sine[1] * (255 - (v[1] >> 1)));
        o[2] = 8 * Level(sine[2] * (255 - (v[2] >> 1)));
    }

    // Distance is at its bound unless |dx| is at most some radius of the
    // row, as it grows with |dx|: that radius is found once a row.
    void StartRow(int32_t y)
    {
        if (y == row)
            return;
        row = y;
        discLeft = 0;
        discRight = -1;
        if (width <= 1)
            return;
        distances = DistanceRow::Of(y - cy, width);
        // At |dx| = w - 1 the distance is past 9000 before its clamp.
        int64_t inside = -1, outside = width - 1;
        while (outside - inside > 1) {
            const int64_t mid = inside + (outside - inside) / 2;
            (distances.At(static_cast<double>(mid)) < 2550 ? inside : outside) = mid;
        }
        discLeft = cx - inside;
        discRight = cx + inside;
    }

    // A chunk in passes over the whole of it: the smear, the distances, the
    // draws and table entries, the sines those need, the palette.
    template <class Sample>
    void BufferedRows(const Sample (*in)[3][kKernelChunk], Sample (*out)[kKernelChunk], int n, int32_t x, int32_t y)
    {
        alignas(32) int32_t v[3][kKernelChunk];
        alignas(32) int32_t l[kKernelChunk];
        alignas(32) int32_t entry[kKernelChunk];  // the distance until the draws
        StartRow(y);
        for (int i = avx2 ? SmearedAvx2(in, v, l, n) : 0; i < n; ++i) {
            const int32_t source[3] = {WorkingIndex(in[0][0][i]), WorkingIndex(in[0][1][i]), WorkingIndex(in[0][2][i])};
            const int32_t buffer[3] = {WorkingIndex(in[1][0][i]), WorkingIndex(in[1][1][i]), WorkingIndex(in[1][2][i])};
            int32_t w[3];
            Smeared(source, buffer, w, l[i]);
            for (int k = 0; k < 3; ++k)
                v[k][i] = w[k];
        }
        // Only the pixels within the disc work their distance out.
        const int from = static_cast<int>(std::clamp<int64_t>(discLeft - x, 0, n));
        const int to = static_cast<int>(std::clamp<int64_t>(discRight - x + 1, from, n));
        std::fill(entry, entry + from, 2550);
        std::fill(entry + to, entry + n, 2550);
        for (int i = from + (avx2 ? DistancesAvx2(entry + from, x + from, to - from) : 0); i < to; ++i)
            entry[i] = distances.At(static_cast<double>(x + i - cx));
        for (int i = avx2 ? EntriesAvx2(entry, l, n) : 0; i < n; ++i)
            entry[i] = Entry(entry[i], l[i]);
        for (int i = 0; i < n; ++i)
            sines->Need(entry[i]);
        const double* values = sines->Values();
        const int done = !avx2   ? 0
                         : green ? PaletteAvx2<true>(values, entry, v, out, n)
                                 : PaletteAvx2<false>(values, entry, v, out, n);
        for (int i = done; i < n; ++i) {
            const int32_t w[3] = {v[0][i], v[1][i], v[2][i]};
            int32_t o[3];
            Palette(values + ThermalSineTable::kSlots * entry[i], w, o);
            for (int k = 0; k < 3; ++k)
                out[k][i] = OutputSample<Sample>(ClampWorking(o[k]));
        }
    }

    // The AVX2 passes, eight pixels at a time (four for the distances),
    // in the same operations as the scalar ones; each returns how many
    // pixels it did.
    template <class Sample>
    FX_ITC_AVX2 int SmearedAvx2(const Sample (*in)[3][kKernelChunk], int32_t (*v)[kKernelChunk], int32_t* l,
                                int n) const;
    FX_ITC_AVX2 int DistancesAvx2(int32_t* d, int64_t x, int n) const;
    FX_ITC_AVX2 int EntriesAvx2(int32_t* entry, const int32_t* l, int n);
    template <bool Green, class Sample>
    static FX_ITC_AVX2 int PaletteAvx2(const double* values, const int32_t* entry, const int32_t (*v)[kKernelChunk],
                                       Sample (*out)[kKernelChunk], int n);
};

// A smeared sum is at most 100 x 2047, exact in a float, and its quotient
// by 100 either an integer, which the division gives exactly, or at least
// 1/100 from one, far beyond the float's error of 2^-24 x 2047: so it
// truncates to the integer quotient.
template <class Sample>
FX_ITC_AVX2 int ThermalPixel::SmearedAvx2(const Sample (*in)[3][kKernelChunk], int32_t (*v)[kKernelChunk], int32_t* l,
                                          int n) const
{
    const __m256i keep = _mm256_set1_epi32(100 - smear), take = _mm256_set1_epi32(smear);
    const __m256 hundred = _mm256_set1_ps(100.0f);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i w[3];
        for (int k = 0; k < 3; ++k) {
            const __m256i sum = _mm256_add_epi32(_mm256_mullo_epi32(WorkingValues8(in[0][k] + i), keep),
                                                 _mm256_mullo_epi32(WorkingValues8(in[1][k] + i), take));
            w[k] = _mm256_srai_epi32(_mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(sum), hundred)), 3);
            _mm256_store_si256(reinterpret_cast<__m256i*>(v[k] + i), w[k]);
        }
        const __m256i grey = _mm256_add_epi32(_mm256_add_epi32(w[0], w[0]), _mm256_add_epi32(w[1], w[2]));
        _mm256_store_si256(reinterpret_cast<__m256i*>(l + i), _mm256_srai_epi32(grey, 2));
    }
    return i;
}

// Inside the disc |dx| is below the width, so dx and its square are exact.
FX_ITC_AVX2 int ThermalPixel::DistancesAvx2(int32_t* d, int64_t x, int n) const
{
    const __m256d fifteen = _mm256_set1_pd(15), squareRow = _mm256_set1_pd(distances.squareY);
    const __m256d scale = _mm256_set1_pd(24), divisor = _mm256_set1_pd(distances.w1), hundred = _mm256_set1_pd(100);
    const __m256d add = _mm256_set1_pd(distances.offset), least = _mm256_setzero_pd(), most = _mm256_set1_pd(2550);
    const __m256d step = _mm256_set1_pd(4);
    __m256d dx = _mm256_add_pd(_mm256_set1_pd(static_cast<double>(x - cx)), _mm256_setr_pd(0, 1, 2, 3));
    int i = 0;
    for (; i + 4 <= n; i += 4, dx = _mm256_add_pd(dx, step)) {
        const __m256d squares = _mm256_add_pd(_mm256_mul_pd(_mm256_mul_pd(fifteen, dx), dx), squareRow);
        const __m256d q = _mm256_add_pd(
            _mm256_mul_pd(_mm256_div_pd(_mm256_mul_pd(_mm256_sqrt_pd(squares), scale), divisor), hundred), add);
        const __m256d r = _mm256_round_pd(q, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                         _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_max_pd(r, least), most)));
    }
    return i;
}

// The generator's states for eight pixels side by side, each moved on by
// eight pixels at a time; the scalar one is left at the last pixel done.
FX_ITC_AVX2 int ThermalPixel::EntriesAvx2(int32_t* entry, const int32_t* l, int n)
{
    if (n < 8)
        return 0;
    const __m256i low2 = _mm256_set1_epi32(3), least = _mm256_set1_epi32(-16 - ThermalSineTable::kTermLeast);
    const __m256i stride = _mm256_set1_epi32(sines->RowStride());
    __m256i states = DitherLanes::First(draws.State()), last = states;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i r = _mm256_and_si256(DitherLanes::Draws(states), low2);
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(entry + i));
        const __m256i row = _mm256_add_epi32(_mm256_add_epi32(d, _mm256_add_epi32(r, r)), least);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(entry + i),
                            _mm256_add_epi32(_mm256_mullo_epi32(row, stride),
                                             _mm256_load_si256(reinterpret_cast<const __m256i*>(l + i))));
        last = states;
        states = DitherLanes::Next(states);
    }
    draws.Seed(DitherLanes::Last(last));
    return i;
}

// Level of eight sines times their factors. The products lie within
// +-255, so the conversion's rounding (half to even, the default mode's)
// is nearbyint's and nothing overflows.
FX_ITC_AVX2 inline __m256i LevelsAvx2(__m256d lowSines, __m256d highSines, __m256i factor)
{
    const __m128i low = _mm256_cvtpd_epi32(_mm256_mul_pd(lowSines, _mm256_cvtepi32_pd(_mm256_castsi256_si128(factor))));
    const __m128i high =
        _mm256_cvtpd_epi32(_mm256_mul_pd(highSines, _mm256_cvtepi32_pd(_mm256_extracti128_si256(factor, 1))));
    return _mm256_min_epi32(_mm256_max_epi32(_mm256_set_m128i(high, low), _mm256_set1_epi32(1)),
                            _mm256_set1_epi32(254));
}

// 255 - (v >> 1) of eight working values.
FX_ITC_AVX2 inline __m256i FactorsAvx2(const int32_t* v)
{
    return _mm256_sub_epi32(_mm256_set1_epi32(255),
                            _mm256_srai_epi32(_mm256_load_si256(reinterpret_cast<const __m256i*>(v)), 1));
}

// The three sines of four pixels, each pixel's entry one load, turned into
// a vector per sine.
FX_ITC_AVX2 inline void SinesAvx2(const double* values, const int32_t* entry, __m256d sine[3])
{
    constexpr int32_t kSlots = ThermalSineTable::kSlots;
    const __m256d e0 = _mm256_load_pd(values + kSlots * entry[0]), e1 = _mm256_load_pd(values + kSlots * entry[1]);
    const __m256d e2 = _mm256_load_pd(values + kSlots * entry[2]), e3 = _mm256_load_pd(values + kSlots * entry[3]);
    const __m256d low01 = _mm256_unpacklo_pd(e0, e1), low23 = _mm256_unpacklo_pd(e2, e3);
    const __m256d high01 = _mm256_unpackhi_pd(e0, e1), high23 = _mm256_unpackhi_pd(e2, e3);
    sine[0] = _mm256_permute2f128_pd(low01, low23, 0x20);
    sine[1] = _mm256_permute2f128_pd(high01, high23, 0x20);
    sine[2] = _mm256_permute2f128_pd(low01, low23, 0x31);
}

template <bool Green, class Sample>
FX_ITC_AVX2 int ThermalPixel::PaletteAvx2(const double* values, const int32_t* entry, const int32_t (*v)[kKernelChunk],
                                          Sample (*out)[kKernelChunk], int n)
{
    const __m256i most = _mm256_set1_epi32(kWorkingMax);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256d low[3], high[3];
        SinesAvx2(values, entry + i, low);
        SinesAvx2(values, entry + i + 4, high);
        const __m256i z0 = LevelsAvx2(low[0], high[0], FactorsAvx2(v[0] + i));
        StoreOutput8(out[0] + i, _mm256_slli_epi32(z0, 3));
        if constexpr (Green) {
            StoreOutput8(out[1] + i, _mm256_min_epi32(_mm256_slli_epi32(z0, 4), most));
            StoreOutput8(out[2] + i, _mm256_slli_epi32(z0, 2));
        } else {
            StoreOutput8(out[1] + i, _mm256_slli_epi32(LevelsAvx2(low[1], high[1], FactorsAvx2(v[1] + i)), 3));
            StoreOutput8(out[2] + i, _mm256_slli_epi32(LevelsAvx2(low[2], high[2], FactorsAvx2(v[2] + i)), 3));
        }
    }
    return i;
}

#undef FX_ITC_AVX2

}  // namespace

int32_t InfraredThermalCamera::RunPath(int32_t path, ProcessRequest* request)
{
    const KernelPass pass = CheckKernelPass(request);
    if (pass.result != kEffectOk || pass.empty)
        return pass.result;
    if (!sines_.Prepare(colour_, centreSize_, type_ == 1))
        return kEffectNoBuffer;
    const IPMImage& source = *request->source;
    WorkingBuffer blurred(Host());
    if (const int32_t result = blurred.MakeBoxBlurred(request->source, request->rect, 10, request->scale))
        return result;

    int64_t cx = (source.width - 1) / 2;
    int64_t cy = (source.height - 1) / 2;
    if (point_[0] != -1 || point_[1] != -1) {
        cx = TruncateToInt32(point_[0] * request->scale);
        cy = TruncateToInt32(point_[1] * request->scale);
    }
    const ThermalPixel pixel(&sines_, cx, cy, source.width, smear_, type_ == 1, TakesAvx2(form_),
                             static_cast<uint32_t>(request->rect.x) + static_cast<uint32_t>(request->rect.y));
    return DispatchBufferedKernel<1>(path, pass, Host().GetHost(), *request, {blurred.Image()}, pixel);
}

}  // namespace qvr3
