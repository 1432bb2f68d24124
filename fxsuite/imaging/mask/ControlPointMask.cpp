#include "ControlPointMask.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define FX_MASK_WIDE 1
// Wide vectors only pass between functions of this file compiled for them.
#pragma GCC diagnostic ignored "-Wpsabi"
#else
#define FX_MASK_WIDE 0
#endif

#include "imaging/pixels/RegionCopy.h"
#include "imaging/pixels/RegionReader.h"
#include "imaging/pixels/RowWriter.h"
#include "imaging/pixels/SelectImplementation.h"
#include "imaging/pixels/StoreForm.h"
#include "imaging/pixels/TileCacheReader.h"

namespace fxsuite {

namespace {

// Weight of the base opacity against the points' falloff weights.
constexpr double kBaseWeight = 25.0;
constexpr float kGreenBlueFactor = 170.0f;
constexpr float kRedGreenFactor = 170.0f;
constexpr float kBrightnessFactor = 90.0f;
constexpr float kEnlargeAbove = 0.92f;

// Differences up to the knee are taken whole by the merge.
constexpr int32_t kKnee8 = 3;
constexpr int32_t kKnee16 = 655;

// Everything the engine shares between calls, built once. Each table is a
// block of its own, so a read past one cannot land silently in another.
struct MaskTables {
    std::vector<float> falloff = std::vector<float>(kMaskFalloffEntries);
    // falloff[j + 1] as doubles, j from 0: the wide form's look-up.
    std::vector<double> falloffAfter = std::vector<double>(kMaskFalloffEntries - 1);
    std::vector<uint8_t> mergeStep8 = std::vector<uint8_t>(256);
    std::vector<uint16_t> mergeStep16 = std::vector<uint16_t>(65536);

    MaskTables()
    {
        for (int32_t j = 0; j < kMaskFalloffEntries; ++j) {
            const double side = j / 5 + 1;
            falloff[j] = static_cast<float>(1000000.0 / (side * side * side));
        }
        for (int32_t j = 0; j + 1 < kMaskFalloffEntries; ++j)
            falloffAfter[j] = falloff[j + 1];
        // Beyond the knee a step is d^0.7 scaled so that it meets the knee.
        const float e3 = 0.3f, e7 = 0.7f;
        const float k8 = static_cast<float>(std::pow(3.0, double{e3}) * e7);
        const float c8 = static_cast<float>(3.0 - std::pow(3.0, double{e7}) * k8);
        const float k16 = static_cast<float>(std::pow(655.0, double{e3}) * e7);
        const float c16 = static_cast<float>(655.0 - std::pow(655.0, double{e7}) * k16);
        for (int32_t d = 0; d < 256; ++d)
            mergeStep8[d] =
                static_cast<uint8_t>(d <= kKnee8 ? d : static_cast<int32_t>(std::pow(double(d), double{e7}) * k8 + c8));
        for (int32_t d = 0; d < 65536; ++d)
            mergeStep16[d] = static_cast<uint16_t>(
                d <= kKnee16 ? d : static_cast<int32_t>(std::pow(double(d), double{e7}) * k16 + c16));
    }
};

const MaskTables& Tables()
{
    // A function-local static is initialised exactly once, also when several
    // threads arrive first together.
    static const MaskTables tables;
    return tables;
}

template <class Sample>
constexpr int32_t kMaxSample = sizeof(Sample) == 1 ? 255 : 65535;

// Float of a double, infinite where the value is out of the float range.
float NarrowToFloat(double v)
{
    if (v > FLT_MAX)
        return INFINITY;
    if (v < -FLT_MAX)
        return -INFINITY;
    return static_cast<float>(v);
}

// trunc(v) as a 32-bit integer; NaN gives 0, values out of range saturate.
int32_t TruncToInt32(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

// A colour component in units of 1/65536. Components far outside 0..1 are
// held to +-2^24 so the differences below stay in 32 bits.
int32_t ColourUnits(double c)
{
    return static_cast<int32_t>(std::clamp<int32_t>(TruncToInt32(c * 65536), -(1 << 24), 1 << 24));
}

// Table index of a distance-and-colour sum: the low 32 bits of trunc(s)
// shifted right by 15, plus 1, held to the table's last entry. A sum beyond
// 64 bits (or NaN) also takes the last entry.
int32_t FalloffIndex(double s)
{
    if (!(s > -9.2e18 && s < 9.2e18))
        return kMaskFalloffEntries - 1;
    const uint32_t low = static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(s)));
    const uint32_t k = low >> 15;
    return static_cast<int32_t>(std::min<uint32_t>(k + 1, kMaskFalloffEntries - 1));
}

// v[i] = sqrt(v[i]). The packed form rounds exactly as the scalar one; it
// is written out because std::sqrt's error reporting keeps the compiler from
// vectorising it.
void SquareRoots(double* v, size_t n)
{
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 2 <= n; i += 2)
        _mm_storeu_pd(v + i, _mm_sqrt_pd(_mm_loadu_pd(v + i)));
#endif
    for (; i < n; ++i)
        v[i] = std::sqrt(v[i]);
}

bool ValidScale(double scale) { return scale > 0 && scale <= 1; }

int32_t ReductionOf(double scale) { return std::max(1, TruncToInt32(1 / scale + 0.5)); }

struct ImageDeleter {
    void operator()(IPMImage* image) const { FreeImage(image); }
};
using OwnedImage = std::unique_ptr<IPMImage, ImageDeleter>;

// A single-channel image of the working size with one owned tile over work,
// rows exactly as long as the tile is wide.
OwnedImage CreateTemporaryMask(const IPMSize& size, const IPMRect& work, int32_t bytes)
{
    const size_t rowBytes = static_cast<size_t>(work.w) * static_cast<size_t>(bytes);
    const size_t planeBytes = rowBytes * static_cast<size_t>(work.h);
    void* memory = std::malloc(planeBytes + 15);
    if (!memory)
        throw std::bad_alloc();
    // One plane: its stride is never used, only kept within 32 bits.
    const int32_t planeStride = static_cast<int32_t>(std::min<size_t>(planeBytes, INT32_MAX));
    IPMImage* image = CreateSingleTileImage(size.width, size.height, work, kIPMImageSingle, bytes,
                                            static_cast<int32_t>(rowBytes), planeStride, memory, 0);
    if (!image) {
        std::free(memory);
        throw std::bad_alloc();
    }
    return OwnedImage(image);
}

// One point's share in a row of the mask: what it adds to the weighted
// sums of the pixels from..to-1.
struct PointRow {
    const double* columnOffset;
    const int32_t* brightness;
    const int32_t* redGreen;
    const int32_t* greenBlue;
    double* numerator;
    double* denominator;
    double* sums;
};

void AddPointPlain(const PointRow& row, size_t from, size_t to, const ControlPointWeights& p, double dy2,
                   const float* falloff)
{
    const double px = p.px, reach = p.reach, opacity = p.opacity;
    double* const sums = row.sums;
    // Separate loops so the arithmetic vectorises; only the weight look-up
    // is done sample by sample.
    for (size_t c = from; c < to; ++c) {
        const double dx = row.columnOffset[c] - px;
        sums[c] = dx * dx + dy2;
    }
    SquareRoots(sums + from, to - from);
    for (size_t c = from; c < to; ++c) {
        sums[c] = sums[c] * reach + double{kGreenBlueFactor} * std::abs(row.greenBlue[c] - p.greenBlue) +
                  double{kRedGreenFactor} * std::abs(row.redGreen[c] - p.redGreen) +
                  double{kBrightnessFactor} * std::abs(row.brightness[c] - p.brightness);
    }
    for (size_t c = from; c < to; ++c) {
        const double weight = falloff[FalloffIndex(sums[c])];
        row.denominator[c] += weight;
        row.numerator[c] += weight * opacity;
    }
}

// Pixels per block of the wide form: several groups of eight, so that each
// point's long chain of steps runs on independent groups side by side.
constexpr size_t kWideGroups = 4;
constexpr size_t kWideBlock = 8 * kWideGroups;

#if FX_MASK_WIDE
// The compiler's own intrinsics leave lanes undefined on purpose.
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#define FX_MASK_WIDE_TARGET __attribute__((target("avx512f,avx512dq,avx512vl,avx2")))

// What the wide form reads of one point, widened to doubles once per call;
// dy2 is the row's share, set before each row.
struct WidePoint {
    double px, py, dy2, reach, opacity, greenBlue, redGreen, brightness;
};

// A row's pixel terms for the wide form as doubles, padded to whole blocks,
// and each point's squared column distances, the same in every row.
struct WideRow {
    const double* dxSquares;  // point i's at i * paddedWidth
    double* brightness;
    double* redGreen;
    double* greenBlue;
};

// Table index of eight sums as FalloffIndex gives it, taken down by one:
// the last index is the weights table's.
FX_MASK_WIDE_TARGET inline __attribute__((always_inline)) __m256i WideIndexAnyRange(__m512d sum)
{
    const __mmask8 inRange = _mm512_cmp_pd_mask(sum, _mm512_set1_pd(-9.2e18), _CMP_GT_OQ) &
                             _mm512_cmp_pd_mask(sum, _mm512_set1_pd(9.2e18), _CMP_LT_OQ);
    // Where out of range the conversion's value is unused.
    const __m512d safe = _mm512_maskz_mov_pd(inRange, sum);
    const __m256i lowBits = _mm512_cvtepi64_epi32(_mm512_cvttpd_epi64(safe));
    const __m256i last = _mm256_set1_epi32(kMaskFalloffEntries - 2);
    return _mm256_mask_mov_epi32(last, inRange, _mm256_min_epu32(_mm256_srli_epi32(lowBits, 15), last));
}

// Blocks of pixels, all points in turn, the sums held in registers, then
// the mask values. Each lane does the plain form's operations in its order:
// the same double-precision products, sums, square root and quotient, so
// the same bytes. The colour products are whole numbers below 2^53, exact,
// so adding one with a fused multiply-add rounds as the separate add did; so
// does the opacity times a weight, both floats. The 32-bit truncation equals
// the low half of the 64-bit one for sums within 32 bits; any other sum
// gives the 32-bit form's out-of-range value, and the group is then indexed
// the 64-bit way.
template <class Sample>
FX_MASK_WIDE_TARGET void AddPointsWide(const WideRow& row, size_t paddedWidth, const WidePoint* points, size_t count,
                                       const double* falloffAfter, double baseNumerator, Sample* values)
{
    const __m512d gbFactor = _mm512_set1_pd(double{kGreenBlueFactor});
    const __m512d rgFactor = _mm512_set1_pd(double{kRedGreenFactor});
    const __m512d brFactor = _mm512_set1_pd(double{kBrightnessFactor});
    const __m256i outOfRange = _mm256_set1_epi32(INT32_MIN);
    const __m256i last = _mm256_set1_epi32(kMaskFalloffEntries - 2);
    const __m512d maxSample = _mm512_set1_pd(kMaxSample<Sample>);
    for (size_t c = 0; c < paddedWidth; c += kWideBlock) {
        __m512d numerator[kWideGroups], denominator[kWideGroups];
#pragma GCC unroll 8
        for (size_t g = 0; g < kWideGroups; ++g) {
            numerator[g] = _mm512_set1_pd(baseNumerator);
            denominator[g] = _mm512_set1_pd(kBaseWeight);
        }
        for (size_t i = 0; i < count; ++i) {
            const WidePoint& p = points[i];
            const double* dxSquares = row.dxSquares + i * paddedWidth;
            const __m512d dy2 = _mm512_set1_pd(p.dy2), reach = _mm512_set1_pd(p.reach);
            const __m512d pgb = _mm512_set1_pd(p.greenBlue), prg = _mm512_set1_pd(p.redGreen),
                          pbr = _mm512_set1_pd(p.brightness), opacity = _mm512_set1_pd(p.opacity);
#pragma GCC unroll 8
            for (size_t g = 0; g < kWideGroups; ++g) {
                const size_t at = c + 8 * g;
                __m512d sum = _mm512_sqrt_pd(_mm512_add_pd(_mm512_loadu_pd(dxSquares + at), dy2));
                sum = _mm512_mul_pd(sum, reach);
                sum = _mm512_fmadd_pd(gbFactor, _mm512_abs_pd(_mm512_sub_pd(_mm512_loadu_pd(row.greenBlue + at), pgb)),
                                      sum);
                sum = _mm512_fmadd_pd(rgFactor, _mm512_abs_pd(_mm512_sub_pd(_mm512_loadu_pd(row.redGreen + at), prg)),
                                      sum);
                sum = _mm512_fmadd_pd(brFactor, _mm512_abs_pd(_mm512_sub_pd(_mm512_loadu_pd(row.brightness + at), pbr)),
                                      sum);
                const __m256i lowBits = _mm512_cvttpd_epi32(sum);
                const __m256i index = _mm256_cmpeq_epi32_mask(lowBits, outOfRange)
                                          ? WideIndexAnyRange(sum)
                                          : _mm256_min_epu32(_mm256_srli_epi32(lowBits, 15), last);
                const __m512d weight = _mm512_i32gather_pd(index, falloffAfter, 8);
                denominator[g] = _mm512_add_pd(denominator[g], weight);
                numerator[g] = _mm512_fmadd_pd(weight, opacity, numerator[g]);
            }
        }
        // Not above 0 (NaN too) gives 0, from the largest sample on the
        // largest, else the truncated value.
#pragma GCC unroll 8
        for (size_t g = 0; g < kWideGroups; ++g) {
            const __m512d v = _mm512_mul_pd(_mm512_div_pd(numerator[g], denominator[g]), maxSample);
            const __mmask8 positive = _mm512_cmp_pd_mask(v, _mm512_setzero_pd(), _CMP_GT_OQ);
            const __m256i sample = _mm512_maskz_cvttpd_epi32(positive, _mm512_min_pd(v, maxSample));
            if constexpr (sizeof(Sample) == 1)
                _mm_storel_epi64(reinterpret_cast<__m128i*>(values + c + 8 * g), _mm256_cvtepi32_epi8(sample));
            else
                _mm_storeu_si128(reinterpret_cast<__m128i*>(values + c + 8 * g), _mm256_cvtepi32_epi16(sample));
        }
    }
}
#undef FX_MASK_WIDE_TARGET
#pragma GCC diagnostic pop
#endif

// The raw mask value of every pixel of work: a weighted mean of the base
// opacity (weight 25) and the points' opacities, each point weighing by its
// distance and colour difference to the pixel.
template <class Sample, class Path>
void ComputeMaskFromPoints(int32_t count, const ControlPointRecord* points, float baseOpacity, double scale,
                           const IPMSize& imageSize, const IPMRect& work, IPMImage* source, IPMImage* target)
{
    const MaskTables& tables = Tables();
    const float* falloff = tables.falloff.data();
    std::vector<ControlPointWeights> weights(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        weights[i] = MakeControlPointWeights(points[i], scale, imageSize);

    const size_t w = static_cast<size_t>(work.w);
    std::vector<Sample> planes[3] = {std::vector<Sample>(w), std::vector<Sample>(w), std::vector<Sample>(w)};
    Sample* planeRows[3] = {planes[0].data(), planes[1].data(), planes[2].data()};
    // The wide form works in whole blocks; the lanes past w are computed on
    // harmless values and never written out.
    const size_t padded = (w + kWideBlock - 1) / kWideBlock * kWideBlock;
    std::vector<Sample> values(padded);
    const Sample* valueRow[1] = {values.data()};
    std::vector<double> columnOffset(padded);
    for (size_t c = 0; c < padded; ++c)
        columnOffset[c] = static_cast<double>(work.x) + static_cast<double>(c);
#if FX_MASK_WIDE
    const bool wide = fxsuite::UseWideMaskArithmetic();
#else
    const bool wide = false;
#endif
    std::vector<int32_t> brightness(wide ? 0 : w), redGreen(wide ? 0 : w), greenBlue(wide ? 0 : w);
    std::vector<double> numerator(wide ? 0 : w), denominator(wide ? 0 : w), sums(wide ? 0 : w);
    const PointRow row{columnOffset.data(), brightness.data(),  redGreen.data(), greenBlue.data(),
                       numerator.data(),    denominator.data(), sums.data()};
#if FX_MASK_WIDE
    std::vector<WidePoint> widePoints;
    if (wide)
        for (const ControlPointWeights& p : weights)
            widePoints.push_back(WidePoint{p.px, p.py, 0, p.reach, p.opacity, double(p.greenBlue), double(p.redGreen),
                                           double(p.brightness)});
    std::vector<double> wideColours[3] = {std::vector<double>(wide ? padded : 0),
                                          std::vector<double>(wide ? padded : 0),
                                          std::vector<double>(wide ? padded : 0)};
    std::vector<double> dxSquares(wide ? widePoints.size() * padded : 0);
    for (size_t i = 0; i < widePoints.size(); ++i)
        for (size_t c = 0; c < padded; ++c) {
            const double dx = columnOffset[c] - widePoints[i].px;
            dxSquares[i * padded + c] = dx * dx;
        }
    const WideRow wideRow{dxSquares.data(), wideColours[0].data(), wideColours[1].data(), wideColours[2].data()};
#endif

    RegionReader<Path, 3> reader(source, &work);
    RowWriter<Sample, Path> writer(target, &work);
    // 1-byte samples are scaled by 256, so white is 65280 against a colour
    // component of 1 held as 65536.
    constexpr int32_t kSampleScale = sizeof(Sample) == 1 ? 256 : 1;
    const double base = baseOpacity;
    for (int32_t y = work.y; y < work.y + work.h; ++y) {
        reader.BeginRow(work.x, y);
        reader.Read(planeRows, 3, work.w);
#if FX_MASK_WIDE
        if (wide) {
            for (size_t c = 0; c < w; ++c) {
                const int32_t r = planes[0][c] * kSampleScale, g = planes[1][c] * kSampleScale,
                              b = planes[2][c] * kSampleScale;
                wideRow.brightness[c] = (r + g + b) / 2;
                wideRow.redGreen[c] = 2 * (g - r);
                wideRow.greenBlue[c] = g - b;
            }
            for (WidePoint& p : widePoints) {
                const double dy = y - p.py;
                p.dy2 = dy * dy;
            }
            AddPointsWide<Sample>(wideRow, padded, widePoints.data(), widePoints.size(), tables.falloffAfter.data(),
                                  kBaseWeight * base, values.data());
            writer.Seek(work.x, y);
            writer.PutRow(valueRow, work.w);
            continue;
        }
#endif
        for (size_t c = 0; c < w; ++c) {
            const int32_t r = planes[0][c] * kSampleScale, g = planes[1][c] * kSampleScale,
                          b = planes[2][c] * kSampleScale;
            brightness[c] = (r + g + b) / 2;
            redGreen[c] = 2 * (g - r);
            greenBlue[c] = g - b;
            numerator[c] = kBaseWeight * base;
            denominator[c] = kBaseWeight;
        }
        for (const ControlPointWeights& p : weights) {
            const double dy = y - double{p.py};
            AddPointPlain(row, 0, w, p, dy * dy, falloff);
        }
        for (size_t c = 0; c < w; ++c) {
            const double v = numerator[c] / denominator[c] * kMaxSample<Sample>;
            values[c] = static_cast<Sample>(
                !(v > 0) ? 0 : (v >= kMaxSample<Sample> ? kMaxSample<Sample> : static_cast<int32_t>(v)));
        }
        writer.Seek(work.x, y);
        writer.PutRow(valueRow, work.w);
    }
    writer.Finish();
}

template <class Sample, class Path>
void FillMaskKernel(IPMImage* mask, const IPMRect& rect, float baseOpacity)
{
    if (rect.w <= 0 || rect.h <= 0)
        return;
    // Not clamped: a base outside 0..1 keeps the low bits of its value.
    const Sample value = static_cast<Sample>(TruncToInt32(double{baseOpacity} * kMaxSample<Sample>));
    std::vector<Sample> row(static_cast<size_t>(rect.w), value);
    const Sample* rows[1] = {row.data()};
    RowWriter<Sample, Path> writer(mask, &rect);
    for (int32_t y = rect.y; y < rect.y + rect.h; ++y) {
        writer.Seek(rect.x, y);
        writer.PutRow(rows, rect.w);
    }
    writer.Finish();
}

template <class Sample>
int32_t SeekSample(TileCacheReader& cursor, int32_t x, int32_t y)
{
    const IPMRect one{x, y, 1, 1};
    if constexpr (sizeof(Sample) == 1)
        return cursor.Seek8(x, y, &one);
    else
        return cursor.Seek(x, y, &one);
}

// The first of w samples from (x, y) on when the cursor's tile holds them
// all in one run, so that stepping sample by sample would only move the
// pointer on; null otherwise.
template <class Sample>
uint8_t* WholeRun(TileCacheReader& cursor, int32_t x, int32_t y, size_t w)
{
    const int32_t run = SeekSample<Sample>(cursor, x, y);
    return run > 0 && static_cast<size_t>(run) >= w ? cursor.Pointer() : nullptr;
}

template <class Sample>
void AdvanceSample(TileCacheReader& cursor)
{
    if constexpr (sizeof(Sample) == 1)
        cursor.Advance8();
    else
        cursor.Advance();
}

template <class Sample>
Sample LoadSample(const uint8_t* p)
{
    Sample v;
    std::memcpy(&v, p, sizeof(Sample));
    return v;
}

template <class Sample>
void StoreSample(uint8_t* p, Sample v)
{
    std::memcpy(p, &v, sizeof(Sample));
}

// Running horizontal sums per input row and a ring of the last 2r + 1 rows'
// sums per column, so the cost per sample does not depend on r. Each input
// row is read before the output row r above it is written, so the pass
// works in place.
template <class Sample>
void BoxSmoothKernel(IPMImage* image, const IPMRect& rect, int32_t radius, double amount)
{
    if (rect.w <= 0 || rect.h <= 0 || radius < 0)
        return;
    const int64_t q = TruncToInt32(amount * 1024);
    const int32_t side = 2 * radius + 1;
    const double invArea = 1.0 / (static_cast<double>(side) * side);
    const size_t w = static_cast<size_t>(rect.w);
    const int32_t lineLength = rect.w + 2 * radius;

    IPMRect grown = rect;
    const IPMPoint by{radius, radius};
    InflateRect(&grown, &by);
    RegionReader<PlainStore, 1> reader(image, &grown);
    TileCacheReader cursor(image, &rect);

    std::vector<Sample> line(static_cast<size_t>(lineLength));
    Sample* lineRow[1] = {line.data()};
    std::vector<int64_t> ring(w * static_cast<size_t>(side), 0), total(w, 0);
    int64_t step = 0;
    for (int64_t j = int64_t{rect.y} - radius; j <= int64_t{rect.y} + rect.h - 1 + radius; ++j, ++step) {
        reader.BeginRow(grown.x, static_cast<int32_t>(j));
        reader.Read(lineRow, 1, lineLength);
        int64_t* oldest = ring.data() + static_cast<size_t>(step % side) * w;
        int64_t h = 0;
        for (int32_t i = 0; i < side; ++i)
            h += line[static_cast<size_t>(i)];
        for (size_t c = 0; c < w; ++c) {
            total[c] += h - oldest[c];
            oldest[c] = h;
            if (c + 1 < w)
                h += int64_t{line[c + static_cast<size_t>(side)]} - line[c];
        }
        const int64_t out = j - radius;
        if (out < rect.y)
            continue;
        const auto smoothed = [&](size_t c, const uint8_t* p) {
            const int64_t mean = static_cast<int64_t>(static_cast<double>(total[c]) * invArea);
            const int64_t old = LoadSample<Sample>(p);
            return static_cast<Sample>((q * mean + (1024 - q) * old) / 1024);
        };
        if (uint8_t* run = WholeRun<Sample>(cursor, rect.x, static_cast<int32_t>(out), w)) {
            for (size_t c = 0; c < w; ++c)
                StoreSample<Sample>(run + c * sizeof(Sample), smoothed(c, run + c * sizeof(Sample)));
            continue;
        }
        for (size_t c = 0; c < w; ++c) {
            uint8_t* p = cursor.Pointer();
            if (!p)
                break;
            StoreSample<Sample>(p, smoothed(c, p));
            AdvanceSample<Sample>(cursor);
        }
    }
}

template <class Sample>
void SmoothMaskKernel(IPMImage* image, const IPMRect& rect, double scale)
{
    const int32_t a = TruncToInt32(18 * scale);
    IPMRect g = rect;
    const IPMPoint by{a, a};
    InflateRect(&g, &by);
    const IPMSize size{image->width, image->height};
    ClipRectToSize(&g, &size);
    BoxSmoothKernel<Sample>(image, g, TruncToInt32(6 * scale), 1.0);
    BoxSmoothKernel<Sample>(image, rect, a, 1.0);
}

template <class Sample>
void MergeKernel(IPMImage* smoothed, const IPMRect& rect, IPMImage* mask)
{
    if (rect.w <= 0 || rect.h <= 0)
        return;
    const MaskTables& tables = Tables();
    RegionReader<PlainStore, 1> reader(smoothed, &rect);
    TileCacheReader cursor(mask, &rect);
    std::vector<Sample> line(static_cast<size_t>(rect.w));
    Sample* lineRow[1] = {line.data()};
    for (int32_t y = rect.y; y < rect.y + rect.h; ++y) {
        reader.BeginRow(rect.x, y);
        reader.Read(lineRow, 1, rect.w);
        const auto merged = [&](int32_t c, const uint8_t* p) {
            const int32_t s = line[static_cast<size_t>(c)];
            const int32_t m = LoadSample<Sample>(p);
            const int32_t d = std::abs(s - m);
            int32_t a;
            if constexpr (sizeof(Sample) == 1)
                a = tables.mergeStep8[d];
            else
                a = tables.mergeStep16[d];
            return static_cast<Sample>(s >= m ? m + a : m - a);
        };
        if (uint8_t* run = WholeRun<Sample>(cursor, rect.x, y, static_cast<size_t>(rect.w))) {
            for (int32_t c = 0; c < rect.w; ++c)
                StoreSample<Sample>(run + c * sizeof(Sample), merged(c, run + c * sizeof(Sample)));
            continue;
        }
        for (int32_t c = 0; c < rect.w; ++c) {
            uint8_t* p = cursor.Pointer();
            if (!p)
                break;
            StoreSample<Sample>(p, merged(c, p));
            AdvanceSample<Sample>(cursor);
        }
    }
}

template <class Sample, class Path>
int32_t RenderMask(int32_t kind, int32_t count, const ControlPointRecord* points, float baseOpacity, double scale,
                   const IPMSize& imageSize, const IPMRect& rect, IPMImage* source, IPMImage* mask)
{
    const int64_t n = ReductionOf(scale);
    const IPMSize working{static_cast<int32_t>((std::max<int64_t>(imageSize.width, 0) + n - 1) / n),
                          static_cast<int32_t>((std::max<int64_t>(imageSize.height, 0) + n - 1) / n)};
    IPMRect work = rect;
    ControlPointWorkRect(&work, &working, scale);
    // rect lies wholly outside the working image: the copy below could only fail.
    if (work.w <= 0 || work.h <= 0)
        return kImageRectOutside;

    OwnedImage temporary = CreateTemporaryMask(working, work, sizeof(Sample));
    ComputeMaskFromPoints<Sample, Path>(count, points, baseOpacity, scale, imageSize, work, source, temporary.get());
    const IPMPoint at{rect.x, rect.y};
    const int32_t copied = CopyImageRegionToOnPath(kind, temporary.get(), mask, &rect, &at, kPlane0);
    if (copied != kImageOK)
        return copied;
    SmoothMaskKernel<Sample>(temporary.get(), rect, scale);
    MergeKernel<Sample>(temporary.get(), rect, mask);
    return kImageOK;
}

template <class Sample, class Path>
void BlendKernel(const IPMRect& rect, IPMImage* source, IPMImage* effect, IPMImage* mask, IPMImage* destination)
{
    constexpr int kChunk = 256;
    constexpr uint32_t kMax = kMaxSample<Sample>;
    RegionReader<Path, 3> sourceReader(source, &rect);
    RegionReader<Path, 3> effectReader(effect, &rect);
    RegionReader<Path, 1> maskReader(mask, &rect);
    PlanarRowWriter<Sample, Path> writer(destination, &rect);
    Sample s[3][kChunk], e[3][kChunk], m[kChunk], out[3][kChunk];
    Sample* sourceRows[3] = {s[0], s[1], s[2]};
    Sample* effectRows[3] = {e[0], e[1], e[2]};
    Sample* maskRow[1] = {m};
    const Sample* outRows[3] = {out[0], out[1], out[2]};
    for (int32_t y = rect.y; y < rect.y + rect.h; ++y) {
        sourceReader.BeginRow(rect.x, y);
        effectReader.BeginRow(rect.x, y);
        maskReader.BeginRow(rect.x, y);
        writer.Seek(rect.x, y);
        for (int32_t x = 0; x < rect.w; x += kChunk) {
            const int n = static_cast<int>(std::min<int64_t>(kChunk, int64_t{rect.w} - x));
            // The whole chunk is read before any of it is written, so the
            // destination may be the effect image.
            sourceReader.Read(sourceRows, 3, n);
            effectReader.Read(effectRows, 3, n);
            maskReader.Read(maskRow, 1, n);
            for (int k = 0; k < 3; ++k)
                for (int i = 0; i < n; ++i) {
                    const uint32_t mv = m[i];
                    out[k][i] = static_cast<Sample>((mv * e[k][i] + (kMax - mv) * s[k][i]) / kMax);
                }
            writer.PutRow(outRows, n);
        }
    }
    writer.Finish();
}

// Calls f with a zero value of the sample type for 1- or 2-byte samples.
template <class F>
int32_t WithSampleOf(int32_t bytes, F&& f)
{
    switch (bytes) {
    case 1: f(uint8_t{}); return kImageOK;
    case 2: f(uint16_t{}); return kImageOK;
    default: return kImageBadDepth;
    }
}

IPMRect ClippedToImage(IPMRect r, const IPMImage* image)
{
    const IPMSize size{image->width, image->height};
    ClipRectToSize(&r, &size);
    return r;
}

// Sample size of a three-plane depth: 24 -> 1, 48 -> 2, else 0.
int32_t SampleBytesOfSource(const IPMImage* image)
{
    return image->bitsPerPixel == 24 ? 1 : (image->bitsPerPixel == 48 ? 2 : 0);
}

}  // namespace

ControlPointWeights MakeControlPointWeights(const ControlPointRecord& point, double scale, const IPMSize& imageSize)
{
    ControlPointWeights w;
    w.px = NarrowToFloat(point.x * scale);
    w.py = NarrowToFloat(point.y * scale);
    const int32_t r = ColourUnits(point.colour[0]);
    const int32_t g = ColourUnits(point.colour[1]);
    const int32_t b = ColourUnits(point.colour[2]);
    w.brightness = (r + g + b) / 2;
    w.redGreen = 2 * (g - r);
    w.greenBlue = g - b;
    // The mean side of the image at the working resolution.
    const double meanSide = (static_cast<double>(imageSize.width) + imageSize.height) * scale * 0.5;
    w.reach = NarrowToFloat(1.536e9 / (meanSide * (double{point.size} * 600 + 5)));
    // Towards size 1 distance stops counting: the point acts by colour alone.
    if (point.size > kEnlargeAbove)
        w.reach = NarrowToFloat(w.reach * std::fabs(1.0 - double{point.size}) * 12.5);
    w.opacity = point.opacity;
    return w;
}

const float* InitMaskTables() { return Tables().falloff.data(); }

int32_t RenderControlPointMask(int32_t count, const ControlPointRecord* points, float baseOpacity, double scale,
                               const IPMSize* imageSize, const IPMRect* rect, IPMImage* source, IPMImage* effect,
                               IPMImage* mask)
{
    return RenderControlPointMaskOnPath(SelectImplementation(), count, points, baseOpacity, scale, imageSize, rect,
                                        source, effect, mask);
}

int32_t RenderControlPointMaskOnPath(int32_t kind, int32_t count, const ControlPointRecord* points, float baseOpacity,
                                     double scale, const IPMSize* imageSize, const IPMRect* rect, IPMImage* source,
                                     IPMImage* effect, IPMImage* mask)
{
    if (source->bitsPerPixel != effect->bitsPerPixel)
        return kImageBadDepth;
    const int32_t bytes = SampleBytesOfSource(source);
    // A mask of another sample size would be written in the wrong form.
    if (bytes == 0 || SampleBytesOfDepth(mask->bitsPerPixel) != bytes)
        return kImageBadDepth;
    if (count <= 0 || !points) {
        return WithStoreForm(kind, [&](auto path) {
            return WithSampleOf(bytes, [&](auto sample) {
                FillMaskKernel<decltype(sample), decltype(path)>(mask, *rect, baseOpacity);
            });
        });
    }
    if (!ValidScale(scale))
        return kImageRectOutside;
    if (rect->w <= 0 || rect->h <= 0)
        return kImageOK;
    int32_t result = kImageOK;
    WithStoreForm(kind, [&](auto path) {
        return WithSampleOf(bytes, [&](auto sample) {
            result = RenderMask<decltype(sample), decltype(path)>(kind, count, points, baseOpacity, scale, *imageSize,
                                                                  *rect, source, mask);
        });
    });
    return result;
}

bool MaskIsFull(int32_t count, const ControlPointRecord* points, float baseOpacity, int32_t bytesPerSample)
{
    if (count > 0 && points)
        return false;
    const int32_t value = TruncToInt32(double{baseOpacity} * (bytesPerSample == 1 ? 255 : 65535));
    return bytesPerSample == 1 ? static_cast<uint8_t>(value) == 255
                               : bytesPerSample == 2 && static_cast<uint16_t>(value) == 65535;
}

int32_t BlendByMask(const IPMRect* rect, IPMImage* source, IPMImage* effect, IPMImage* mask, IPMImage* destination)
{
    return BlendByMaskOnPath(SelectImplementation(), rect, source, effect, mask, destination);
}

int32_t BlendByMaskOnPath(int32_t kind, const IPMRect* rect, IPMImage* source, IPMImage* effect, IPMImage* mask,
                          IPMImage* destination)
{
    if (source->bitsPerPixel != effect->bitsPerPixel || source->bitsPerPixel != destination->bitsPerPixel)
        return kImageBadDepth;
    const int32_t bytes = SampleBytesOfSource(source);
    if (bytes == 0 || SampleBytesOfDepth(mask->bitsPerPixel) != bytes)
        return kImageBadDepth;
    if (rect->w <= 0 || rect->h <= 0)
        return kImageOK;
    return WithStoreForm(kind, [&](auto path) {
        return WithSampleOf(bytes, [&](auto sample) {
            BlendKernel<decltype(sample), decltype(path)>(*rect, source, effect, mask, destination);
        });
    });
}

int32_t FillMask(IPMImage* mask, const IPMRect* rect, float baseOpacity)
{
    return WithStoreForm(SelectImplementation(), [&](auto path) {
        return WithSampleOf(SampleBytesOfDepth(mask->bitsPerPixel), [&](auto sample) {
            FillMaskKernel<decltype(sample), decltype(path)>(mask, *rect, baseOpacity);
        });
    });
}

// The steps write in place through a windowed reader, which would fold
// positions outside the image onto its edge; their rects are kept inside.
int32_t SmoothMask(IPMImage* image, const IPMRect* rect, double scale)
{
    if (!ValidScale(scale))
        return kImageRectOutside;
    const IPMRect inside = ClippedToImage(*rect, image);
    return WithSampleOf(SampleBytesOfDepth(image->bitsPerPixel),
                        [&](auto sample) { SmoothMaskKernel<decltype(sample)>(image, inside, scale); });
}

int32_t BoxSmoothPass(IPMImage* image, const IPMRect* rect, int32_t radius, double amount)
{
    const IPMRect inside = ClippedToImage(*rect, image);
    return WithSampleOf(SampleBytesOfDepth(image->bitsPerPixel),
                        [&](auto sample) { BoxSmoothKernel<decltype(sample)>(image, inside, radius, amount); });
}

int32_t MergeSmoothedMask(IPMImage* smoothed, const IPMRect* rect, IPMImage* mask)
{
    const int32_t bytes = SampleBytesOfDepth(mask->bitsPerPixel);
    if (SampleBytesOfDepth(smoothed->bitsPerPixel) != bytes)
        return kImageBadDepth;
    const IPMRect inside = ClippedToImage(*rect, mask);
    return WithSampleOf(bytes, [&](auto sample) { MergeKernel<decltype(sample)>(smoothed, inside, mask); });
}

void CopyPoint(IPMPoint* to, const IPMPoint* from) { *to = *from; }

void CopyRect(IPMRect* to, const IPMRect* from) { *to = *from; }

namespace {
int32_t DivideRoundingUp(int32_t v, int32_t n) { return static_cast<int32_t>((int64_t{v} + n - 1) / n); }
int32_t Times(int32_t v, int32_t n)
{
    return static_cast<int32_t>(static_cast<uint32_t>(v) * static_cast<uint32_t>(n));
}
}  // namespace

IPMSize* ScaleSizeDown(IPMSize* size, int32_t n)
{
    if (n < 1)
        return size;
    size->width = DivideRoundingUp(size->width, n);
    size->height = DivideRoundingUp(size->height, n);
    return size;
}

IPMRect* ScaleRectDown(IPMRect* r, int32_t n)
{
    if (n < 1)
        return r;
    r->x /= n;
    r->y /= n;
    r->w = DivideRoundingUp(r->w, n);
    r->h = DivideRoundingUp(r->h, n);
    return r;
}

IPMRect* ScaleRectUp(IPMRect* r, int32_t n)
{
    if (n < 1)
        return r;
    r->x = Times(r->x, n);
    r->y = Times(r->y, n);
    r->w = Times(r->w, n);
    r->h = Times(r->h, n);
    return r;
}

IPMRect* UnionRect(IPMRect* out, const IPMRect* a, const IPMRect* b)
{
    const int64_t x = std::min(a->x, b->x), y = std::min(a->y, b->y);
    const int64_t right = std::max(int64_t{a->x} + a->w, int64_t{b->x} + b->w);
    const int64_t bottom = std::max(int64_t{a->y} + a->h, int64_t{b->y} + b->h);
    *out = IPMRect{static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(right - x),
                   static_cast<int32_t>(bottom - y)};
    return out;
}

int32_t ControlPointWorkRect(IPMRect* rect, const IPMSize* size, double scale)
{
    const int32_t m = TruncToInt32(24 * scale);
    const IPMPoint by{m, m};
    InflateRect(rect, &by);
    ClipRectToSize(rect, size);
    return kImageOK;
}

void ColourModelToImageType(int32_t model, int32_t* type)
{
    if (!type)
        return;
    switch (model) {
    case 0: *type = kIPMImageRGB; break;
    case 1: *type = kIPMImageCMYK; break;
    case 2: *type = kIPMImageSingle; break;
    case 3: *type = kIPMImageLab; break;
    default: *type = -1; break;
    }
}

namespace {

bool WideAvailable()
{
#if FX_MASK_WIDE
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

std::atomic<bool>& WideChosen()
{
    // VORTAL_IMPLSEL=ANSIC (or ALTIVEC) asks for the portable arithmetic.
    static std::atomic<bool> chosen{WideAvailable() &&
                                    (SelectImplementation() == kImplSSE || SelectImplementation() == kImplSSE2)};
    return chosen;
}

}  // namespace

bool WideMaskArithmeticAvailable() { return WideAvailable(); }

bool SetWideMaskArithmetic(bool on)
{
    if (on && !WideAvailable())
        return false;
    WideChosen().store(on, std::memory_order_relaxed);
    return true;
}

bool UseWideMaskArithmetic() { return WideChosen().load(std::memory_order_relaxed); }

}  // namespace fxsuite
