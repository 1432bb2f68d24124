#include "CellHistogram.h"

#include "EffectKernel.h"
#include "NoiseTable.h"
#include "imaging/pixels/RegionReader.h"
#include "imaging/pixels/TileCacheReader.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <immintrin.h>
#include <limits>
#include <new>
#include <vector>

namespace qvr3 {

namespace {

constexpr double kLargestCell = 4096;

// Rows are read in chunks so nothing is allocated per pixel.
constexpr int32_t kCellHistogramChunk = 256;

// The next count samples of each plane: where they lie side by side in the
// tile, in place; else through the chunk, where an edge repeats.
template <class Sample>
void Fetch(RegionReader<ChosenStore>& reader, Sample (*chunk)[kCellHistogramChunk], int32_t count,
           const Sample* planes[3])
{
    if (reader.Contiguous() >= count) {
        for (int k = 0; k < 3; ++k)
            planes[k] =
                reinterpret_cast<const Sample*>(reader.Pointer() + static_cast<int64_t>(k) * reader.PlaneStride());
        reader.Skip(count);
        return;
    }
    Sample* const into[3] = {chunk[0], chunk[1], chunk[2]};
    reader.template Read<Sample>(into, 3, count);
    for (int k = 0; k < 3; ++k)
        planes[k] = chunk[k];
}

// Whole multiples of e below v (v >= 0).
int64_t Floor(int64_t v, int64_t e) { return e * (v / e); }

IPMRect ClippedTo(const IPMImage& image, int64_t x, int64_t y, int64_t w, int64_t h)
{
    // Outside 32 bits a rectangle cannot overlap the image anyway.
    auto fit = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); };
    IPMRect r{fit(x), fit(y), fit(w), fit(h)};
    const IPMSize size{image.width, image.height};
    ClipRectToSize(&r, &size);
    return r;
}

// A mean bin m stands for the luminance (m - 1) x K, K the single-precision
// value of 2047 / (bins - 2).
double BinLevel(int32_t bins) { return static_cast<float>(2047.0 / (bins - 2)); }

int32_t Level(double meanBin, double binLevel)
{
    const double t = (meanBin - 1.0) * binLevel * 10.0 + 0.5;
    if (!(t > -2147483648.0 && t < 2147483647.0))
        return 0;
    return static_cast<int32_t>(t);
}

// The four means g (own cell), h (the partner along the row), v (the
// partner down the column) and d (the diagonal one), mixed by the partners'
// weights along the row and down the column. The vector forms do the same
// operations in the same order on four pixels at once.
struct DoubleMix {
    static double Weight(int32_t off, int32_t e) { return static_cast<double>(off) / e; }
    static double Mix(float g, float h, float v, float d, double wx, double wy)
    {
        return g * (1.0 - wx) * (1.0 - wy) + h * wx * (1.0 - wy) + v * (1.0 - wx) * wy + d * wx * wy;
    }
    [[gnu::always_inline]] __attribute__((target("avx2"))) static inline __m256d Mix4(__m256d g, __m256d h, __m256d v,
                                                                                      __m256d d, __m256d wx, __m256d wy)
    {
        const __m256d one = _mm256_set1_pd(1.0);
        const __m256d restX = _mm256_sub_pd(one, wx), restY = _mm256_sub_pd(one, wy);
        const __m256d a = _mm256_mul_pd(_mm256_mul_pd(g, restX), restY);
        const __m256d b = _mm256_mul_pd(_mm256_mul_pd(h, wx), restY);
        const __m256d c = _mm256_mul_pd(_mm256_mul_pd(v, restX), wy);
        const __m256d e = _mm256_mul_pd(_mm256_mul_pd(d, wx), wy);
        return _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(a, b), c), e);
    }
};

struct FloatPartnerColumnMix {
    static double Weight(int32_t off, int32_t e) { return static_cast<float>(off) / static_cast<float>(e); }
    static double Mix(float g, float h, float v, float d, double wx, double wy)
    {
        const float partnerColumn = static_cast<float>((1.0 - wy) * h + wy * d);
        const double ownColumn = (1.0 - wy) * g + wy * v;
        return (1.0 - wx) * ownColumn + wx * partnerColumn;
    }
    [[gnu::always_inline]] __attribute__((target("avx2"))) static inline __m256d Mix4(__m256d g, __m256d h, __m256d v,
                                                                                      __m256d d, __m256d wx, __m256d wy)
    {
        const __m256d one = _mm256_set1_pd(1.0);
        const __m256d restY = _mm256_sub_pd(one, wy);
        const __m256d partner =
            _mm256_cvtps_pd(_mm256_cvtpd_ps(_mm256_add_pd(_mm256_mul_pd(restY, h), _mm256_mul_pd(wy, d))));
        const __m256d own = _mm256_add_pd(_mm256_mul_pd(restY, g), _mm256_mul_pd(wy, v));
        return _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(one, wx), own), _mm256_mul_pd(wx, partner));
    }
};

// What one row of the base level reads: the means of its own row of cells
// and of the partner row, each partner's not a number where it has too few
// pixels near a bin to lend its mean there; the partner row's weight.
struct MeanRows {
    const float* ownMeans;
    const float* ownLent;
    const float* partnerLent;
    double wy;
};

// Per column of the grown rectangle: own and partner cell column, and the
// partner's weight.
struct ColumnCells {
    const int32_t* own;
    const int32_t* partner;
    const double* weight;
};

// A partner that does not lend gives the own mean.
inline float Lent(float lent, float own) { return lent == lent ? lent : own; }

// The dithered level of a mixed mean into the working range; the sum wraps
// in 32 bits rather than overflowing.
template <class Sample>
Sample DitheredSample(int32_t level, int32_t dither)
{
    const int32_t sum = static_cast<int32_t>(static_cast<uint32_t>(level) + static_cast<uint32_t>(dither));
    return OutputSample<Sample>(ClampWorking(sum / 10));
}

// Pixels from..n - 1 of a chunk whose samples are p[0..2], starting at
// column c0 of the row: bins, means, mix, level and dither into out.
template <class Sample, class Mixer>
[[gnu::always_inline]] inline void BasePixels(const MeanRows& row, const ColumnCells& columns, const Sample* const* p,
                                              const int32_t* binOf, int32_t bins, double binLevel, const int32_t* noise,
                                              uint32_t first, int32_t from, int32_t n, Sample* out)
{
    for (int32_t i = from; i < n; ++i) {
        const int32_t b = binOf[WorkingIndex(p[0][i]) + WorkingIndex(p[1][i]) + WorkingIndex(p[2][i])];
        const size_t own = static_cast<size_t>(columns.own[i]) * bins + b;
        const size_t side = static_cast<size_t>(columns.partner[i]) * bins + b;
        // The own cell counted this pixel.
        const float g = row.ownMeans[own];
        const float h = Lent(row.ownLent[side], g);
        const float v = Lent(row.partnerLent[own], g);
        const float d = Lent(row.partnerLent[side], g);
        const int32_t level = Level(Mixer::Mix(g, h, v, d, columns.weight[i], row.wy), binLevel);
        out[i] =
            DitheredSample<Sample>(level, noise[(first + static_cast<uint32_t>(i)) % CellHistogram::kNoiseEntries]);
    }
}

template <class Sample, class Mixer>
void BaseChunkPortable(const MeanRows& row, const ColumnCells& columns, const Sample* const* p, const int32_t* binOf,
                       int32_t bins, double binLevel, const int32_t* noise, uint32_t first, int32_t n, Sample* out)
{
    BasePixels<Sample, Mixer>(row, columns, p, binOf, bins, binLevel, noise, first, 0, n, out);
}

// The sum of eight pixels' working values from i on.
template <class Sample>
[[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256i WorkingSum8(const Sample* const* p, int32_t i)
{
    return _mm256_add_epi32(_mm256_add_epi32(WorkingValues8(p[0] + i), WorkingValues8(p[1] + i)),
                            WorkingValues8(p[2] + i));
}

// The bins of a chunk's n pixels, from the table by the sum of their
// working values.
template <class Sample>
void BinsPortable(const Sample* const* p, const int32_t* binOf, int32_t n, int32_t* bins)
{
    for (int32_t i = 0; i < n; ++i)
        bins[i] = binOf[WorkingIndex(p[0][i]) + WorkingIndex(p[1][i]) + WorkingIndex(p[2][i])];
}

template <class Sample>
__attribute__((target("avx2"))) void BinsAvx2(const Sample* const* p, const int32_t* binOf, int32_t n, int32_t* bins)
{
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(bins + i), _mm256_i32gather_epi32(binOf, WorkingSum8(p, i), 4));
    const Sample* const rest[3] = {p[0] + i, p[1] + i, p[2] + i};
    BinsPortable(rest, binOf, n - i, bins + i);
}

[[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256 Lent8(__m256 lent, __m256 own)
{
    return _mm256_blendv_ps(lent, own, _mm256_cmp_ps(lent, lent, _CMP_UNORD_Q));
}

// The first and the last four of eight floats in double precision.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256d Low4(__m256 x)
{
    return _mm256_cvtps_pd(_mm256_castps256_ps128(x));
}

[[gnu::always_inline]] __attribute__((target("avx2"))) inline __m256d High4(__m256 x)
{
    return _mm256_cvtps_pd(_mm256_extractf128_ps(x, 1));
}

// Level of four mixed means: out of the 32-bit range (not a number
// included) it is 0.
[[gnu::always_inline]] __attribute__((target("avx2"))) inline __m128i Level4(__m256d m, __m256d binLevel)
{
    const __m256d t = _mm256_add_pd(
        _mm256_mul_pd(_mm256_mul_pd(_mm256_sub_pd(m, _mm256_set1_pd(1.0)), binLevel), _mm256_set1_pd(10.0)),
        _mm256_set1_pd(0.5));
    const __m256d inside = _mm256_and_pd(_mm256_cmp_pd(t, _mm256_set1_pd(-2147483648.0), _CMP_GT_OQ),
                                         _mm256_cmp_pd(t, _mm256_set1_pd(2147483647.0), _CMP_LT_OQ));
    return _mm256_cvttpd_epi32(_mm256_and_pd(t, inside));
}

template <class Sample, class Mixer>
__attribute__((target("avx2"))) void BaseChunkAvx2(const MeanRows& row, const ColumnCells& columns,
                                                   const Sample* const* p, const int32_t* binOf, int32_t bins,
                                                   double binLevel, const int32_t* noise, uint32_t first, int32_t n,
                                                   Sample* out)
{
    const __m256i binsWide = _mm256_set1_epi32(bins);
    const __m256d wy = _mm256_set1_pd(row.wy);
    const __m256d levelStep = _mm256_set1_pd(binLevel);
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i b = _mm256_i32gather_epi32(binOf, WorkingSum8(p, i), 4);
        const __m256i own = _mm256_add_epi32(
            _mm256_mullo_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns.own + i)), binsWide), b);
        const __m256i side = _mm256_add_epi32(
            _mm256_mullo_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns.partner + i)), binsWide), b);
        const __m256 g = _mm256_i32gather_ps(row.ownMeans, own, 4);
        const __m256 h = Lent8(_mm256_i32gather_ps(row.ownLent, side, 4), g);
        const __m256 v = Lent8(_mm256_i32gather_ps(row.partnerLent, own, 4), g);
        const __m256 d = Lent8(_mm256_i32gather_ps(row.partnerLent, side, 4), g);
        const __m128i low =
            Level4(Mixer::Mix4(Low4(g), Low4(h), Low4(v), Low4(d), _mm256_loadu_pd(columns.weight + i), wy), levelStep);
        const __m128i high =
            Level4(Mixer::Mix4(High4(g), High4(h), High4(v), High4(d), _mm256_loadu_pd(columns.weight + i + 4), wy),
                   levelStep);
        const uint32_t at = (first + static_cast<uint32_t>(i)) % CellHistogram::kNoiseEntries;
        __m256i dither;
        if (at + 8 <= CellHistogram::kNoiseEntries) {
            dither = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(noise + at));
        } else {
            alignas(32) int32_t wrapped[8];
            for (uint32_t k = 0; k < 8; ++k)
                wrapped[k] = noise[(at + k) % CellHistogram::kNoiseEntries];
            dither = _mm256_load_si256(reinterpret_cast<const __m256i*>(wrapped));
        }
        // Clamped before the division by 10, which then is a product: a
        // sum below 0 or from 20480 on ends at the range's ends either way.
        __m256i sum = _mm256_add_epi32(_mm256_set_m128i(high, low), dither);
        sum = _mm256_min_epi32(_mm256_max_epi32(sum, _mm256_setzero_si256()), _mm256_set1_epi32(10 * kWorkingMax + 9));
        StoreOutput8(out + i, _mm256_srli_epi32(_mm256_mullo_epi32(sum, _mm256_set1_epi32(52429)), 19));
    }
    BasePixels<Sample, Mixer>(row, columns, p, binOf, bins, binLevel, noise, first, i, n, out);
}

}  // namespace

int32_t CellHistogram::CellEdge(int32_t fullSizePixels, double scale)
{
    const double edge = fullSizePixels * scale;
    if (!(edge >= 1.0))
        return 1;
    return static_cast<int32_t>(std::min(edge, kLargestCell));
}

int32_t CellHistogram::LevelOf(double meanBin, int32_t bins) { return Level(meanBin, BinLevel(bins)); }

IPMImage CellHistogram::GreyForm(const IPMImage& source)
{
    IPMImage form = source;
    form.type = kIPMImageSingle;
    form.channels = 1;
    form.bitsPerPixel = 8 * BytesPerSample(&source);
    return form;
}

CellHistogram::CellHistogram(const IPMImage& source, const IPMRect& rect, int32_t cell, const CellHistogramShape& shape)
    : shape_(shape), e_(std::max(cell, 1))
{
    grown_ = ClippedTo(source, int64_t{rect.x} - 2, int64_t{rect.y} - 2, int64_t{rect.w} + 4, int64_t{rect.h} + 4);
    if (grown_.w <= 0 || grown_.h <= 0)
        return;
    const int64_t e = e_;
    const int64_t left = Floor(grown_.x, e) - e;
    const int64_t top = Floor(grown_.y, e) - e;
    const int64_t width = e * ((int64_t{grown_.x} + grown_.w - Floor(grown_.x, e) + e - 1) / e) + 2 * e;
    const int64_t height = e * ((int64_t{grown_.y} + grown_.h - Floor(grown_.y, e) + e - 1) / e) + 2 * e;
    cells_ = ClippedTo(source, left, top, width, height);
    across_ = static_cast<int32_t>((int64_t{cells_.w} + e - 1) / e);
    down_ = static_cast<int32_t>((int64_t{cells_.h} + e - 1) / e);
}

void CellHistogram::Allocate()
{
    binOfSum_.resize(3 * kWorkingMax + 1);
    for (int32_t sum = 0; sum <= 3 * kWorkingMax; ++sum)
        binOfSum_[static_cast<size_t>(sum)] = BinOf(sum / 3, shape_.bins);
    for (FloatMatrix* m : {&sums_, &counts_}) {
        m->rows.clear();
        m->height = across_ * down_;
        m->width = shape_.bins;
        m->Allocate();
    }
}

template <class Sample>
bool CellHistogram::Count(IPMImage* source, ChosenStore form, const IPMHostInterface* host)
{
    const int32_t bins = shape_.bins;
    const int64_t n = int64_t{across_} * down_;
    // Counted as integers and handed over as floats, exact at any cell size.
    std::vector<int32_t> counts(static_cast<size_t>(n * bins), 0);
    // Pixel rows first..last - 1 into their cells' counts; rows of different
    // cell rows count into different entries, so cell rows go on the pool.
    std::atomic<bool> whole{true};
    const auto binsOf = TakesAvx2(cpu_) ? &BinsAvx2<Sample> : &BinsPortable<Sample>;
    const auto countRows = [&](int32_t first, int32_t last, const IPMHostInterface* stop) {
        RegionReader<ChosenStore> reader(source, &cells_, form);
        Sample in[3][kCellHistogramChunk];
        int32_t bin[kCellHistogramChunk];
        const int32_t* const binOf = binOfSum_.data();
        for (int32_t ry = first; ry < last; ++ry) {
            if (StopRequested(stop)) {
                whole = false;
                break;
            }
            reader.BeginRow(cells_.x, cells_.y + ry);
            // The row walks its cells one after another, each e_ pixels wide.
            int32_t* cell = counts.data() + static_cast<int64_t>(ry / e_) * across_ * bins;
            int32_t left = e_;
            for (int32_t done = 0; done < cells_.w;) {
                const int32_t count = std::min(kCellHistogramChunk, cells_.w - done);
                const Sample* p[3];
                Fetch(reader, in, count, p);
                binsOf(p, binOf, count, bin);
                for (int32_t i = 0; i < count;) {
                    const int32_t end = i + std::min(left, count - i);
                    left -= end - i;
                    for (; i < end; ++i)
                        ++cell[bin[i]];
                    if (left == 0) {
                        cell += bins;
                        left = e_;
                    }
                }
                done += count;
            }
        }
        reader.Release();
    };
    if (down_ < 2 || !SplitsIntoBands(cells_)) {
        countRows(0, cells_.h, host);
    } else {
        // The stop test on the calling thread, before each round of cell rows.
        const int32_t round = kKernelBandsPerThread * fxcommon::ThreadBudget();
        for (int32_t top = 0; top < down_ && whole; top += round) {
            if (StopRequested(host)) {
                whole = false;
                break;
            }
            const int32_t end = std::min(down_, top + round);
            fxcommon::ForEachBand(end - top, 1, [&](int64_t a, int64_t b) {
                const int32_t first = (top + static_cast<int32_t>(a)) * e_;
                countRows(first, std::min(cells_.h, (top + static_cast<int32_t>(b)) * e_), nullptr);
            });
        }
    }
    // Sums and counts start alike: each pixel adds one to both.
    for (int64_t k = 0; k < n; ++k) {
        const int32_t* c = counts.data() + k * bins;
        float* s = sums_[static_cast<int32_t>(k)];
        float* t = counts_[static_cast<int32_t>(k)];
        for (int32_t j = 0; j < bins; ++j)
            s[j] = t[j] = static_cast<float>(c[j]);
    }
    return whole;
}

bool CellHistogram::Weight(const IPMHostInterface* host)
{
    for (int32_t k = 0; k < sums_.height; ++k) {
        if (StopRequested(host))
            return false;
        float* s = sums_[k];
        for (int32_t j = 0; j < shape_.bins; ++j)
            s[j] = static_cast<float>(j) * s[j];
    }
    return true;
}

void CellHistogram::Smooth() { FloatMatrix::SmoothRows({&sums_, &counts_}, {shape_.wideWindow, shape_.narrowWindow}); }

template <class Sample>
bool CellHistogram::WriteBase(IPMImage* source, IPMImage* base, const int32_t* noise, ChosenStore form,
                              const IPMHostInterface* host)
{
    if (shape_.mix == CellHistogramShape::Mix::kDouble)
        return Write<Sample, DoubleMix>(source, base, noise, form, host);
    return Write<Sample, FloatPartnerColumnMix>(source, base, noise, form, host);
}

template <class Sample, class Mixer>
bool CellHistogram::Write(IPMImage* source, IPMImage* base, const int32_t* noise, ChosenStore form,
                          const IPMHostInterface* host)
{
    const int32_t bins = shape_.bins;
    const double binLevel = BinLevel(bins);
    const int32_t e = e_;
    const int32_t t = Half();
    // Per cell and bin: its mean bin, and the same where enough pixels lie
    // there for a partner to lend it, else not a number (a lending mean is
    // a finite quotient).
    const int64_t entries = int64_t{across_} * down_ * bins;
    std::vector<float> mean(static_cast<size_t>(entries));
    std::vector<float> lent(static_cast<size_t>(entries));
    for (int32_t k = 0; k < sums_.height; ++k) {
        const float* s = sums_[k];
        const float* c = counts_[k];
        float* const m = mean.data() + static_cast<size_t>(k) * bins;
        float* const l = lent.data() + static_cast<size_t>(k) * bins;
        for (int32_t j = 0; j < bins; ++j) {
            m[j] = s[j] / c[j];
            l[j] = static_cast<double>(c[j]) > 0.0001 ? m[j] : std::numeric_limits<float>::quiet_NaN();
        }
    }
    // Per column of the grown rectangle: own and partner cell column, and
    // the partner's weight; the same per row below.
    struct Axis {
        int32_t own, partner;
        double weight;
    };
    auto axis = [&](int32_t p, int32_t cells) {
        const int32_t own = p / e;
        const int32_t off = p % e;
        const int32_t partner = std::clamp(off <= t ? own - 1 : own + 1, 0, cells - 1);
        return Axis{own, partner, Mixer::Weight(std::abs(off - t), e)};
    };
    std::vector<int32_t> ownColumn(static_cast<size_t>(grown_.w)), partnerColumn(static_cast<size_t>(grown_.w));
    std::vector<double> columnWeight(static_cast<size_t>(grown_.w));
    for (int32_t c = 0; c < grown_.w; ++c) {
        const Axis a = axis(grown_.x - cells_.x + c, across_);
        ownColumn[static_cast<size_t>(c)] = a.own;
        partnerColumn[static_cast<size_t>(c)] = a.partner;
        columnWeight[static_cast<size_t>(c)] = a.weight;
    }
    // The vector form indexes a row of cells' entries in 32 bits.
    const bool vectors = TakesAvx2(cpu_) && int64_t{across_} * bins <= std::numeric_limits<int32_t>::max();
    const auto chunk = vectors ? &BaseChunkAvx2<Sample, Mixer> : &BaseChunkPortable<Sample, Mixer>;

    // Rows go in bands on the pool, each band with readers of its own: a
    // row's dither starts from its own index, so a band may start anywhere.
    const int basePlanes = base->channels >= 3 ? 3 : 1;
    std::atomic<bool> whole{true};
    const auto rows = [&](const IPMRect& band, const IPMHostInterface* stop) {
        RegionReader<ChosenStore> reader(source, &grown_, form);
        TileCacheReader writer(base, &grown_);
        std::vector<Sample> row(static_cast<size_t>(grown_.w));
        Sample in[3][kCellHistogramChunk];
        const int32_t* const binOf = binOfSum_.data();
        for (int32_t y = band.y; y < band.y + band.h; ++y) {
            if (StopRequested(stop)) {
                whole = false;
                break;
            }
            const int32_t r = y - grown_.y;
            const Axis down = axis(y - cells_.y, down_);
            const size_t ownRow = static_cast<size_t>(down.own) * across_ * bins;
            const size_t partnerRow = static_cast<size_t>(down.partner) * across_ * bins;
            const MeanRows means{mean.data() + ownRow, lent.data() + ownRow, lent.data() + partnerRow, down.weight};
            // The row's dither start, wrapping in 32 bits.
            const uint32_t rr = static_cast<uint32_t>(r) * static_cast<uint32_t>(r);
            const uint32_t r20 = shape_.signedDither ? static_cast<uint32_t>(SignedRemainder(rr, 20)) : rr % 20u;
            const uint32_t r91 = shape_.signedDither ? static_cast<uint32_t>(SignedRemainder(rr, 91)) : rr % 91u;
            const uint32_t start = rr * 214013u + r20 + static_cast<uint32_t>(grown_.x) + r91;
            reader.BeginRow(grown_.x, y);
            for (int32_t done = 0; done < grown_.w;) {
                const int32_t count = std::min(kCellHistogramChunk, grown_.w - done);
                const Sample* p[3];
                Fetch(reader, in, count, p);
                const size_t at = static_cast<size_t>(done);
                const ColumnCells columns{ownColumn.data() + at, partnerColumn.data() + at, columnWeight.data() + at};
                chunk(means, columns, p, binOf, bins, binLevel, noise, start + static_cast<uint32_t>(done), count,
                      row.data() + at);
                done += count;
            }
            // The level goes into every plane, a tile row at a time.
            for (int32_t c = 0; c < grown_.w;) {
                const int32_t x = grown_.x + c;
                const int32_t room = sizeof(Sample) == 1 ? writer.Seek8(x, y, &grown_) : writer.Seek(x, y, &grown_);
                if (room <= 0 || !writer.Pointer())
                    break;
                const int32_t n = std::min(room, grown_.w - c);
                for (int k = 0; k < basePlanes; ++k)
                    std::memcpy(writer.Pointer() + static_cast<int64_t>(k) * writer.PlaneStride(), row.data() + c,
                                static_cast<size_t>(n) * sizeof(Sample));
                c += n;
            }
        }
        writer.Release();
        reader.Release();
    };
    const bool reached = RunRowBands(host, grown_, rows) == grown_.y + grown_.h;
    return reached && whole;
}

template <class Sample>
int32_t CellHistogram::Run(IPMImage* source, IPMImage* base, const int32_t* noise, ChosenStore form,
                           const IPMHostInterface* host, bool* whole)
{
    // A stop ends the stage: what a later step would make is never written.
    try {
        Allocate();
        *whole = Count<Sample>(source, form, host) && Weight(host) &&
                 (Smooth(), WriteBase<Sample>(source, base, noise, form, host));
    } catch (const std::bad_alloc&) {
        *whole = false;
        return kEffectNoBuffer;
    }
    return kEffectOk;
}

template bool CellHistogram::Count<uint8_t>(IPMImage*, ChosenStore, const IPMHostInterface*);
template bool CellHistogram::Count<uint16_t>(IPMImage*, ChosenStore, const IPMHostInterface*);
template bool CellHistogram::WriteBase<uint8_t>(IPMImage*, IPMImage*, const int32_t*, ChosenStore,
                                                const IPMHostInterface*);
template bool CellHistogram::WriteBase<uint16_t>(IPMImage*, IPMImage*, const int32_t*, ChosenStore,
                                                 const IPMHostInterface*);
template int32_t CellHistogram::Run<uint8_t>(IPMImage*, IPMImage*, const int32_t*, ChosenStore, const IPMHostInterface*,
                                             bool*);
template int32_t CellHistogram::Run<uint16_t>(IPMImage*, IPMImage*, const int32_t*, ChosenStore,
                                              const IPMHostInterface*, bool*);

}  // namespace qvr3
