#include "SeparableGaussianBlur.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "imaging/pixels/PlanarRowWriter.h"
#include "imaging/pixels/RegionCopy.h"
#include "imaging/pixels/RegionReader.h"
#include "imaging/pixels/StoreForm.h"

// Vector values only pass between functions inlined in this file, so the
// note that their calling convention depends on AVX does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace fxsuite {

namespace {

constexpr int64_t kStrip = 128;  // floats per strip of the column stage
constexpr int64_t kGroup = 8;    // output rows computed together

// Wider vector units where the processor has them, chosen once at run time:
// each lane still does one single-precision multiply and one add per tap,
// in the same order, so every form gives the bytes of the plain loops.
#if defined(__x86_64__) && defined(__GNUC__)
#define FX_GAUSSIAN_WIDE 1
#else
#define FX_GAUSSIAN_WIDE 0
#endif

// Eight or sixteen floats as one value; where the unit is narrower the
// compiler splits it. Every lane is a plain single-precision multiply
// and add.
typedef float Float8 __attribute__((vector_size(32)));
typedef float Float16 __attribute__((vector_size(64)));

template <class V>
[[gnu::always_inline]] inline V LoadV(const float* p)
{
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class V>
[[gnu::always_inline]] inline void StoreV(float* p, V v)
{
    std::memcpy(p, &v, sizeof v);
}

// x in every lane, by a shuffle (adding x to a zero vector would cost an
// addition per tap). GCC's own shuffle, by a vector of lane numbers, gives
// it better code here than the list of lane numbers, which is all clang has.
#if defined(__clang__)
// Lane i * step of a for i below count, lane 0 after: the list form of the
// shuffle, in a function inlined like its callers (a lambda is not, and a
// vector passed to code built for another unit changes form).
template <int Step, int Count, class V, int... I>
[[gnu::always_inline]] inline V PickLanes(V a, std::integer_sequence<int, I...>)
{
    return __builtin_shufflevector(a, a, (I < Count ? I * Step : 0)...);
}
#endif
template <class V>
[[gnu::always_inline]] inline V Splat(float x)
{
#if defined(__clang__)
    return PickLanes<0, 0>(V{x}, std::make_integer_sequence<int, sizeof(V) / sizeof(float)>{});
#else
    typedef int32_t Lanes __attribute__((vector_size(sizeof(V))));
    return __builtin_shuffle(V{x}, Lanes{});
#endif
}

// Sums taps[j] * at(j)[i] over j = 0..count-1, in that order, for the
// N * lanes-of-V consecutive i from 0. Enough accumulators that the adds of
// one tap never wait for those of the tap before.
template <class V, int N, class At>
[[gnu::always_inline]] inline void Block(float* out, const float* taps, int32_t count, At at)
{
    constexpr int L = sizeof(V) / sizeof(float);
    V a[N];
#pragma GCC unroll 16
    for (int k = 0; k < N; ++k)
        a[k] = V{};
    for (int32_t j = 0; j < count; ++j) {
        const float* p = at(j);
        const V t = Splat<V>(taps[j]);
#pragma GCC unroll 16
        for (int k = 0; k < N; ++k)
            a[k] += t * LoadV<V>(p + k * L);
    }
#pragma GCC unroll 16
    for (int k = 0; k < N; ++k)
        StoreV(out + k * L, a[k]);
}

// out[i] = sum over j of taps[j] * at(j, i0)[i - i0] for i = 0..n-1: wide
// blocks, then eight at a time, then one at a time. Lanes never mix, so no
// sum is reordered.
template <class V, int N, class At>
[[gnu::always_inline]] inline void Sweep(float* out, const float* taps, int32_t count, int64_t n, At at)
{
    constexpr int64_t kWide = N * int64_t{sizeof(V) / sizeof(float)};
    int64_t i0 = 0;
    for (; i0 + kWide <= n; i0 += kWide)
        Block<V, N>(out + i0, taps, count, [&](int32_t j) { return at(j, i0); });
    for (; i0 + 8 <= n; i0 += 8)
        Block<Float8, 1>(out + i0, taps, count, [&](int32_t j) { return at(j, i0); });
    for (; i0 < n; ++i0) {
        float acc = 0;
        for (int32_t j = 0; j < count; ++j)
            acc += taps[j] * at(j, i0)[0];
        out[i0] = acc;
    }
}

// Lanes r .. r + 15 of the 32 that a then b hold.
template <int R, int... I>
[[gnu::always_inline]] inline Float16 AcrossLanes(Float16 a, Float16 b, std::integer_sequence<int, I...>)
{
    return __builtin_shufflevector(a, b, (R + I)...);
}
template <int R>
[[gnu::always_inline]] inline Float16 Across(Float16 a, Float16 b)
{
    return AcrossLanes<R>(a, b, std::make_integer_sequence<int, 16>{});
}

// FilterRowBody for sixteen-lane vectors: a run of sixteen taps takes its
// sources from N + 1 whole vectors, each tap's from two of them, in place of
// a load across two cache lines per tap. The values, and so the sums, are
// those of the loads. in must hold 16 readable floats past the last that a
// tap reaches.
template <int N>
[[gnu::always_inline]] inline void FilterRowAcross(const float* __restrict in, float* __restrict out, int64_t w,
                                                   const float* taps, int32_t count)
{
    constexpr int L = 16;
    constexpr int64_t kWide = N * L;
    int64_t i0 = 0;
    for (; i0 + kWide <= w; i0 += kWide) {
        Float16 a[N];
#pragma GCC unroll 16
        for (int k = 0; k < N; ++k)
            a[k] = Float16{};
        for (int32_t j0 = 0; j0 < count; j0 += L) {
            Float16 x[N + 1];
#pragma GCC unroll 17
            for (int k = 0; k <= N; ++k)
                x[k] = LoadV<Float16>(in + i0 + j0 + k * L);
            const int32_t run = std::min(L, count - j0);
            auto tap = [&]<int R>(std::integral_constant<int, R>) __attribute__((always_inline))
            {
                if (R >= run)
                    return;
                const Float16 t = Splat<Float16>(taps[j0 + R]);
#pragma GCC unroll 16
                for (int k = 0; k < N; ++k)
                    a[k] += t * Across<R>(x[k], x[k + 1]);
            };
            [&]<int... R>(std::integer_sequence<int, R...>) __attribute__((always_inline))
            {
                (tap(std::integral_constant<int, R>{}), ...);
            }
            (std::make_integer_sequence<int, L>{});
        }
#pragma GCC unroll 16
        for (int k = 0; k < N; ++k)
            StoreV(out + i0 + k * L, a[k]);
    }
    Sweep<Float8, 1>(out + i0, taps, count, w - i0,
                     [in, i0](int32_t j, int64_t i) { return in + i0 + i + j; });
}

// out[i] = sum over j = 0..count-1 of taps[j] * in[i + j], in that order.
template <class V, int N>
[[gnu::always_inline]] inline void FilterRowBody(const float* __restrict in, float* __restrict out, int64_t w,
                                                 const float* taps, int32_t count)
{
    if constexpr (sizeof(V) == 64)
        FilterRowAcross<N>(in, out, w, taps, count);
    else
        Sweep<V, N>(out, taps, count, w, [in](int32_t j, int64_t i0) { return in + i0 + j; });
}

template <class Dst>
[[gnu::always_inline]] inline Dst ToSample(float a)
{
    int32_t q = static_cast<int32_t>(a);  // toward zero
    if constexpr (sizeof(Dst) == 1) {
        q >>= 8;
        return static_cast<Dst>(std::clamp(q, 0, 255));
    }
    return static_cast<Dst>(std::clamp(q, 0, 65535));
}

// The same for every lane of a: truncation toward zero, the shift and the
// bounds, then the narrowing, stored at out.
template <class Dst, class V>
[[gnu::always_inline]] inline void StoreSamples(Dst* out, V a)
{
    constexpr int L = sizeof(V) / sizeof(float);
    typedef int32_t Ints __attribute__((vector_size(sizeof(V))));
    typedef Dst Narrow __attribute__((vector_size(L * sizeof(Dst))));
    Ints q = __builtin_convertvector(a, Ints);
    if constexpr (sizeof(Dst) == 1)
        q >>= 8;
    constexpr int32_t kTop = sizeof(Dst) == 1 ? 255 : 65535;
    q = q < 0 ? Ints{} : q;
    q = q > kTop ? Ints{} + kTop : q;
    if constexpr (sizeof(V) == 64) {
        const Narrow d = __builtin_convertvector(q, Narrow);
        std::memcpy(out, &d, sizeof d);
    } else {
        // Narrower units have no narrowing conversion of the whole vector;
        // the low bytes of each lane, picked by a shuffle, are the same.
        typedef Dst Parts __attribute__((vector_size(sizeof(V))));
        constexpr int kParts = sizeof(V) / sizeof(Dst);
#if defined(__clang__)
        const Parts d = PickLanes<int(sizeof(float) / sizeof(Dst)), L>(reinterpret_cast<Parts>(q),
                                                                        std::make_integer_sequence<int, kParts>{});
#else
        typedef std::conditional_t<sizeof(Dst) == 1, int8_t, int16_t> Index;
        typedef Index Picks __attribute__((vector_size(sizeof(V))));
        constexpr Picks kLow = []<int... I>(std::integer_sequence<int, I...>) {
            return Picks{static_cast<Index>(I < L ? I * int(sizeof(float) / sizeof(Dst)) : 0)...};
        }(std::make_integer_sequence<int, kParts>{});
        const Parts d = __builtin_shuffle(reinterpret_cast<Parts>(q), kLow);
#endif
        std::memcpy(out, &d, L * sizeof(Dst));
    }
}

// N output rows at once down the columns: out[q * stride + i] = sum over
// j = 0..count-1 of taps[j] * at(q + j)[i], for the M vectors of lanes i from
// 0. Each source row is loaded once for the N rows it feeds; every output
// still adds its taps in order from j = 0, since q + j rises with j.
template <class V, int M, int N, class Dst, class At>
[[gnu::always_inline]] inline void ColumnBlock(Dst* out, int64_t stride, const float* taps, int32_t count, At at)
{
    constexpr int L = sizeof(V) / sizeof(float);
    V a[N][M];
#pragma GCC unroll 16
    for (int q = 0; q < N; ++q)
#pragma GCC unroll 16
        for (int k = 0; k < M; ++k)
            a[q][k] = V{};
    // Source row m feeds output q with tap m - q, where that is a tap.
    auto feed = [&](int32_t m, bool edge) __attribute__((always_inline))
    {
        const float* p = at(m);
        V x[M];
#pragma GCC unroll 16
        for (int k = 0; k < M; ++k)
            x[k] = LoadV<V>(p + k * L);
#pragma GCC unroll 16
        for (int q = 0; q < N; ++q) {
            if (edge && (m - q < 0 || m - q >= count))
                continue;
            const V t = Splat<V>(taps[m - q]);
#pragma GCC unroll 16
            for (int k = 0; k < M; ++k)
                a[q][k] += t * x[k];
        }
    };
    const int32_t steps = count + N - 1;
    int32_t m = 0;
    for (; m < N - 1; ++m)
        feed(m, true);
    for (; m < count; ++m)
        feed(m, false);
    for (; m < steps; ++m)
        feed(m, true);
#pragma GCC unroll 16
    for (int q = 0; q < N; ++q)
#pragma GCC unroll 16
        for (int k = 0; k < M; ++k)
            StoreSamples(out + q * stride + k * L, a[q][k]);
}

// ColumnBlock over n lanes: wide blocks, then eight lanes, then one.
template <class V, int M, int N, class Dst>
[[gnu::always_inline]] inline void ColumnSweep(Dst* out, int64_t stride, const float* const* rows, int64_t offset,
                                               const float* taps, int32_t count, int64_t n)
{
    constexpr int64_t kWide = M * int64_t{sizeof(V) / sizeof(float)};
    int64_t i0 = 0;
    for (; i0 + kWide <= n; i0 += kWide)
        ColumnBlock<V, M, N>(out + i0, stride, taps, count, [&](int32_t m) { return rows[m] + offset + i0; });
    for (; i0 + 8 <= n; i0 += 8)
        ColumnBlock<Float8, 1, N>(out + i0, stride, taps, count, [&](int32_t m) { return rows[m] + offset + i0; });
    for (; i0 < n; ++i0)
        for (int q = 0; q < N; ++q) {
            float acc = 0;
            for (int32_t j = 0; j < count; ++j)
                acc += taps[j] * rows[q + j][offset + i0];
            out[q * stride + i0] = ToSample<Dst>(acc);
        }
}

// For output rows q = 0..outRows-1: a[q * stride + i] = the sample of the
// sum over j = 0..count-1 of taps[j] * rows[q + j][offset + i], in that order.
template <class V, int M, int N, class Dst>
[[gnu::always_inline]] inline void AccumulateRowsBody(Dst* a, int64_t stride, int64_t outRows,
                                                      const float* const* rows, int64_t offset, const float* taps,
                                                      int32_t count, int64_t n)
{
    int64_t q0 = 0;
    for (; q0 + N <= outRows; q0 += N)
        ColumnSweep<V, M, N>(a + q0 * stride, stride, rows + q0, offset, taps, count, n);
    for (; q0 < outRows; ++q0)
        ColumnSweep<V, M, 1>(a + q0 * stride, stride, rows + q0, offset, taps, count, n);
}

// Samples to floats times scale (exact: at most 16 bits times a power of two).
template <class Src>
[[gnu::always_inline]] inline void ToFloatsBody(const Src* __restrict in, float* __restrict out, int64_t n,
                                                 float scale)
{
    for (int64_t i = 0; i < n; ++i)
        out[i] = static_cast<float>(in[i]) * scale;
}

// One set of loops per vector form.
struct Kernels {
    void (*filterRow)(const float*, float*, int64_t, const float*, int32_t);
    // Down the columns, each sum stored as its output sample.
    void (*samples8)(uint8_t*, int64_t, int64_t, const float* const*, int64_t, const float*, int32_t, int64_t);
    void (*samples16)(uint16_t*, int64_t, int64_t, const float* const*, int64_t, const float*, int32_t, int64_t);
    void (*floats8)(const uint8_t*, float*, int64_t, float);
    void (*floats16)(const uint16_t*, float*, int64_t, float);
};

#define FX_GAUSSIAN_KERNELS(Name, Attributes, V, N, M, R)                                                                \
    Attributes void Name##FilterRow(const float* in, float* out, int64_t w, const float* taps, int32_t count)        \
    {                                                                                                                \
        FilterRowBody<V, N>(in, out, w, taps, count);                                                                \
    }                                                                                                                \
    Attributes void Name##Floats8(const uint8_t* in, float* out, int64_t n, float scale)                             \
    {                                                                                                                \
        ToFloatsBody(in, out, n, scale);                                                                             \
    }                                                                                                                \
    Attributes void Name##Floats16(const uint16_t* in, float* out, int64_t n, float scale)                           \
    {                                                                                                                \
        ToFloatsBody(in, out, n, scale);                                                                             \
    }                                                                                                                \
    Attributes void Name##Samples8(uint8_t* a, int64_t stride, int64_t outRows, const float* const* rows,            \
                                   int64_t offset, const float* taps, int32_t count, int64_t n)                      \
    {                                                                                                                \
        AccumulateRowsBody<V, M, R>(a, stride, outRows, rows, offset, taps, count, n);                               \
    }                                                                                                                \
    Attributes void Name##Samples16(uint16_t* a, int64_t stride, int64_t outRows, const float* const* rows,          \
                                    int64_t offset, const float* taps, int32_t count, int64_t n)                     \
    {                                                                                                                \
        AccumulateRowsBody<V, M, R>(a, stride, outRows, rows, offset, taps, count, n);                               \
    }                                                                                                                \
    constexpr Kernels k##Name{Name##FilterRow, Name##Samples8, Name##Samples16, Name##Floats8, Name##Floats16};

// Per width: N accumulators along rows; M vectors by R rows down columns.
// Enough of them that the adds' latency stays hidden, few enough that they
// stay in registers.
FX_GAUSSIAN_KERNELS(Plain, , Float8, 4, 2, 2)
#if FX_GAUSSIAN_WIDE
FX_GAUSSIAN_KERNELS(Avx2, __attribute__((target("avx2"))), Float8, 8, 2, 4)
FX_GAUSSIAN_KERNELS(Avx512, __attribute__((target("avx512f"))), Float16, 8, 4, 4)
#endif
#undef FX_GAUSSIAN_KERNELS

bool Supported(fxsuite::GaussianVectorForm form)
{
    switch (form) {
    case fxsuite::GaussianVectorForm::kPlain: return true;
#if FX_GAUSSIAN_WIDE
    case fxsuite::GaussianVectorForm::kAvx2: __builtin_cpu_init(); return __builtin_cpu_supports("avx2");
    case fxsuite::GaussianVectorForm::kAvx512: __builtin_cpu_init(); return __builtin_cpu_supports("avx512f");
#endif
    default: return false;
    }
}

const Kernels& KernelsOf(fxsuite::GaussianVectorForm form)
{
    switch (form) {
#if FX_GAUSSIAN_WIDE
    case fxsuite::GaussianVectorForm::kAvx2: return kAvx2;
    case fxsuite::GaussianVectorForm::kAvx512: return kAvx512;
#endif
    default: return kPlain;
    }
}

fxsuite::GaussianVectorForm WidestSupported()
{
    for (auto form : {fxsuite::GaussianVectorForm::kAvx512, fxsuite::GaussianVectorForm::kAvx2})
        if (Supported(form))
            return form;
    return fxsuite::GaussianVectorForm::kPlain;
}

std::atomic<fxsuite::GaussianVectorForm>& CurrentForm()
{
    static std::atomic<fxsuite::GaussianVectorForm> form{WidestSupported()};
    return form;
}

void FloatsOf(const Kernels& k, const uint8_t* in, float* out, int64_t n, float scale) { k.floats8(in, out, n, scale); }
void FloatsOf(const Kernels& k, const uint16_t* in, float* out, int64_t n, float scale)
{
    k.floats16(in, out, n, scale);
}
template <class... A>
void SamplesOf(const Kernels& k, uint8_t* out, A... a)
{
    k.samples8(out, a...);
}
template <class... A>
void SamplesOf(const Kernels& k, uint16_t* out, A... a)
{
    k.samples16(out, a...);
}

// The ring and a group of output rows, kept per thread from call to call: fresh
// memory costs a page fault per 4 KiB, which at small sigmas is a fair part
// of the blur itself. A block larger than kKeepFloats goes back at the end
// of the call.
class Scratch {
public:
    explicit Scratch(size_t n)
    {
        if (n > Held().size)
            Held() = {MakeScratch<float>(n), n};
    }
    ~Scratch()
    {
        if (Held().size > kKeepFloats)
            Held() = {};
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    float* get() const { return Held().block.get(); }

private:
    static constexpr size_t kKeepFloats = size_t{8} << 20;
    struct Block {
        std::unique_ptr<float[]> block;
        size_t size = 0;
    };
    static Block& Held()
    {
        thread_local Block held;
        return held;
    }
};

template <class Path, int Planes, class Src, class Dst>
int32_t Run(const BlurRequest& q, const float* tap, int32_t c)
{
    IPMImage* const S = q.source;
    IPMImage* const D = q.destination;
    const IPMRect R = *q.rect;
    // 8->8 carries 8 fraction bits; 8->16 works at 16-bit scale.
    constexpr float kScale = sizeof(Src) == 1 ? 256.0f : 1.0f;
    const Kernels& kernels = KernelsOf(CurrentForm().load(std::memory_order_relaxed));

    const int64_t w = R.w;
    const int64_t lanes = Planes * w;
    const int64_t rowLength = w + 2 * int64_t{c};
    const int64_t first = std::max<int64_t>(0, int64_t{R.y} - c);
    const int64_t end = std::min<int64_t>(S->height, int64_t{R.y} + R.h + c);
    const int64_t rows = end - first;

    auto fullTaps = MakeScratch<float>(static_cast<size_t>(2 * c + 1));
    for (int32_t j = -c; j <= c; ++j)
        fullTaps[j + c] = tap[std::abs(j)];

    // Row-filtered rows live in a ring just deep enough for one group of
    // output rows; rows are filtered as the groups move down, in order.
    const int64_t ringRows = std::min<int64_t>(rows, 2 * int64_t{c} + kGroup);
    Scratch scratch(static_cast<size_t>((ringRows + kGroup) * lanes));
    float* const ring = scratch.get();
    // A group's output samples, in room that holds as many floats.
    Dst* const outRows = reinterpret_cast<Dst*>(ring + ringRows * lanes);
    // Whole vectors past the row may be loaded (not used): a vector's worth
    // of padding, and 64-byte alignment so that loads do not split lines.
    auto inBlock = MakeScratch<float>(static_cast<size_t>(rowLength + 32));
    float* const in = inBlock.get() + (-reinterpret_cast<uintptr_t>(inBlock.get()) / sizeof(float) & 15);
    std::fill_n(in + rowLength, 16, 0.0f);
    auto samples = MakeScratch<Src>(static_cast<size_t>(Planes * rowLength));
    Src* out[Planes];
    for (int k = 0; k < Planes; ++k)
        out[k] = samples.get() + k * rowLength;
    const IPMRect region{static_cast<int32_t>(R.x - c), static_cast<int32_t>(R.y - c), static_cast<int32_t>(rowLength),
                         static_cast<int32_t>(int64_t{R.h} + 2 * c)};
    RegionReader<Path, Planes> reader(S, &region);
    int64_t next = first;
    auto filterRowsThrough = [&](int64_t last) {
        for (; next <= last; ++next) {
            reader.BeginRow(region.x, static_cast<int32_t>(next));
            reader.Read(out, Planes, static_cast<int>(rowLength));
            float* dst = ring + ((next - first) % ringRows) * lanes;
            for (int k = 0; k < Planes; ++k) {
                FloatsOf(kernels, out[k], in, rowLength, kScale);
                kernels.filterRow(in, dst + k * w, w, fullTaps.get(), 2 * c + 1);
            }
        }
    };
    // A destination row is written only after every source row up to c rows
    // below it has been read, so a blur in place reads unchanged samples.

    BasicRowWriter<Planes, Dst, Path> writer(D, &R);

    const int64_t taps = 2 * int64_t{c} + 1;
    auto rowPointers = MakeScratch<const float*>(static_cast<size_t>(kGroup - 1 + taps));
    const Dst* planes[Planes];
    for (int64_t v0 = R.y; v0 < int64_t{R.y} + R.h; v0 += kGroup) {
        const int64_t g = std::min(kGroup, int64_t{R.y} + R.h - v0);
        filterRowsThrough(std::min(end - 1, v0 + g - 1 + c));
        // Strip by strip, so the rows a group needs stay in cache; output
        // row gi takes source rows gi .. gi + 2c of this list, each output
        // adding its taps in order from -c to c.
        for (int64_t m = 0; m < g - 1 + taps; ++m) {
            const int64_t src = std::clamp<int64_t>(v0 + m - c, first, end - 1) - first;
            rowPointers[m] = ring + (src % ringRows) * lanes;
        }
        for (int64_t s0 = 0; s0 < lanes; s0 += kStrip) {
            const int64_t n = std::min(kStrip, lanes - s0);
            SamplesOf(kernels, outRows + s0, lanes, g, rowPointers.get(), s0, fullTaps.get(),
                      static_cast<int32_t>(taps), n);
        }
        for (int64_t gi = 0; gi < g; ++gi) {
            for (int k = 0; k < Planes; ++k)
                planes[k] = outRows + gi * lanes + k * w;
            writer.Seek(R.x, static_cast<int32_t>(v0 + gi));
            writer.PutRow(planes, static_cast<int>(w));
        }
    }
    return writer.Finish();
}

}  // namespace

int32_t GaussianTaps(double sigma, float taps[kMaxGaussianReach + 1])
{
    taps[0] = 1.0f;
    if (!(sigma != 0) || std::isnan(sigma))
        return 0;
    const double d = 1.0 / std::fabs(sigma);
    double sum = 0;
    int32_t c = 0;
    for (int32_t i = 0; i <= kMaxGaussianReach; ++i) {
        const double x = i * d;
        const double g = std::exp(-0.5 * (x * x));
        if (g <= 1.0 / 256.0)
            break;
        taps[i] = static_cast<float>(g);
        sum += i == 0 ? g : 2 * g;
        c = i;
    }
    const double inverse = 1.0 / sum;
    for (int32_t i = 0; i <= c; ++i)
        taps[i] = static_cast<float>(static_cast<double>(taps[i]) * inverse);
    return c;
}

int32_t SeparableGaussianBlur(int32_t kind, BlurSampleForm form, const BlurRequest& q)
{
    const bool single = q.source->type == kIPMImageSingle;
    float taps[kMaxGaussianReach + 1];
    const int32_t c = GaussianTaps(q.size, taps);
    if (c == 0)
        return CopyImageRegion(q.source, q.destination, q.rect, single ? kPlane0 : kAllPlanes);
    return WithStoreForm(kind, [&](auto path) {
        using Path = decltype(path);
        auto run = [&](auto planes) {
            constexpr int P = decltype(planes)::value;
            switch (form) {
            case BlurSampleForm::k8to8: return Run<Path, P, uint8_t, uint8_t>(q, taps, c);
            case BlurSampleForm::k8to16: return Run<Path, P, uint8_t, uint16_t>(q, taps, c);
            default: return Run<Path, P, uint16_t, uint16_t>(q, taps, c);
            }
        };
        return single ? run(std::integral_constant<int, 1>{}) : run(std::integral_constant<int, 3>{});
    });
}

bool UseGaussianVectorForm(GaussianVectorForm form)
{
    if (!Supported(form))
        return false;
    CurrentForm().store(form, std::memory_order_relaxed);
    return true;
}

GaussianVectorForm WidestGaussianVectorForm() { return WidestSupported(); }

}  // namespace fxsuite
