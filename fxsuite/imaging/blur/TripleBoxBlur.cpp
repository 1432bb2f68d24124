#include "TripleBoxBlur.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "imaging/pixels/PlanarRowWriter.h"
#include "imaging/pixels/RegionCopy.h"
#include "imaging/pixels/RegionReader.h"
#include "imaging/pixels/StoreForm.h"

// Integer sums only, so the wider units give the same bytes. Not under
// ThreadSanitizer, which would instrument the clones' resolver.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define FX_BOX_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define FX_BOX_CLONES
#endif

// Vector values only pass between functions inlined in this file, so the
// note that their calling convention depends on AVX does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace fxsuite {

namespace {

// Sums are bounded below 2^31 by the shifts, but a running sum may pass that
// bound between its addition and its subtraction: wrap in unsigned.
inline int32_t AddSub(int32_t acc, int32_t add, int32_t sub)
{
    return static_cast<int32_t>(static_cast<uint32_t>(acc) + static_cast<uint32_t>(add) - static_cast<uint32_t>(sub));
}

// Rows whose running sums along the row are taken side by side: position i
// of row b is at a[i * kBand + b], so each step adds and subtracts a whole
// vector of rows, every lane exactly as one row alone would.
constexpr int kBand = 8;

// kBand lanes of one position, as one value: unsigned so that sums wrap, and
// signed where they are shifted, as the scalar sums are.
typedef uint32_t BandSums __attribute__((vector_size(kBand * sizeof(uint32_t))));
typedef int32_t BandValues __attribute__((vector_size(kBand * sizeof(int32_t))));

[[gnu::always_inline]] inline BandSums LoadBand(const int32_t* p)
{
    BandSums v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
[[gnu::always_inline]] inline void StoreBand(int32_t* p, BandSums v) { std::memcpy(p, &v, sizeof v); }
[[gnu::always_inline]] inline BandSums Shifted(BandSums v, int32_t s)
{
    return reinterpret_cast<BandSums>(reinterpret_cast<BandValues>(v) >> s);
}

// Three running-sum passes in place along kBand interleaved rows of n values.
// A step adds next - at to the sum: in wrapping arithmetic that is the sum
// plus next minus at, and the sum waits on one addition per step only.
FX_BOX_CLONES void RowPasses(int32_t* __restrict a, int64_t n, int32_t r, const int32_t* shift)
{
    const int64_t window = 2 * int64_t{r} + 1;
    for (int pass = 0; pass < 3; ++pass) {
        const int32_t s = shift[pass];
        BandSums sum{};
        for (int64_t i = 0; i < window; ++i)
            sum += LoadBand(a + i * kBand);
        const int64_t outputs = n - 2 * int64_t{r};
        const int64_t sliding = std::max<int64_t>(0, std::min(outputs, n - window));
        for (int64_t i = 0; i < sliding; ++i) {
            int32_t* at = a + i * kBand;
            const BandSums old = sum;
            sum += LoadBand(at + window * kBand) - LoadBand(at);
            StoreBand(at, Shifted(old, s));
        }
        for (int64_t i = sliding; i < outputs; ++i)
            StoreBand(a + i * kBand, Shifted(sum, s));
        n = outputs;
    }
}

// r[b][p] becomes r[p][b]: the kBand rows of eight positions become eight
// positions of kBand rows.
[[gnu::always_inline]] inline void Transpose(BandValues r[kBand])
{
    static_assert(kBand == 8);
    BandValues t[8], u[8];
    for (int k = 0; k < 8; k += 2) {
        t[k] = __builtin_shufflevector(r[k], r[k + 1], 0, 8, 1, 9, 4, 12, 5, 13);
        t[k + 1] = __builtin_shufflevector(r[k], r[k + 1], 2, 10, 3, 11, 6, 14, 7, 15);
    }
    for (int k = 0; k < 8; k += 4) {
        u[k] = __builtin_shufflevector(t[k], t[k + 2], 0, 1, 8, 9, 4, 5, 12, 13);
        u[k + 1] = __builtin_shufflevector(t[k], t[k + 2], 2, 3, 10, 11, 6, 7, 14, 15);
        u[k + 2] = __builtin_shufflevector(t[k + 1], t[k + 3], 0, 1, 8, 9, 4, 5, 12, 13);
        u[k + 3] = __builtin_shufflevector(t[k + 1], t[k + 3], 2, 3, 10, 11, 6, 7, 14, 15);
    }
    for (int k = 0; k < 4; ++k) {
        r[k] = __builtin_shufflevector(u[k], u[k + 4], 0, 1, 2, 3, 8, 9, 10, 11);
        r[k + 4] = __builtin_shufflevector(u[k], u[k + 4], 4, 5, 6, 7, 12, 13, 14, 15);
    }
}

// a[i * kBand + b] = rows[b][i] * scale for i = 0..n-1.
template <class Src>
[[gnu::always_inline]] inline void InterleaveBody(int32_t* __restrict a, const Src* const* rows, int64_t n,
                                                  int32_t scale)
{
    typedef Src Narrow __attribute__((vector_size(kBand * sizeof(Src))));
    int64_t i0 = 0;
    for (; i0 + kBand <= n; i0 += kBand) {
        BandValues r[kBand];
        for (int b = 0; b < kBand; ++b) {
            Narrow v;
            std::memcpy(&v, rows[b] + i0, sizeof v);
            r[b] = __builtin_convertvector(v, BandValues) * scale;
        }
        Transpose(r);
        for (int p = 0; p < kBand; ++p)
            std::memcpy(a + (i0 + p) * kBand, &r[p], sizeof r[p]);
    }
    for (; i0 < n; ++i0)
        for (int b = 0; b < kBand; ++b)
            a[i0 * kBand + b] = rows[b][i0] * scale;
}

FX_BOX_CLONES void Interleave(int32_t* a, const uint8_t* const* rows, int64_t n, int32_t scale)
{
    InterleaveBody(a, rows, n, scale);
}

FX_BOX_CLONES void Interleave(int32_t* a, const uint16_t* const* rows, int64_t n, int32_t scale)
{
    InterleaveBody(a, rows, n, scale);
}

// rows[b][i] = a[i * kBand + b] for i = 0..n-1 and the first `count` rows.
FX_BOX_CLONES void Deinterleave(int32_t* const* rows, int count, const int32_t* __restrict a, int64_t n)
{
    int64_t i0 = 0;
    for (; i0 + kBand <= n; i0 += kBand) {
        BandValues r[kBand];
        for (int p = 0; p < kBand; ++p)
            std::memcpy(&r[p], a + (i0 + p) * kBand, sizeof r[p]);
        Transpose(r);
        for (int b = 0; b < count; ++b)
            std::memcpy(rows[b] + i0, &r[b], sizeof r[b]);
    }
    for (; i0 < n; ++i0)
        for (int b = 0; b < count; ++b)
            rows[b][i0] = a[i0 * kBand + b];
}

// sum += in - old over lanes [from, to); without old, sum += in.
FX_BOX_CLONES void SlideSums(int32_t* __restrict sum, const int32_t* __restrict in, const int32_t* __restrict old,
                             int64_t from, int64_t to)
{
    if (old) {
        for (int64_t l = from; l < to; ++l)
            sum[l] = AddSub(sum[l], in[l], old[l]);
    } else {
        for (int64_t l = from; l < to; ++l)
            sum[l] = AddSub(sum[l], in[l], 0);
    }
}

// The three levels' steps over lanes [from, to) in one sweep, once every
// level has a full window, with the output samples as ScaleOut gives them:
// each lane goes through all three while in registers, in place of four
// sweeps over the stretch.
template <class Dst>
[[gnu::always_inline]] inline void SlideAllLevelsBody(int32_t* __restrict sum0, int32_t* __restrict sum1,
                                                      int32_t* __restrict sum2, const int32_t* __restrict in0,
                                                      int32_t* __restrict in1, int32_t* __restrict in2,
                                                      const int32_t* __restrict old0, const int32_t* __restrict old1,
                                                      const int32_t* __restrict old2, const int32_t* shift,
                                                      Dst* __restrict dst, double factor, int64_t from, int64_t to)
{
    const int32_t s0 = shift[0], s1 = shift[1], s2 = shift[2];
    for (int64_t l = from; l < to; ++l) {
        const int32_t a = AddSub(sum0[l], in0[l], old0[l]);
        sum0[l] = a;
        const int32_t b = AddSub(sum1[l], a >> s0, old1[l]);
        in1[l] = a >> s0;
        sum1[l] = b;
        in2[l] = b >> s1;
        const int32_t c = AddSub(sum2[l], b >> s1, old2[l]);
        sum2[l] = c;
        dst[l] = static_cast<Dst>(static_cast<int32_t>(static_cast<double>(c >> s2) * factor));
    }
}

FX_BOX_CLONES void SlideAllLevels(int32_t* const* sum, int32_t* const* in, const int32_t* const* old,
                                  const int32_t* shift, uint8_t* dst, double factor, int64_t from, int64_t to)
{
    SlideAllLevelsBody(sum[0], sum[1], sum[2], in[0], in[1], in[2], old[0], old[1], old[2], shift, dst, factor, from,
                       to);
}

FX_BOX_CLONES void SlideAllLevels(int32_t* const* sum, int32_t* const* in, const int32_t* const* old,
                                  const int32_t* shift, uint16_t* dst, double factor, int64_t from, int64_t to)
{
    SlideAllLevelsBody(sum[0], sum[1], sum[2], in[0], in[1], in[2], old[0], old[1], old[2], shift, dst, factor, from,
                       to);
}

FX_BOX_CLONES void ShiftInto(int32_t* __restrict out, const int32_t* __restrict sum, int32_t s, int64_t from,
                             int64_t to)
{
    for (int64_t l = from; l < to; ++l)
        out[l] = sum[l] >> s;
}

// Output samples trunc((sum >> s) * f), every unit with the same double
// product. The shifts keep it within the largest sample, so truncating to
// 32 bits gives what a 64-bit truncation would, and vectorises.
FX_BOX_CLONES void ScaleOut(uint8_t* __restrict dst, const int32_t* __restrict sums, int32_t s, double factor,
                            int64_t from, int64_t to)
{
    for (int64_t l = from; l < to; ++l)
        dst[l] = static_cast<uint8_t>(static_cast<int32_t>(static_cast<double>(sums[l] >> s) * factor));
}

FX_BOX_CLONES void ScaleOut(uint16_t* __restrict dst, const int32_t* __restrict sums, int32_t s, double factor,
                            int64_t from, int64_t to)
{
    for (int64_t l = from; l < to; ++l)
        dst[l] = static_cast<uint16_t>(static_cast<int32_t>(static_cast<double>(sums[l] >> s) * factor));
}

// The blur's working memory, kept per thread from call to call: fresh memory
// costs a page fault per 4 KiB, a fair part of the blur at these sizes. A
// block larger than kKeepInts goes back at the end of the call.
class BoxScratch {
public:
    explicit BoxScratch(size_t ints)
    {
        if (ints > Held().size)
            Held() = {MakeScratch<int32_t>(ints), ints};
    }
    ~BoxScratch()
    {
        if (Held().size > kKeepInts)
            Held() = {};
    }
    BoxScratch(const BoxScratch&) = delete;
    BoxScratch& operator=(const BoxScratch&) = delete;
    int32_t* get() const { return Held().block.get(); }

private:
    static constexpr size_t kKeepInts = size_t{8} << 20;
    struct Block {
        std::unique_ptr<int32_t[]> block;
        size_t size = 0;
    };
    static Block& Held()
    {
        thread_local Block held;
        return held;
    }
};

// Ints that hold n values of T, rounded up to whole 64-byte lines, so every
// part keeps the alignment of the scratch block it is cut from.
template <class T>
int64_t IntsFor(int64_t n)
{
    const int64_t ints = (n * int64_t{sizeof(T)} + 3) / 4;
    return (ints + 15) / 16 * 16;
}

// Three running-sum passes down the columns, fed one row at a time. Each
// level keeps its last 2r+2 rows and their running sum, so the memory grows
// with the radius and the row width, not with the image. A pass's output i is
// the sum of its inputs i..i+2r, shifted; sums wrap in unsigned, so the order
// of additions and subtractions cannot change it.
class ColumnPasses {
public:
    // memory: Ints(lanes, r) values, whatever they hold.
    ColumnPasses(int64_t lanes, int32_t r, const int32_t* shift, int32_t* memory)
        : lanes_(lanes), window_(2 * int64_t{r} + 1)
    {
        for (int level = 0; level < 3; ++level) {
            Level& L = levels_[level];
            L.slots = Slots(window_, level);
            L.rows = memory;
            memory += IntsFor<int32_t>(L.slots * lanes_);
            L.sum = memory;
            memory += IntsFor<int32_t>(lanes_);
            std::fill(L.sum, L.sum + lanes_, 0);
            L.shift = shift[3 + level];
        }
    }
    static int64_t Ints(int64_t lanes, int32_t r)
    {
        const int64_t window = 2 * int64_t{r} + 1;
        int64_t ints = 0;
        for (int level = 0; level < 3; ++level)
            ints += IntsFor<int32_t>(Slots(window, level) * lanes) + IntsFor<int32_t>(lanes);
        return ints;
    }

    // Where the row of the first pass that follows `ahead` more pushes is to
    // be written; up to kBand - 1 ahead, a row written early overwrites no
    // row still to be subtracted.
    int32_t* Next(int ahead = 0) { return Slot(levels_[0], levels_[0].count + ahead); }
    // The row the first pass took last.
    const int32_t* Last() { return Slot(levels_[0], levels_[0].count - 1); }

    // Takes the row written at Next(). Each row of the last pass's output is
    // handed, unshifted, to emit(sums, shift, from, to) a stretch of lanes at
    // a time, then finished by done(). Once every level has a full window,
    // sweep(sums, ins, olds, shifts, from, to) takes the stretch through all
    // three levels and what emit would do in place of both.
    template <class Emit, class Done, class Sweep>
    void Push(Emit&& emit, Done&& done, Sweep&& sweep)
    {
        // How many levels take a row now, and whether the last gives one.
        int levels = 1;
        while (levels < 3 && levels_[levels - 1].count + 1 >= window_)
            ++levels;
        const bool out = levels == 3 && levels_[2].count + 1 >= window_;
        // A stretch of lanes at a time through every level, so the sums stay in cache.
        constexpr int64_t kStretch = 1024;
        if (out && levels_[2].count >= window_) {
            // Every level slides a full window: one sweep for all three.
            int32_t* sums[3];
            int32_t* ins[3];
            const int32_t* olds[3];
            int32_t shifts[3];
            for (int level = 0; level < 3; ++level) {
                Level& L = levels_[level];
                sums[level] = L.sum;
                ins[level] = Slot(L, L.count);
                olds[level] = Slot(L, L.count - window_);
                shifts[level] = L.shift;
            }
            for (int64_t from = 0; from < lanes_; from += kStretch) {
                const int64_t to = std::min(lanes_, from + kStretch);
                sweep(sums, ins, olds, shifts, from, to);
            }
            for (int level = 0; level < 3; ++level)
                ++levels_[level].count;
            done();
            return;
        }
        for (int64_t from = 0; from < lanes_; from += kStretch) {
            const int64_t to = std::min(lanes_, from + kStretch);
            for (int level = 0; level < levels; ++level) {
                Level& L = levels_[level];
                int32_t* sum = L.sum;
                SlideSums(sum, Slot(L, L.count), L.count >= window_ ? Slot(L, L.count - window_) : nullptr, from, to);
                if (level < levels - 1) {
                    ShiftInto(Slot(levels_[level + 1], levels_[level + 1].count), sum, L.shift, from, to);
                } else if (out) {
                    emit(static_cast<const int32_t*>(sum), L.shift, from, to);
                }
            }
        }
        for (int level = 0; level < levels; ++level)
            ++levels_[level].count;
        if (out)
            done();
    }

private:
    struct Level {
        int32_t* rows = nullptr;
        int32_t* sum = nullptr;
        int64_t slots = 0;
        int64_t count = 0;
        int32_t shift = 0;
    };
    // The first pass keeps room for a band of rows written ahead of it.
    static int64_t Slots(int64_t window, int level) { return window + (level == 0 ? kBand : 1); }
    int32_t* Slot(Level& L, int64_t index) { return L.rows + (index % L.slots) * lanes_; }

    int64_t lanes_;
    int64_t window_;
    Level levels_[3];
};

template <class Path, class Src, class Dst>
int32_t Run(const BlurRequest& q)
{
    IPMImage* const S = q.source;
    IPMImage* const D = q.destination;
    const IPMRect R = *q.rect;
    const int32_t r = TripleBoxRadius(q.size);
    constexpr bool kWiden = sizeof(Src) == 1 && sizeof(Dst) == 2;
    constexpr int32_t kScale = kWiden ? 256 : 1;
    constexpr int32_t kMax = sizeof(Src) == 1 ? 255 * kScale : 65535;
    const TripleBoxScaling scaling = TripleBoxShifts(r, kMax);

    const int64_t reach = 3 * int64_t{r};
    const int64_t w = R.w;
    const int64_t lanes = 3 * w;
    const int64_t rowLength = w + 2 * reach;
    const int64_t blockRows = int64_t{R.h} + 2 * reach;
    const int64_t top = R.y - reach;  // image row of block row 0
    const int64_t first = std::max<int64_t>(0, top);
    const int64_t end = std::min<int64_t>(S->height, int64_t{R.y} + R.h + reach);

    const int64_t bandInts = IntsFor<int32_t>(rowLength * kBand);
    const int64_t sampleInts = IntsFor<Src>(kBand * 3 * rowLength);
    const int64_t filteredInts = IntsFor<int32_t>(kBand * lanes);
    const int64_t outInts = IntsFor<Dst>(lanes);
    BoxScratch scratch(
        static_cast<size_t>(bandInts + sampleInts + filteredInts + outInts + ColumnPasses::Ints(lanes, r)));
    int32_t* const band = scratch.get();
    Src* const samples = reinterpret_cast<Src*>(band + bandInts);
    int32_t* const filtered = band + bandInts + sampleInts;
    Dst* const outRow = reinterpret_cast<Dst*>(filtered + filteredInts);
    ColumnPasses columns(lanes, r, scaling.shift, filtered + filteredInts + outInts);

    const double f = scaling.factor;
    PlanarRowWriter<Dst, Path> writer(D, &R);
    const Dst* planes[3] = {outRow, outRow + w, outRow + 2 * w};
    int32_t written = 0;
    auto emit = [&](const int32_t* sums, int32_t s, int64_t from, int64_t to) {
        ScaleOut(outRow, sums, s, f, from, to);
    };
    auto sweep = [&](int32_t* const* sums, int32_t* const* ins, const int32_t* const* olds, const int32_t* shifts,
                     int64_t from, int64_t to) { SlideAllLevels(sums, ins, olds, shifts, outRow, f, from, to); };
    auto done = [&] {
        writer.Seek(R.x, R.y + written);
        writer.PutRow(planes, static_cast<int>(w));
        ++written;
    };
    auto push = [&](const int32_t* row, int64_t copies) {
        for (int64_t c = 0; c < copies; ++c) {
            std::memcpy(columns.Next(), row, static_cast<size_t>(lanes) * sizeof(int32_t));
            columns.Push(emit, done, sweep);
        }
    };

    // Each source row is read before any output row at or below it is
    // written, and never again, so in place equals out of place.
    const IPMRect region{static_cast<int32_t>(R.x - reach), static_cast<int32_t>(top), static_cast<int32_t>(rowLength),
                         static_cast<int32_t>(blockRows)};
    RegionReader<Path, 3> reader(S, &region);
    int32_t* const a = band;
    for (int64_t t0 = first; t0 < end; t0 += kBand) {
        const int rows = static_cast<int>(std::min<int64_t>(kBand, end - t0));
        for (int b = 0; b < rows; ++b) {
            Src* in = samples + int64_t{b} * 3 * rowLength;
            Src* planes[3] = {in, in + rowLength, in + 2 * rowLength};
            reader.BeginRow(region.x, static_cast<int32_t>(t0 + b));
            reader.Read(planes, 3, static_cast<int>(rowLength));
        }
        // Rows past the last carry zeros, read by no one.
        for (int b = rows; b < kBand; ++b)
            std::fill_n(samples + int64_t{b} * 3 * rowLength, 3 * rowLength, Src{0});
        // Past the first band every row is pushed once: the rows go straight
        // to where the column passes take them.
        const bool direct = t0 != first;
        for (int k = 0; k < 3; ++k) {
            const Src* in[kBand];
            int32_t* out[kBand];
            for (int b = 0; b < kBand; ++b) {
                in[b] = samples + (int64_t{b} * 3 + k) * rowLength;
                out[b] = (direct ? columns.Next(b) : filtered + int64_t{b} * lanes) + k * w;
            }
            Interleave(a, in, rowLength, kScale);
            RowPasses(a, rowLength, r, scaling.shift);
            Deinterleave(out, rows, a, w);
        }
        // Rows outside the image repeat the nearest filtered edge row.
        if (direct) {
            for (int b = 0; b < rows; ++b)
                columns.Push(emit, done, sweep);
        } else {
            for (int b = 0; b < rows; ++b)
                push(filtered + int64_t{b} * lanes, t0 + b == first ? first - top + 1 : 1);
        }
        if (t0 + rows == end) {
            // The history may reuse the last row's place before its copies are done.
            const int32_t* last = filtered + int64_t{rows - 1} * lanes;
            if (direct)
                last = static_cast<const int32_t*>(
                    std::memcpy(filtered, columns.Last(), static_cast<size_t>(lanes) * sizeof(int32_t)));
            push(last, blockRows - (end - top));
        }
    }
    return writer.Finish();
}

}  // namespace

int32_t TripleBoxRadius(double radius)
{
    if (!(radius > 0))
        return 0;
    if (radius >= kMaxBoxRadius)
        return kMaxBoxRadius;
    return std::max(0, static_cast<int32_t>(std::nearbyint(radius - 0.499999985)));
}

TripleBoxScaling TripleBoxShifts(int32_t r, int32_t maxSample)
{
    TripleBoxScaling out{};
    const double B = 2.0 * r + 1.0;
    double C = maxSample * B;
    int32_t total = 0;
    for (int k = 0; k < 5; ++k) {
        C *= B;  // the largest sum the next pass can reach
        int32_t s = 0;
        if (C > 2147483647.0)
            s = static_cast<int32_t>(std::nearbyint(std::log(C) / std::log(2.0) - 0.499999985)) - 30;
        out.shift[k] = s;
        C /= std::ldexp(1.0, s);
        total += s;
    }
    out.shift[5] = 0;
    out.factor = static_cast<float>(std::pow(2.0, total) / std::pow(B, 6));
    return out;
}

int32_t TripleBoxBlur(int32_t kind, BlurSampleForm form, const BlurRequest& q)
{
    if (!(q.size > 0))
        return CopyImageRegion(q.source, q.destination, q.rect, kAllPlanes);
    return WithStoreForm(kind, [&](auto path) {
        using Path = decltype(path);
        switch (form) {
        case BlurSampleForm::k8to8: return Run<Path, uint8_t, uint8_t>(q);
        case BlurSampleForm::k8to16: return Run<Path, uint8_t, uint16_t>(q);
        default: return Run<Path, uint16_t, uint16_t>(q);
        }
    });
}

}  // namespace fxsuite
