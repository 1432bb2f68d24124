#include "SeparableGaussianBlur.h"

#include <algorithm>
#include <sys/mman.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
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
// The column stage takes each tap as a row of kSpread copies, loaded as a
// whole vector: no shuffle per tap.
constexpr int64_t kSpread = 16;
// The most ring the column stage reads from the core's own 2 MiB cache: the
// rest is left to the samples going in and out.
constexpr int64_t kRingBytes = int64_t{3} << 19;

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
// one tap never wait for those of the tap before. Each sum starts as its
// first product: adding it to zero gives the same value (no product is -0,
// and a -0 would still give sample 0), at one addition less.
template <class V, int N, class At>
[[gnu::always_inline]] inline void Block(float* out, const float* taps, int32_t count, At at)
{
    constexpr int L = sizeof(V) / sizeof(float);
    V a[N];
    {
        const float* p = at(0);
        const V t = Splat<V>(taps[0]);
#pragma GCC unroll 16
        for (int k = 0; k < N; ++k)
            a[k] = t * LoadV<V>(p + k * L);
    }
    for (int32_t j = 1; j < count; ++j) {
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
    if constexpr (sizeof(V) > 32) {
        // What is left in sixteen-lane blocks, two at a time where there
        // are two: one accumulator would wait on each add.
        constexpr int64_t L = sizeof(V) / sizeof(float);
        for (; i0 + 2 * L <= n; i0 += 2 * L)
            Block<V, 2>(out + i0, taps, count, [&](int32_t j) { return at(j, i0); });
        if (i0 + L <= n) {
            Block<V, 1>(out + i0, taps, count, [&](int32_t j) { return at(j, i0); });
            i0 += L;
        }
    }
    for (; i0 + 8 <= n; i0 += 8)
        Block<Float8, 1>(out + i0, taps, count, [&](int32_t j) { return at(j, i0); });
    for (; i0 < n; ++i0) {
        float acc = taps[0] * at(0, i0)[0];
        for (int32_t j = 1; j < count; ++j)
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

// Sixteen samples as floats (exact: at most 16 bits). GCC takes the vector
// conversion from bytes apart lane by lane, so there the widening is written
// out; only the sixteen-lane form, compiled for the unit that has the
// instruction, uses it.
typedef int32_t Ints16 __attribute__((vector_size(64)));
typedef uint8_t Bytes16 __attribute__((vector_size(16)));
template <class Samples>
[[gnu::always_inline]] inline Float16 Widened(const Samples& v)
{
#if defined(__clang__)
    return __builtin_convertvector(__builtin_convertvector(v, Ints16), Float16);
#else
    Ints16 wide;
    if constexpr (sizeof(Samples) == 16)
        asm("vpmovzxbd %1, %0" : "=v"(wide) : "vm"(v));
    else
        asm("vpmovzxwd %1, %0" : "=v"(wide) : "vm"(v));
    return __builtin_convertvector(wide, Float16);
#endif
}
template <class Src>
[[gnu::always_inline]] inline Float16 FloatsAt(const Src* p)
{
    typedef Src Samples __attribute__((vector_size(16 * sizeof(Src))));
    Samples v;
    std::memcpy(&v, p, sizeof v);
    return Widened(v);
}

// FilterRowBody for sixteen-lane vectors, straight from the samples: a run
// of sixteen taps takes its sources from N + 1 whole vectors, each tap's
// from two of them, in place of a load across two cache lines per tap. The
// values, and so the sums, are those of the loads. in must hold 16 readable
// samples past the last that a tap reaches; the last part of the row goes
// through floats, w + count - 1 of them.
template <int N, class Src>
[[gnu::always_inline]] inline void FilterRowAcross(const Src* __restrict in, float* __restrict floats,
                                                   float* __restrict out, int64_t w, const float* taps, int32_t count)
{
    constexpr int L = 16;
    constexpr int64_t kWide = N * L;
    int64_t i0 = 0;
    for (; i0 + kWide <= w; i0 += kWide) {
        Float16 a[N] = {};  // each set by the first tap
        for (int32_t j0 = 0; j0 < count; j0 += L) {
            Float16 x[N + 1];
#pragma GCC unroll 17
            for (int k = 0; k <= N; ++k)
                x[k] = FloatsAt(in + i0 + j0 + k * L);
            const int32_t run = std::min(L, count - j0);
            auto tap = [&]<int R>(std::integral_constant<int, R>) __attribute__((always_inline))
            {
                if (R >= run)
                    return;
                if (R == 0 && j0 == 0) {
                    // Each sum starts as its first product (see Block).
                    const Float16 t = Splat<Float16>(taps[0]);
#pragma GCC unroll 16
                    for (int k = 0; k < N; ++k)
                        a[k] = t * x[k];
                    return;
                }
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
    const int64_t rest = w + count - 1 - i0;
    for (int64_t i = 0; i < rest; ++i)
        floats[i] = static_cast<float>(in[i0 + i]);
    Sweep<Float8, 1>(out + i0, taps, count, w - i0, [floats](int32_t j, int64_t i) { return floats + i + j; });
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
        // The formatter would part this template lambda from its call.
        // clang-format off
        constexpr Picks kLow = []<int... I>(std::integer_sequence<int, I...>) {
            return Picks{static_cast<Index>(I < L ? I * int(sizeof(float) / sizeof(Dst)) : 0)...};
        }(std::make_integer_sequence<int, kParts>{});
        // clang-format on
        const Parts d = __builtin_shuffle(reinterpret_cast<Parts>(q), kLow);
#endif
        std::memcpy(out, &d, L * sizeof(Dst));
    }
}

// N output rows at once down the columns: out[q * stride + i] = sum over
// j = 0..count-1 of taps[j] * at(q + j)[i], for the M vectors of lanes i from
// 0. Each source row is loaded once for the N rows it feeds; every output
// still adds its taps in order from j = 0, since q + j rises with j, and
// starts as its first product (see Block).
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
            const V t = LoadV<V>(taps + (m - q) * kSpread);
            if (edge && m == q) {
#pragma GCC unroll 16
                for (int k = 0; k < M; ++k)
                    a[q][k] = t * x[k];
                continue;
            }
#pragma GCC unroll 16
            for (int k = 0; k < M; ++k)
                a[q][k] += t * x[k];
        }
    };
    // Output q starts at source row q, so rows before N are edge rows.
    const int32_t steps = count + N - 1;
    int32_t m = 0;
    for (; m < N; ++m)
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
            float acc = taps[0] * rows[q][offset + i0];
            for (int32_t j = 1; j < count; ++j)
                acc += taps[j * kSpread] * rows[q + j][offset + i0];
            out[q * stride + i0] = ToSample<Dst>(acc);
        }
}

// For output rows q = 0..outRows-1: a[q * stride + i] = the sample of the
// sum over j = 0..count-1 of taps[j] * rows[q + j][offset + i], in that order.
template <class V, int M, int N, class Dst>
[[gnu::always_inline]] inline void AccumulateRowsBody(Dst* a, int64_t stride, int64_t outRows, const float* const* rows,
                                                      int64_t offset, const float* taps, int32_t count, int64_t n)
{
    int64_t q0 = 0;
    for (; q0 + N <= outRows; q0 += N)
        ColumnSweep<V, M, N>(a + q0 * stride, stride, rows + q0, offset, taps, count, n);
    for (; q0 < outRows; ++q0)
        ColumnSweep<V, M, 1>(a + q0 * stride, stride, rows + q0, offset, taps, count, n);
}

// out[i] = sum over j = 0..count-1 of taps[j] * in[i + j], in that order,
// for i = 0..w-1, with floats as room for w + count - 1 floats. The samples
// are taken as they are: a scale for them (a power of two) is in the taps,
// which gives the same products.
template <class V, int N, class Src>
[[gnu::always_inline]] inline void FilterRowBody(const Src* __restrict in, float* __restrict floats,
                                                 float* __restrict out, int64_t w, const float* taps, int32_t count)
{
    if constexpr (sizeof(V) == 64) {
        FilterRowAcross<N>(in, floats, out, w, taps, count);
    } else {
        for (int64_t i = 0; i < w + count - 1; ++i)
            floats[i] = static_cast<float>(in[i]);
        Sweep<V, N>(out, taps, count, w, [floats](int32_t j, int64_t i0) { return floats + i0 + j; });
    }
}

// Interleaves bytes of a and b within each 128-bit lane: the low eight of
// each lane's pair (punpcklbw), or the high eight.
template <bool High, class B, int... E>
[[gnu::always_inline]] inline B InterleaveLanes(B a, B b, std::integer_sequence<int, E...>)
{
    constexpr int kSize = sizeof(B);
    return __builtin_shufflevector(a, b, ((E % 2 ? kSize : 0) + E / 16 * 16 + E % 16 / 2 + (High ? 8 : 0))...);
}

// Sixteen rows of sixteen bytes per 128-bit lane, transposed in registers:
// a[t] byte l of a lane becomes what a[l] byte t of that lane was. Each of
// four rounds interleaves row k with row k + 8, which turns the index bits
// (row, column) one place, so four rounds swap them.
template <class B>
[[gnu::always_inline]] inline void TransposeBytes(B (&a)[16])
{
    constexpr auto kLanes = std::make_integer_sequence<int, int(sizeof(B))>{};
    for (int round = 0; round < 4; ++round) {
        B b[16];
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k) {
            b[2 * k] = InterleaveLanes<false>(a[k], a[k + 8], kLanes);
            b[2 * k + 1] = InterleaveLanes<true>(a[k], a[k + 8], kLanes);
        }
#pragma GCC unroll 16
        for (int k = 0; k < 16; ++k)
            a[k] = b[k];
    }
}

typedef uint8_t Bytes64 __attribute__((vector_size(64)));

// Kernels of up to this many taps take each product once (SharedSweep,
// SharedColumns): their sums under way, the taps and a product then fit in
// the 32 registers.
constexpr int32_t kMostSharedTaps = 19;

// f(std::integral_constant<int, C>{}) for the count C of a kernel that
// takes each product once (odd, 3 to kMostSharedTaps); false, and f not
// called, for other counts.
template <class F>
[[gnu::always_inline]] inline bool WithShortKernel(int32_t count, F&& f)
{
    return [&]<int... K>(std::integer_sequence<int, K...>) __attribute__((always_inline))
    {
        return ((count == 2 * K + 3 && (f(std::integral_constant<int, 2 * K + 3>{}), true)) || ...);
    }
    (std::make_integer_sequence<int, (kMostSharedTaps - 1) / 2>{});
}

// One input x of a stream through a short symmetric kernel of C taps,
// taps[j] == taps[C - 1 - j] (t holds taps 0 .. C / 2), into the C sums
// under way, sum k in a[k mod C]: input R (mod C) starts sum R and
// completes sum R + 1. A tap's product with an input is the same value in
// both sums it enters, so it is taken once. Inputs come in order and each
// sum adds its terms as they come, so it still adds them from tap 0 up,
// starting as its first product (see Block).
template <int C, int R>
[[gnu::always_inline]] inline void FeedShared(Float16 (&a)[C], const Float16 (&t)[C / 2 + 1], Float16 x)
{
    auto feed = [&]<int T>(std::integral_constant<int, T>) __attribute__((always_inline))
    {
        const Float16 p = t[T] * x;
        if constexpr (T == 0)
            a[R % C] = p;
        else
            a[(R - T + C) % C] += p;
        if constexpr (T != C - 1 - T)
            a[(R + T + 1) % C] += p;  // the sum that started C - 1 - T inputs back
    };
    [&]<int... T>(std::integer_sequence<int, T...>) __attribute__((always_inline))
    {
        (feed(std::integral_constant<int, T>{}), ...);
    }
    (std::make_integer_sequence<int, C / 2 + 1>{});
}

// Sixteen-lane sums over positions of a short symmetric kernel of C taps
// (FeedShared): out position i (of s) = the sum over j of taps[j] * in
// position i + j. The C sums under way stay in registers; slots of sums
// before the first or past the last gather terms that are never stored.
template <int C>
[[gnu::always_inline]] inline void SharedSweep(float* __restrict out, const float* taps, const float* __restrict in,
                                               int64_t s)
{
    Float16 t[C / 2 + 1];
#pragma GCC unroll 16
    for (int j = 0; j <= C / 2; ++j)
        t[j] = Splat<Float16>(taps[j]);
    Float16 a[C] = {};
    const int64_t inputs = s + C - 1;
    for (int64_t k0 = 0; k0 < inputs; k0 += C) {
        // Input k = k0 + R, with k0 a multiple of C: the slots it feeds are
        // known here.
        auto step = [&]<int R>(std::integral_constant<int, R>) __attribute__((always_inline))
        {
            const int64_t k = k0 + R;
            if (k >= inputs)
                return;
            FeedShared<C, R>(a, t, LoadV<Float16>(in + 16 * k));
            if (const int64_t done = k - (C - 1); done >= 0 && done < s)
                StoreV(out + 16 * done, a[(R + 1) % C]);
        };
        [&]<int... R>(std::integer_sequence<int, R...>) __attribute__((always_inline))
        {
            (step(std::integral_constant<int, R>{}), ...);
        }
        (std::make_integer_sequence<int, C>{});
    }
}

// SharedSweep's scheme down the columns, a group of G rows at a time, for
// the n lanes (a multiple of 16) from offset: the C - 1 sums under way
// between groups are kept in state (row d - 1 the sum that started d inputs
// before this group's first; stride lanes). Inputs are rows[0..g-1]; the
// sum that input r completes is stored as out row r (stride lanes) where
// lo <= r < hi. taps hold taps[j] at j * kSpread. When g < G the state
// is left unfit for another group.
template <int C, int G, class Dst>
[[gnu::always_inline]] inline void SharedColumns(Dst* out, float* state, int64_t lanes, const float* const* rows,
                                                 int64_t offset, const float* taps, int32_t g, int32_t lo, int32_t hi,
                                                 int64_t n)
{
    Float16 t[C / 2 + 1];
#pragma GCC unroll 16
    for (int j = 0; j <= C / 2; ++j)
        t[j] = Splat<Float16>(taps[j * kSpread]);
    for (int64_t i0 = 0; i0 < n; i0 += 16) {
        // Sum k of the group (k < 0 for those under way) in a[k mod C].
        Float16 a[C];
        a[0] = Float16{};  // set by input 0; a short last group may skip it
#pragma GCC unroll 32
        for (int d = 1; d < C; ++d)
            a[C - d] = LoadV<Float16>(state + (d - 1) * lanes + offset + i0);
        auto step = [&]<int R>(std::integral_constant<int, R>) __attribute__((always_inline))
        {
            if (R >= g)
                return;
            FeedShared<C, R>(a, t, LoadV<Float16>(rows[R] + offset + i0));
            if (R >= lo && R < hi)
                StoreSamples(out + R * lanes + offset + i0, a[(R + 1) % C]);
        };
        [&]<int... R>(std::integer_sequence<int, R...>) __attribute__((always_inline))
        {
            (step(std::integral_constant<int, R>{}), ...);
        }
        (std::make_integer_sequence<int, G>{});
#pragma GCC unroll 32
        for (int d = 1; d < C; ++d)
            StoreV(state + (d - 1) * lanes + offset + i0, a[((G - d) % C + C) % C]);
    }
}

// The sixteen bytes of lane U of a as floats, by one byte permute that
// puts each in the low byte of a zero lane (a zero extension of a lane
// above the lowest would take a shuffle first).
template <int U, int... P>
[[gnu::always_inline]] inline Float16 LaneWidened(Bytes64 a, std::integer_sequence<int, P...>)
{
    const Bytes64 wide = __builtin_shufflevector(a, Bytes64{}, (P % 4 ? 64 : 16 * U + P / 4)...);
    return __builtin_convertvector(reinterpret_cast<Ints16>(wide), Float16);
}
template <int U>
[[gnu::always_inline]] inline Float16 LaneWidened(Bytes64 a)
{
    return LaneWidened<U>(a, std::make_integer_sequence<int, 64>{});
}

// The row filter for 8-bit samples in sixteen-lane vectors, with the row
// cut into sixteen segments of s = ceil(w / 16) outputs, one per lane:
// out[16 t + l] is output l * s + t. A tap's inputs are then the next whole
// vector, so no vector is shuffled per tap; the samples are transposed
// once into that order (floats, 16 per position: (s + count - 1) rounded
// up to 16 of them), and the column stage, which works lane by lane, takes
// the rows so. taps are symmetric, taps[j] == taps[count - 1 - j]. in
// must hold 32 readable samples past the row. Wide: 64 positions at a time
// in 64-byte registers (a form with AVX-512's byte instructions), each lane
// a block of sixteen.
template <int N, bool Wide>
[[gnu::always_inline]] inline void FilterSegments(const uint8_t* __restrict in, float* __restrict floats,
                                                  float* __restrict out, int64_t w, const float* taps, int32_t count)
{
    const int64_t s = (w + 15) / 16;
    const int64_t positions = s + count - 1;
    int64_t t0 = 0;
    if constexpr (Wide)
        for (; t0 + 64 <= positions; t0 += 64) {
            Bytes64 a[16];
#pragma GCC unroll 16
            for (int l = 0; l < 16; ++l)
                std::memcpy(&a[l], in + l * s + t0, 64);
            TransposeBytes(a);
            // Lane u of a[t] is position t0 + 16 u + t.
            auto widen = [&]<int U>(std::integral_constant<int, U>) __attribute__((always_inline))
            {
#pragma GCC unroll 16
                for (int t = 0; t < 16; ++t)
                    StoreV(floats + 16 * (t0 + 16 * U + t), LaneWidened<U>(a[t]));
            };
            widen(std::integral_constant<int, 0>{});
            widen(std::integral_constant<int, 1>{});
            widen(std::integral_constant<int, 2>{});
            widen(std::integral_constant<int, 3>{});
        }
    for (; t0 < positions; t0 += 16) {
        Bytes16 a[16];
#pragma GCC unroll 16
        for (int l = 0; l < 16; ++l)
            std::memcpy(&a[l], in + l * s + t0, 16);
        TransposeBytes(a);
#pragma GCC unroll 16
        for (int t = 0; t < 16; ++t)
            StoreV(floats + 16 * (t0 + t), Widened(a[t]));
    }
    auto shared = [&]<int C>(std::integral_constant<int, C>) __attribute__((always_inline))
    {
        SharedSweep<C>(out, taps, floats, s);
    };
    if (!WithShortKernel(count, shared))
        Sweep<Float16, N>(out, taps, count, 16 * s,
                          [floats](int32_t j, int64_t i0) { return floats + i0 + 16 * int64_t{j}; });
}

// Byte p of the result is byte 16 (p % 4) + p / 4 of a: after the lane
// transpose of Unsegment, the 64 positions of a segment in order.
template <int... P>
[[gnu::always_inline]] inline Bytes64 InPositionOrder(Bytes64 a, std::integer_sequence<int, P...>)
{
    return __builtin_shufflevector(a, a, (16 * (P % 4) + P / 4)...);
}

// Back from segments to a row: row[l * s + t] = seg[16 t + l] for the
// w samples of a row of 16 s; row must have room for 16 s + 16 samples
// and seg 256 readable bytes past its 16 s. Blocks go from the last, so
// that a block's stores past the end of its segment are overwritten by the
// block that owns them. Wide (with a byte permute across lanes): whole
// blocks of 64 positions within the segments, after the blocks of sixteen
// at their ends.
template <bool Wide>
[[gnu::always_inline]] inline void Unsegment(const uint8_t* __restrict seg, uint8_t* __restrict row, int64_t w)
{
    const int64_t s = (w + 15) / 16;
    const int64_t whole = Wide ? s / 64 * 64 : 0;
    for (int64_t t0 = (s - 1) / 16 * 16; t0 >= whole; t0 -= 16) {
        Bytes16 a[16];
#pragma GCC unroll 16
        for (int t = 0; t < 16; ++t)
            std::memcpy(&a[t], seg + 16 * (t0 + t), 16);
        TransposeBytes(a);
#pragma GCC unroll 16
        for (int l = 0; l < 16; ++l)
            std::memcpy(row + l * s + t0, &a[l], 16);
    }
    for (int64_t t0 = whole - 64; t0 >= 0; t0 -= 64) {
        // a[k] lane u is position t0 + 4 k + u; after the transpose, a[l]
        // byte 16 u + k of segment l is that position.
        Bytes64 a[16];
#pragma GCC unroll 16
        for (int k = 0; k < 16; ++k)
            std::memcpy(&a[k], seg + 16 * (t0 + 4 * k), 64);
        TransposeBytes(a);
#pragma GCC unroll 16
        for (int l = 0; l < 16; ++l) {
            const Bytes64 b = InPositionOrder(a[l], std::make_integer_sequence<int, 64>{});
            std::memcpy(row + l * s + t0, &b, 64);
        }
    }
}

// One set of loops per vector form.
struct Kernels {
    // Along a row of samples.
    void (*filterRow8)(const uint8_t*, float*, float*, int64_t, const float*, int32_t);
    void (*filterRow16)(const uint16_t*, float*, float*, int64_t, const float*, int32_t);
    // Down the columns, each sum stored as its output sample.
    void (*samples8)(uint8_t*, int64_t, int64_t, const float* const*, int64_t, const float*, int32_t, int64_t);
    void (*samples16)(uint16_t*, int64_t, int64_t, const float* const*, int64_t, const float*, int32_t, int64_t);
    // 8-bit to 8-bit in segments (FilterSegments, Unsegment), where the form
    // has them.
    void (*segments8)(const uint8_t*, float*, float*, int64_t, const float*, int32_t);
    void (*unsegment8)(const uint8_t*, uint8_t*, int64_t);
    // The columns of rows in segments for a short kernel (SharedColumns),
    // where the form has them.
    bool (*columns8)(uint8_t*, float*, int64_t, const float* const*, int64_t, const float*, int32_t, int32_t, int32_t,
                     int32_t, int64_t);
};

#define FX_GAUSSIAN_KERNELS(Name, Attributes, V, N, M, R)                                                          \
    Attributes void Name##FilterRow8(const uint8_t* in, float* floats, float* out, int64_t w, const float* taps,   \
                                     int32_t count)                                                                \
    {                                                                                                              \
        FilterRowBody<V, N>(in, floats, out, w, taps, count);                                                      \
    }                                                                                                              \
    Attributes void Name##FilterRow16(const uint16_t* in, float* floats, float* out, int64_t w, const float* taps, \
                                      int32_t count)                                                               \
    {                                                                                                              \
        FilterRowBody<V, N>(in, floats, out, w, taps, count);                                                      \
    }                                                                                                              \
    Attributes void Name##Samples8(uint8_t* a, int64_t stride, int64_t outRows, const float* const* rows,          \
                                   int64_t offset, const float* taps, int32_t count, int64_t n)                    \
    {                                                                                                              \
        AccumulateRowsBody<V, M, R>(a, stride, outRows, rows, offset, taps, count, n);                             \
    }                                                                                                              \
    Attributes void Name##Samples16(uint16_t* a, int64_t stride, int64_t outRows, const float* const* rows,        \
                                    int64_t offset, const float* taps, int32_t count, int64_t n)                   \
    {                                                                                                              \
        AccumulateRowsBody<V, M, R>(a, stride, outRows, rows, offset, taps, count, n);                             \
    }                                                                                                              \
    constexpr Kernels k##Name{Name##FilterRow8, Name##FilterRow16, Name##Samples8, Name##Samples16,                \
                              nullptr,          nullptr,           nullptr};

// Per width: N accumulators along rows; M vectors by R rows down columns.
// Enough of them that the adds' latency stays hidden, few enough that they
// stay in registers.
FX_GAUSSIAN_KERNELS(Plain, , Float8, 4, 2, 2)
#if FX_GAUSSIAN_WIDE
FX_GAUSSIAN_KERNELS(Avx2, __attribute__((target("avx2"))), Float8, 8, 2, 4)
FX_GAUSSIAN_KERNELS(Avx512, __attribute__((target("avx512f"))), Float16, 8, 4, 4)
#endif
#undef FX_GAUSSIAN_KERNELS

#if FX_GAUSSIAN_WIDE
__attribute__((target("avx512f"))) void Avx512Segments8(const uint8_t* in, float* floats, float* out, int64_t w,
                                                        const float* taps, int32_t count)
{
    FilterSegments<8, false>(in, floats, out, w, taps, count);
}
__attribute__((target("avx512f"))) void Avx512Unsegment8(const uint8_t* seg, uint8_t* row, int64_t w)
{
    Unsegment<false>(seg, row, w);
}
__attribute__((target("avx512f"))) bool Avx512Columns8(uint8_t* out, float* state, int64_t lanes,
                                                       const float* const* rows, int64_t offset, const float* taps,
                                                       int32_t count, int32_t g, int32_t lo, int32_t hi, int64_t n)
{
    auto shared = [&]<int C>(std::integral_constant<int, C>) __attribute__((always_inline))
    {
        SharedColumns<C, kGroup>(out, state, lanes, rows, offset, taps, g, lo, hi, n);
    };
    return WithShortKernel(count, shared);
}
constexpr Kernels kAvx512Segmented{kAvx512.filterRow8, kAvx512.filterRow16, kAvx512.samples8, kAvx512.samples16,
                                   Avx512Segments8,    Avx512Unsegment8,    Avx512Columns8};
// The same loops; only the transposes of the segments differ, 64 positions
// at a time in whole registers.
#define FX_GAUSSIAN_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))
FX_GAUSSIAN_VBMI void VbmiSegments8(const uint8_t* in, float* floats, float* out, int64_t w, const float* taps,
                                    int32_t count)
{
    FilterSegments<8, true>(in, floats, out, w, taps, count);
}
FX_GAUSSIAN_VBMI void VbmiUnsegment8(const uint8_t* seg, uint8_t* row, int64_t w) { Unsegment<true>(seg, row, w); }
#undef FX_GAUSSIAN_VBMI
constexpr Kernels kVbmiSegmented{kAvx512.filterRow8, kAvx512.filterRow16, kAvx512.samples8, kAvx512.samples16,
                                 VbmiSegments8,      VbmiUnsegment8,      Avx512Columns8};
#endif

bool Supported(fxsuite::GaussianVectorForm form)
{
    switch (form) {
    case fxsuite::GaussianVectorForm::kPlain: return true;
#if FX_GAUSSIAN_WIDE
    case fxsuite::GaussianVectorForm::kAvx2: __builtin_cpu_init(); return __builtin_cpu_supports("avx2");
    case fxsuite::GaussianVectorForm::kAvx512: __builtin_cpu_init(); return __builtin_cpu_supports("avx512f");
    case fxsuite::GaussianVectorForm::kAvx512Vbmi:
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vbmi");
#endif
    default: return false;
    }
}

const Kernels& KernelsOf(fxsuite::GaussianVectorForm form)
{
    switch (form) {
#if FX_GAUSSIAN_WIDE
    case fxsuite::GaussianVectorForm::kAvx2: return kAvx2;
    case fxsuite::GaussianVectorForm::kAvx512: return kAvx512Segmented;
    case fxsuite::GaussianVectorForm::kAvx512Vbmi: return kVbmiSegmented;
#endif
    default: return kPlain;
    }
}

fxsuite::GaussianVectorForm WidestSupported()
{
    for (auto form : {fxsuite::GaussianVectorForm::kAvx512Vbmi, fxsuite::GaussianVectorForm::kAvx512,
                      fxsuite::GaussianVectorForm::kAvx2})
        if (Supported(form))
            return form;
    return fxsuite::GaussianVectorForm::kPlain;
}

std::atomic<fxsuite::GaussianVectorForm>& CurrentForm()
{
    static std::atomic<fxsuite::GaussianVectorForm> form{WidestSupported()};
    return form;
}

template <class... A>
void FilterRowOf(const Kernels& k, const uint8_t* in, A... a)
{
    k.filterRow8(in, a...);
}
template <class... A>
void FilterRowOf(const Kernels& k, const uint16_t* in, A... a)
{
    k.filterRow16(in, a...);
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
// of the call. The block is asked for in huge pages: the column stage reads
// each ring row a page apart, and one page table entry per 2 MiB spares
// those reads most of their address lookups.
class Scratch {
public:
    explicit Scratch(size_t n)
    {
        if (n > Held().size) {
            Held() = {};
            constexpr size_t kHugePage = size_t{2} << 20;
            if (n > (static_cast<size_t>(-1) - kHugePage) / sizeof(float))
                throw std::bad_alloc();
            const size_t bytes = (n * sizeof(float) + kHugePage - 1) / kHugePage * kHugePage;
            float* block = static_cast<float*>(std::aligned_alloc(kHugePage, bytes));
            if (!block)
                throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
            madvise(block, bytes, MADV_HUGEPAGE);  // a hint: the block works without it
#endif
            Held() = {std::unique_ptr<float[], Free>(block), n};
        }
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
    struct Free {
        void operator()(float* p) const { std::free(p); }
    };
    struct Block {
        std::unique_ptr<float[], Free> block;
        size_t size = 0;
    };
    static Block& Held()
    {
        thread_local Block held;
        return held;
    }
};

// Rows of the ring of row-filtered rows for blurring R with reach c: just
// deep enough for one group of output rows, and no deeper than the rows
// the blur reads.
int64_t RingRows(const IPMImage* S, const IPMRect& R, int32_t c)
{
    const int64_t rows = std::min<int64_t>(S->height, int64_t{R.y} + R.h + c) - std::max<int64_t>(0, int64_t{R.y} - c);
    return std::min<int64_t>(rows, 2 * int64_t{c} + kGroup);
}

template <class Path, int Planes, class Src, class Dst>
int32_t Run(const BlurRequest& q, const float* tap, int32_t c)
{
    IPMImage* const S = q.source;
    IPMImage* const D = q.destination;
    const IPMRect R = *q.rect;
    // 8->8 carries 8 fraction bits; 8->16 works at 16-bit scale. The row
    // taps carry that scale: times a power of two, the products of samples
    // with them are those of the scaled samples with the plain taps.
    constexpr float kScale = sizeof(Src) == 1 ? 256.0f : 1.0f;
    const Kernels& kernels = KernelsOf(CurrentForm().load(std::memory_order_relaxed));

    const int64_t w = R.w;
    // A form that filters 8-bit rows in segments lays each plane of a ring
    // row out in 16 of them (FilterSegments), padded to whole vectors.
    constexpr bool kBytes = sizeof(Src) == 1 && sizeof(Dst) == 1;
    const bool segmented = kBytes && kernels.segments8;
    const int64_t pitch = segmented ? (w + 15) / 16 * 16 : w;
    const int64_t lanes = Planes * pitch;
    const int64_t rowLength = w + 2 * int64_t{c};
    const int64_t first = std::max<int64_t>(0, int64_t{R.y} - c);
    const int64_t end = std::min<int64_t>(S->height, int64_t{R.y} + R.h + c);

    // The row taps, then the column taps spread out, on a 64-byte boundary.
    auto tapBlock = MakeScratch<float>(static_cast<size_t>((kSpread + 1) * (2 * c + 1) + 16));
    float* const rowTaps = tapBlock.get();
    float* const columnTaps =
        tapBlock.get() + 2 * c + 1 + (-reinterpret_cast<uintptr_t>(tapBlock.get() + 2 * c + 1) / sizeof(float) & 15);
    for (int32_t j = -c; j <= c; ++j) {
        rowTaps[j + c] = tap[std::abs(j)] * kScale;
        std::fill_n(columnTaps + (j + c) * kSpread, kSpread, tap[std::abs(j)]);
    }

    // Row-filtered rows live in a ring just deep enough for one group of
    // output rows; rows are filtered as the groups move down, in order.
    // Where the form takes a short kernel down the columns as a stream
    // (SharedColumns), the ring holds one group's inputs and the sums under
    // way are kept beside it: as many rows of floats in all.
    const int64_t count = 2 * int64_t{c} + 1;
    bool stream = false;
    if constexpr (kBytes)
        stream = segmented && kernels.columns8 && count <= kMostSharedTaps;
    const int64_t ringRows = stream ? std::min<int64_t>(end - first, kGroup) : RingRows(S, R, c);
    const int64_t stateRows = stream ? count - 1 : 0;
    Scratch scratch(static_cast<size_t>((ringRows + stateRows + kGroup) * lanes));
    float* const ring = scratch.get();
    float* const state = ring + ringRows * lanes;
    // A group's output samples, in room that holds as many floats.
    Dst* const outRows = reinterpret_cast<Dst*>(state + stateRows * lanes);
    // A row's samples as floats, where a form takes them so (in segments,
    // 16 per position).
    const int64_t segmentFloats = 16 * ((pitch / 16 + 2 * int64_t{c} + 15) / 16 * 16);
    auto inBlock = MakeScratch<float>(static_cast<size_t>(std::max(rowLength, segmentFloats) + 16));
    float* const in = inBlock.get() + (-reinterpret_cast<uintptr_t>(inBlock.get()) / sizeof(float) & 15);
    // Whole vectors past the row may be loaded (not used): two vectors'
    // worth of padding.
    auto samples = MakeScratch<Src>(static_cast<size_t>(Planes * rowLength + 32));
    std::fill_n(samples.get() + Planes * rowLength, 32, Src{});
    // Output rows back from segments, with room for the last block's stores.
    auto rowBlock = MakeScratch<Dst>(static_cast<size_t>(segmented ? Planes * (pitch + 16) : 1));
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
                if constexpr (kBytes) {
                    if (segmented) {
                        kernels.segments8(out[k], in, dst + k * pitch, w, rowTaps, static_cast<int32_t>(count));
                        continue;
                    }
                }
                FilterRowOf(kernels, out[k], in, dst + k * w, w, rowTaps, static_cast<int32_t>(count));
            }
        }
    };
    // A destination row is written only after every source row up to c rows
    // below it has been read, so a blur in place reads unchanged samples.

    // While a group is summed down the columns, the source rows that the
    // next group reads are fetched into the cache a few lines per strip, so
    // that reading them does not wait on memory. Only a source that is one
    // tile of plain memory says where its rows are; runs of 64 bytes
    // from the first sample a row's reading copies.
    const bool fetchAhead = S->ops && S->ops->RequestTile == ImageRequestTile && S->tileCount == 1 && S->data &&
                            S->data[0] && S->rects[0].x == 0 && S->rects[0].y == 0 && S->rects[0].w == S->width &&
                            S->rects[0].h == S->height;
    const int64_t x0 = std::clamp<int64_t>(region.x, 0, S->width - 1);
    const int64_t runs = ((std::min<int64_t>(S->width, region.x + rowLength) - x0) * int64_t{sizeof(Src)} + 63) / 64;
    const int64_t strips = (lanes + kStrip - 1) / kStrip;
    const bool fetchRing = ringRows * lanes * int64_t{sizeof(float)} > kRingBytes;

    BasicRowWriter<Planes, Dst, Path> writer(D, &R);

    auto rowPointers = MakeScratch<const float*>(static_cast<size_t>(kGroup - 1 + count));
    const Dst* planes[Planes];
    // Output row y from a group's row gi of outRows.
    auto putRow = [&](int64_t gi, int64_t y) {
        for (int k = 0; k < Planes; ++k) {
            planes[k] = outRows + gi * lanes + k * pitch;
            if constexpr (kBytes) {
                if (segmented) {
                    Dst* row = rowBlock.get() + k * (pitch + 16);
                    kernels.unsegment8(planes[k], row, w);
                    planes[k] = row;
                }
            }
        }
        writer.Seek(R.x, static_cast<int32_t>(y));
        writer.PutRow(planes, static_cast<int>(w));
    };
    // The next group's source rows, fetched a few lines per strip while a
    // group is summed (see below): from row from, count rows.
    struct Fetch {
        int64_t row, run, perStrip, lastRow;
        int plane;
    };
    auto startFetch = [&](int64_t from, int64_t rows) {
        const int64_t ahead = fetchAhead ? std::max<int64_t>(0, rows) : 0;
        return Fetch{from, 0, (ahead * Planes * runs + strips - 1) / strips, from + ahead - 1, 0};
    };
    auto fetchSome = [&](Fetch& f) {
        for (int64_t i = 0; i < f.perStrip && f.row <= f.lastRow; ++i) {
            __builtin_prefetch(S->data[0] + f.row * S->rowStride[0] + f.plane * int64_t{S->planeStride[0]} +
                                   x0 * int64_t{sizeof(Src)} + f.run * 64,
                               0, 2);
            if (++f.run == runs) {
                f.run = 0;
                if (++f.plane == Planes) {
                    f.plane = 0;
                    ++f.row;
                }
            }
        }
    };
    if constexpr (kBytes) {
        if (stream) {
            // Input k is source row R.y - c + k, held to the rows there
            // are; output i (from R.y) is complete with input i + count - 1.
            std::fill_n(state, stateRows * lanes, 0.0f);  // sums before the first: never stored
            const int64_t inputs = int64_t{R.h} + count - 1;
            for (int64_t k0 = 0; k0 < inputs; k0 += kGroup) {
                const int64_t g = std::min(kGroup, inputs - k0);
                auto rowOf = [&](int64_t k) { return std::clamp<int64_t>(R.y - c + k, first, end - 1); };
                const int64_t last = rowOf(k0 + g - 1);
                filterRowsThrough(last);
                for (int64_t r = 0; r < g; ++r)
                    rowPointers[r] = ring + ((rowOf(k0 + r) - first) % ringRows) * lanes;
                // Input r of the group completes output k0 + r - (count - 1).
                const int64_t lo = std::max<int64_t>(0, count - 1 - k0);
                const int64_t hi = std::min<int64_t>(g, R.h + count - 1 - k0);
                Fetch f = startFetch(last + 1, std::min(end - 1, last + kGroup) - last);
                for (int64_t s0 = 0; s0 < lanes; s0 += kStrip) {
                    fetchSome(f);
                    kernels.columns8(outRows, state, lanes, rowPointers.get(), s0, columnTaps,
                                     static_cast<int32_t>(count), static_cast<int32_t>(g), static_cast<int32_t>(lo),
                                     static_cast<int32_t>(hi), std::min(kStrip, lanes - s0));
                }
                for (int64_t r = lo; r < hi; ++r)
                    putRow(r, R.y + k0 + r - (count - 1));
            }
            return writer.Finish();
        }
    }
    for (int64_t v0 = R.y; v0 < int64_t{R.y} + R.h; v0 += kGroup) {
        const int64_t g = std::min(kGroup, int64_t{R.y} + R.h - v0);
        const int64_t last = std::min(end - 1, v0 + g - 1 + c);
        filterRowsThrough(last);
        // Strip by strip, so the rows a group needs stay in cache; output
        // row gi takes source rows gi .. gi + 2c of this list, each output
        // adding its taps in order from -c to c.
        for (int64_t m = 0; m < g - 1 + count; ++m) {
            const int64_t src = std::clamp<int64_t>(v0 + m - c, first, end - 1) - first;
            rowPointers[m] = ring + (src % ringRows) * lanes;
        }
        Fetch f = startFetch(last + 1, std::min(end - 1, last + kGroup) - last);
        for (int64_t s0 = 0; s0 < lanes; s0 += kStrip) {
            fetchSome(f);
            // And the next strip of the ring rows, one stream per row, where
            // the ring is too large to stay in cache: the loads of a strip
            // then find them at hand. A ring that stays has nothing to fetch.
            if (fetchRing && s0 + 2 * kStrip <= lanes)
                for (int64_t m = 0; m < g - 1 + count; ++m)
                    for (int64_t i = 0; i < kStrip; i += 16)
                        __builtin_prefetch(rowPointers[m] + s0 + kStrip + i, 0, 2);
            SamplesOf(kernels, outRows + s0, lanes, g, rowPointers.get(), s0, columnTaps, static_cast<int32_t>(count),
                      std::min(kStrip, lanes - s0));
        }
        for (int64_t gi = 0; gi < g; ++gi)
            putRow(gi, v0 + gi);
    }
    return writer.Finish();
}

// Plain memory in one tile: where its samples lie, from lo up to hi.
bool SpanOf(const IPMImage* m, const uint8_t*& lo, const uint8_t*& hi)
{
    if (!m->ops || m->ops->RequestTile != ImageRequestTile || m->tileCount != 1 || !m->data || !m->data[0])
        return false;
    const int64_t planes = m->type == kIPMImageSingle ? 1 : 3;
    const int64_t rowSpan = int64_t{m->rects[0].h - 1} * m->rowStride[0];
    const int64_t planeSpan = (planes - 1) * m->planeStride[0];
    lo = m->data[0] + std::min<int64_t>(0, rowSpan) + std::min<int64_t>(0, planeSpan);
    hi = m->data[0] + std::max<int64_t>(0, rowSpan) + std::max<int64_t>(0, planeSpan) +
         int64_t{m->rects[0].w} * m->bitsPerPixel / 8;
    return true;
}

// The columns of a wide rect in bands, each blurred down its whole height
// before the next: a band's ring of row-filtered rows then stays in the
// core's own cache, where a ring of whole rows of a wide image does not.
// Every sample is still the sum of the same products in the same order.
// Only for plain memory where the destination is not the source: a band
// would overwrite samples that the next band's rows still read.
template <class Path, int Planes, class Src, class Dst>
int32_t RunInBands(const BlurRequest& q, const float* tap, int32_t c)
{
    const IPMRect R = *q.rect;
    const int64_t ringRows = RingRows(q.source, R, c);
    const int64_t band = kRingBytes / (std::max<int64_t>(ringRows, 1) * Planes * int64_t{sizeof(float)}) / 16 * 16;
    const uint8_t *sLo, *sHi, *dLo, *dHi;
    if (R.w <= band || band < 16 * int64_t{c} || !SpanOf(q.source, sLo, sHi) || !SpanOf(q.destination, dLo, dHi) ||
        (sLo < dHi && dLo < sHi))
        return Run<Path, Planes, Src, Dst>(q, tap, c);
    // Bands of even width, each a whole number of sixteens where it can be.
    const int64_t bands = (R.w + band - 1) / band;
    const int64_t width = ((R.w + bands - 1) / bands + 15) / 16 * 16;
    for (int64_t x = 0; x < R.w; x += width) {
        const IPMRect part{static_cast<int32_t>(R.x + x), R.y, static_cast<int32_t>(std::min(width, R.w - x)), R.h};
        const BlurRequest inBand{q.source, q.destination, q.size, &part};
        if (const int32_t result = Run<Path, Planes, Src, Dst>(inBand, tap, c); result != 0)
            return result;
    }
    return 0;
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
            case BlurSampleForm::k8to8: return RunInBands<Path, P, uint8_t, uint8_t>(q, taps, c);
            case BlurSampleForm::k8to16: return RunInBands<Path, P, uint8_t, uint16_t>(q, taps, c);
            default: return RunInBands<Path, P, uint16_t, uint16_t>(q, taps, c);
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
