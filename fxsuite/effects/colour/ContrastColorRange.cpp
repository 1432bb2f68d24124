#include "ContrastColorRange.h"

#include "ChannelPower.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/ParameterSnapshot.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kContrastColorRangeTexts[] = {
    {"ContrastColorRange.slider1", "Color", "Farbe", "Color", "Couleur", "色", "색상"},
    {"ContrastColorRange.colorcontrastslider", "Color Contrast", "Farbkontrast", "Contraste de color",
     "Contraste des couleurs", "色コントラスト", "색 대비"},
    {"ContrastColorRange.slider3", "Brightness", "Helligkeit", "Brillo", "Luminosité", "明るさ", "밝기"},
    {"ContrastColorRange.contrastslider", "Contrast", "Kontrast", "Contraste", "Contraste", "コントラスト", "대비"},
};

constexpr ParameterEntry kContrastColorRangeParameters[] = {
    {.key = "slider1val",
     .field = &ContrastColorRangeSettings::hue_,
     .text = "ContrastColorRange.slider1",
     .minimum = 0,
     .maximum = 360,
     .defaultValue = 60,
     .unit = "°",
     .look = Look::kSpectrum},
    {.key = "slider2val",
     .field = &ContrastColorRangeSettings::colourContrast_,
     .text = "ContrastColorRange.colorcontrastslider",
     .minimum = 0,
     .maximum = 200,
     .defaultValue = 100},
    {.key = "slider3val",
     .field = &ContrastColorRangeSettings::brightness_,
     .text = "ContrastColorRange.slider3",
     .minimum = -100,
     .maximum = 100,
     .defaultValue = 0,
     .look = Look::kGreyGradient},
    {.key = "slider4val",
     .field = &ContrastColorRangeSettings::contrast_,
     .text = "ContrastColorRange.contrastslider",
     .minimum = 0,
     .maximum = 100,
     .defaultValue = 25},
    {.key = "slider5val", .control = Control::kHidden, .defaultValue = 25},
    ProtectShadows(0, &ContrastColorRangeSettings::protectShadows_),
    ProtectHighlights(0, &ContrastColorRangeSettings::protectHighlights_),
};
constexpr EffectParameters kContrastColorRangeTable{"Contrast Color Range", kContrastColorRangeParameters};

}  // namespace

const EffectRegistration kContrastColorRangeRegistration = {
    "qvr3::ContrastColorRange", &CreateKernelEffect<ContrastColorRange>, kContrastColorRangeTexts};

ContrastColorRange::ContrastColorRange(IPMHostInterface* host)
    : KernelEffect(host, true, kContrastColorRangeTable), SettingsOf(ReadTarget())
{
}

// ---- parameter update -----------------------------------------------------------

int32_t ContrastColorRange::Prepare(UpdateRequest*)
{
    output_.Reset();
    output_.SetLinear(0, 100 + brightness_ / 2);
    output_.ScaleAroundPivot(1024, contrast_ + 100);
    output_.Clamp();
    output_.SmoothUp(5 * protectShadows_);
    output_.SmoothDown(5 * protectHighlights_);
    return 0;
}

// ---- kernel ---------------------------------------------------------------------

int32_t ContrastColorRange::ChannelPower(int32_t c, double e) { return PowChannelPower(c, e); }

namespace {

// Weight 360 at a channel's hue centre, falling by 3 a degree; the hue is
// not taken round the circle.
int32_t HueWeight(int32_t hue, int32_t centre) { return std::max(0, 3 * (120 - std::abs(centre - hue))); }

// ApproxChannelPower over n values, four at a time: the same operations in
// the same order, so the same doubles.
#define FX_CCR_AVX2 __attribute__((target("avx2")))
FX_CCR_AVX2 void ApproxChannelPowersAvx2(const ChannelPowerTables& t, const int32_t* c, const double* e, double* v,
                                         int n)
{
    const __m256d low = _mm256_set1_pd(-8.0), high = _mm256_set1_pd(6.25);
    const __m256d toSteps = _mm256_set1_pd(kInverseLn2), ln2 = _mm256_set1_pd(kLn2);
    const __m256d shift = _mm256_set1_pd(kRoundingShift), one = _mm256_set1_pd(1.0), top = _mm256_set1_pd(2047.0);
    // The masked gather, all lanes on: the plain one warns of an unset start.
    const __m256d zero = _mm256_setzero_pd(), all = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i ci = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i));
        __m256d y = _mm256_mul_pd(_mm256_loadu_pd(e + i), _mm256_mask_i32gather_pd(zero, t.log, ci, all, 8));
        // max and min with the bound first keep y where the scalar
        // comparisons do, a NaN included.
        y = _mm256_min_pd(high, _mm256_max_pd(low, y));
        const __m256d shifted = _mm256_add_pd(_mm256_mul_pd(y, toSteps), shift);
        const __m256d r = _mm256_sub_pd(y, _mm256_mul_pd(_mm256_sub_pd(shifted, shift), ln2));
        __m256d p = _mm256_set1_pd(kExpSeries[0]);
        for (int j = 1; j < 12; ++j)
            p = _mm256_add_pd(_mm256_set1_pd(kExpSeries[j]), _mm256_mul_pd(r, p));
        p = _mm256_add_pd(one, _mm256_mul_pd(r, p));
        const __m256i scale =
            _mm256_slli_epi64(_mm256_add_epi64(_mm256_castpd_si256(shifted), _mm256_set1_epi64x(1023)), 52);
        _mm256_storeu_pd(v + i, _mm256_mul_pd(_mm256_mul_pd(p, _mm256_castsi256_pd(scale)), top));
    }
    for (; i < n; ++i)
        v[i] = ApproxChannelPower(t, c[i], e[i]);
}

// The settled powers of four approximations, as SettledChannelPower gives
// them, and the lanes it leaves unsettled.
FX_CCR_AVX2 inline __m128i SettledChannelPowersAvx2(__m256d v, int& unsettled)
{
    const __m256d slack = _mm256_set1_pd(kChannelPowerSlack);
    const __m128i low = _mm256_cvttpd_epi32(_mm256_sub_pd(v, slack));
    const __m128i high = _mm256_cvttpd_epi32(_mm256_add_pd(v, slack));
    const __m128i bound = _mm_set1_epi32(kPowerBound);
    // v - slack at or past the bound truncates to it or beyond: settled.
    const __m128i settled =
        _mm_or_si128(_mm_cmpeq_epi32(low, high), _mm_cmpgt_epi32(low, _mm_sub_epi32(bound, _mm_set1_epi32(1))));
    unsettled = _mm_movemask_ps(_mm_castsi128_ps(settled)) ^ 0xf;
    return _mm_min_epi32(low, bound);
}

struct ContrastColorRangePixel {
    const int32_t* output;
    int32_t weightRed, weightGreen, weightBlue;  // 0..360
    int32_t colourContrast;                      // 0..200
    int32_t brightness;                          // -100..100
    int32_t contrast;                            // 0..100
    bool avx2;                                   // the vector form

    // The colour's lean toward the hue, which lowers the exponent.
    double Exponent(int32_t r, int32_t g, int32_t b) const
    {
        const int32_t l = (r + 2 * g + b) / 4;
        const int32_t d =
            ((weightRed * (r - l) / 360 + weightBlue * (b - l) / 360 + weightGreen * (g - l) / 360) * colourContrast) /
            60;
        return 1.0 - d / 1024.0 - brightness / 100.0;
    }
    int32_t Spread(int64_t c1, int64_t m) const
    {
        const int64_t c2 = c1 + (c1 - m) * colourContrast / 350 - contrast * (c1 - m) / 170;
        return output[std::clamp<int64_t>(c2, 0, kWorkingMax)];
    }

    void operator()(int32_t r, int32_t g, int32_t b, int32_t o[3]) const
    {
        const double e = Exponent(r, g, b);
        const int32_t in[3] = {r, g, b};
        for (int k = 0; k < 3; ++k)
            o[k] = Spread(FastChannelPower(in[k], e), (r + g) / 2);
    }

    // A chunk at a time: a plane's approximate powers in one loop without
    // branches, then the few an integer lies too near go the exact way.
    // Every power is worked out afresh: a table of them kept per call, by
    // difference and value, was no faster on one thread on photographs and
    // up to 1.7 times slower on noise, and on two threads slower on both
    // (reads spread over 32 MB).
    template <class Sample>
    void RowsFrom(const Sample* const* in, Sample (*out)[kKernelChunk], int n) const
    {
        const ChannelPowerTables& tables = TheChannelPowerTables();
        alignas(32) int32_t value[kKernelChunk];
        alignas(32) int32_t mean[kKernelChunk];
        alignas(32) int32_t result[kKernelChunk];
        alignas(32) double exponent[kKernelChunk];
        alignas(32) double approx[kKernelChunk];
        for (int i = avx2 ? ExponentsAvx2(in, exponent, mean, n) : 0; i < n; ++i) {
            const int32_t r = WorkingIndex(in[0][i]), g = WorkingIndex(in[1][i]);
            exponent[i] = Exponent(r, g, WorkingIndex(in[2][i]));
            mean[i] = (r + g) / 2;
        }
        for (int k = 0; k < 3; ++k) {
            for (int i = 0; i < n; ++i)
                value[i] = WorkingIndex(in[k][i]);
            if (avx2) {
                SpreadPlaneAvx2(tables, value, exponent, mean, approx, result, n);
            } else {
                for (int i = 0; i < n; ++i)
                    approx[i] = ApproxChannelPower(tables, value[i], exponent[i]);
                for (int i = 0; i < n; ++i)
                    result[i] = SpreadSettled(approx[i], value[i], exponent[i], mean[i]);
            }
            for (int i = 0; i < n; ++i)
                out[k][i] = OutputSample<Sample>(ClampWorking(result[i]));
        }
    }

    // The power the approximation left unsettled. pow(x, 1) is x, a value
    // integers lie on; the exponent 1 (every grey pixel at brightness 0)
    // reads pow's answers from a table made once.
    static int32_t ExactChannelPower(int32_t c, double e)
    {
        static const auto atOne = [] {
            std::array<int32_t, kWorkingMax + 1> t{};
            for (int32_t v = 0; v <= kWorkingMax; ++v)
                t[v] = PowChannelPower(v, 1.0);
            return t;
        }();
        return e == 1.0 && c >= 0 && c <= kWorkingMax ? atOne[c] : PowChannelPower(c, e);
    }

    // The spread sample of a power's approximation, by pow where it does not
    // settle the integer.
    int32_t SpreadSettled(double approx, int32_t c, double e, int32_t mean) const
    {
        const int32_t c1 = SettledChannelPower(approx, kChannelPowerSlack);
        return Spread(c1 >= 0 ? c1 : ExactChannelPower(c, e), mean);
    }

    // Exponent and the mean of the first pixels, eight at a time; returns
    // how many it did.
    template <class Sample>
    int ExponentsAvx2(const Sample* const* in, double* exponent, int32_t* mean, int n) const;
    void SpreadPlaneAvx2(const ChannelPowerTables& tables, const int32_t* value, const double* exponent,
                         const int32_t* mean, double* approx, int32_t* result, int n) const;
};

// Spread over four samples at a time in 32 bits: |c1 - m| < 2^21 and the
// sliders at most 200, so no product overflows; a quotient by 350 or 170
// computed in double truncates to the integer one, as an integer over 350
// lies at least 1/350 from the next integer and the double's error is far
// below that.
FX_CCR_AVX2 void ContrastColorRangePixel::SpreadPlaneAvx2(const ChannelPowerTables& tables, const int32_t* value,
                                                          const double* exponent, const int32_t* mean, double* approx,
                                                          int32_t* result, int n) const
{
    ApproxChannelPowersAvx2(tables, value, exponent, approx, n);
    const __m128i spread = _mm_set1_epi32(colourContrast), pull = _mm_set1_epi32(contrast);
    const __m256d by350 = _mm256_set1_pd(350.0), by170 = _mm256_set1_pd(170.0);
    const __m128i top = _mm_set1_epi32(kWorkingMax), zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        int unsettled = 0;
        const __m128i c1 = SettledChannelPowersAvx2(_mm256_loadu_pd(approx + i), unsettled);
        const __m128i a = _mm_sub_epi32(c1, _mm_loadu_si128(reinterpret_cast<const __m128i*>(mean + i)));
        const __m128i q1 = _mm256_cvttpd_epi32(_mm256_div_pd(_mm256_cvtepi32_pd(_mm_mullo_epi32(a, spread)), by350));
        const __m128i q2 = _mm256_cvttpd_epi32(_mm256_div_pd(_mm256_cvtepi32_pd(_mm_mullo_epi32(pull, a)), by170));
        const __m128i c2 = _mm_min_epi32(_mm_max_epi32(_mm_sub_epi32(_mm_add_epi32(c1, q1), q2), zero), top);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(result + i), _mm_i32gather_epi32(output, c2, 4));
        for (; unsettled; unsettled &= unsettled - 1) {
            const int j = i + __builtin_ctz(static_cast<unsigned>(unsettled));
            result[j] = Spread(ExactChannelPower(value[j], exponent[j]), mean[j]);
        }
    }
    for (; i < n; ++i)
        result[i] = SpreadSettled(approx[i], value[i], exponent[i], mean[i]);
}

// The quotients of Exponent in single precision: every numerator, at most
// 360 x 2047 or 200 x 3 x 2047 in size, is exact in a float, and its
// quotient by 360 or 60 either an integer, which the division gives
// exactly, or at least 1/360 from one, far beyond the float's error of
// 2^-24 x 20470; so each truncates to the integer quotient.
FX_CCR_AVX2 inline __m256i TruncatedQuotientAvx2(__m256i numerator, __m256 divisor)
{
    return _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(numerator), divisor));
}

template <class Sample>
FX_CCR_AVX2 int ContrastColorRangePixel::ExponentsAvx2(const Sample* const* in, double* exponent, int32_t* mean,
                                                       int n) const
{
    const __m256i wr = _mm256_set1_epi32(weightRed), wg = _mm256_set1_epi32(weightGreen);
    const __m256i wb = _mm256_set1_epi32(weightBlue), spread = _mm256_set1_epi32(colourContrast);
    const __m256 by360 = _mm256_set1_ps(360.0f), by60 = _mm256_set1_ps(60.0f);
    const __m256d one = _mm256_set1_pd(1.0), by1024 = _mm256_set1_pd(1024.0);
    const __m256d lift = _mm256_set1_pd(brightness / 100.0);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i r = WorkingValues8(in[0] + i), g = WorkingValues8(in[1] + i);
        const __m256i b = WorkingValues8(in[2] + i);
        const __m256i l = _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(r, b), _mm256_add_epi32(g, g)), 2);
        const __m256i lean = _mm256_add_epi32(
            _mm256_add_epi32(TruncatedQuotientAvx2(_mm256_mullo_epi32(wr, _mm256_sub_epi32(r, l)), by360),
                             TruncatedQuotientAvx2(_mm256_mullo_epi32(wb, _mm256_sub_epi32(b, l)), by360)),
            TruncatedQuotientAvx2(_mm256_mullo_epi32(wg, _mm256_sub_epi32(g, l)), by360));
        const __m256i d = TruncatedQuotientAvx2(_mm256_mullo_epi32(lean, spread), by60);
        const __m256d d0 = _mm256_cvtepi32_pd(_mm256_castsi256_si128(d));
        const __m256d d1 = _mm256_cvtepi32_pd(_mm256_extracti128_si256(d, 1));
        _mm256_storeu_pd(exponent + i, _mm256_sub_pd(_mm256_sub_pd(one, _mm256_div_pd(d0, by1024)), lift));
        _mm256_storeu_pd(exponent + i + 4, _mm256_sub_pd(_mm256_sub_pd(one, _mm256_div_pd(d1, by1024)), lift));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(mean + i), _mm256_srli_epi32(_mm256_add_epi32(r, g), 1));
    }
    return i;
}
#undef FX_CCR_AVX2

}  // namespace

int32_t ContrastColorRange::RunPath(int32_t path, ProcessRequest* request)
{
    const ContrastColorRangePixel pixel{
        output_.Table(), HueWeight(hue_, 30), HueWeight(hue_, 180), HueWeight(hue_, 330), colourContrast_,
        brightness_,     contrast_,           TakesAvx2(form_)};
    return DispatchKernel(path, Host().GetHost(), request, pixel);
}

}  // namespace qvr3
