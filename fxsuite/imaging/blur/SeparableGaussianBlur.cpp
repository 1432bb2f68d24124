#include "SeparableGaussianBlur.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "imaging/pixels/PlanarRowWriter.h"
#include "imaging/pixels/RegionCopy.h"
#include "imaging/pixels/RegionReader.h"
#include "imaging/pixels/StoreForm.h"

// Float8 values only pass between functions inlined in this file, so the
// note that their calling convention depends on AVX does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace fxsuite {

namespace {

constexpr int64_t kStrip = 256;  // floats per strip of the column stage
constexpr int64_t kGroup = 8;    // output rows computed together

// Wider vector units where the processor has them: each lane still does one
// single-precision multiply and one add per tap, in the same order, so the
// bytes are those of the plain loops. Not under ThreadSanitizer: it would
// instrument the clones' resolver, which runs before its run-time is up.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define FX_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define FX_VECTOR_CLONES
#endif

// Eight floats as one value; on processors without 256-bit units the
// compiler splits it in two. Every lane is a plain single-precision
// multiply and add.
typedef float Float8 __attribute__((vector_size(32)));
constexpr int kLanes = 32;  // four Float8 accumulators stay in registers across all taps

inline Float8 Load8(const float* p)
{
    Float8 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void Store8(float* p, Float8 v) { std::memcpy(p, &v, sizeof v); }

// Sums taps[j] * rows[j][offset + i] over j = 0..count-1, in that order, for
// 32 consecutive i from i0.
template <class RowAt>
inline void Block32(float* out, const float* taps, int32_t count, RowAt rowAt)
{
    Float8 a0{}, a1{}, a2{}, a3{};
    for (int32_t j = 0; j < count; ++j) {
        const float* p = rowAt(j);
        const Float8 t = Float8{} + taps[j];
        a0 += t * Load8(p);
        a1 += t * Load8(p + 8);
        a2 += t * Load8(p + 16);
        a3 += t * Load8(p + 24);
    }
    Store8(out, a0);
    Store8(out + 8, a1);
    Store8(out + 16, a2);
    Store8(out + 24, a3);
}

// out[i] = sum over j = 0..count-1 of taps[j] * in[i + j], summed in that
// order for every i: lanes never mix, so no sum is reordered.
FX_VECTOR_CLONES void FilterRow(const float* __restrict in, float* __restrict out, int64_t w, const float* taps,
                                int32_t count)
{
    int64_t i0 = 0;
    for (; i0 + kLanes <= w; i0 += kLanes)
        Block32(out + i0, taps, count, [&](int32_t j) { return in + i0 + j; });
    for (; i0 < w; ++i0) {
        float acc = 0;
        for (int32_t j = 0; j < count; ++j)
            acc += taps[j] * in[i0 + j];
        out[i0] = acc;
    }
}

// a[i] = sum over j = 0..count-1 of taps[j] * rows[j][offset + i], in that order.
FX_VECTOR_CLONES void AccumulateRows(float* __restrict a, const float* const* rows, int64_t offset, const float* taps,
                                     int32_t count, int64_t n)
{
    int64_t i0 = 0;
    for (; i0 + kLanes <= n; i0 += kLanes)
        Block32(a + i0, taps, count, [&](int32_t j) { return rows[j] + offset + i0; });
    for (; i0 < n; ++i0) {
        float acc = 0;
        for (int32_t j = 0; j < count; ++j)
            acc += taps[j] * rows[j][offset + i0];
        a[i0] = acc;
    }
}

template <class Dst>
Dst ToSample(float a, bool eightBit)
{
    int32_t q = static_cast<int32_t>(a);  // toward zero
    if (eightBit) {
        q >>= 8;
        return static_cast<Dst>(std::clamp(q, 0, 255));
    }
    return static_cast<Dst>(std::clamp(q, 0, 65535));
}

template <class Path, int Planes, class Src, class Dst>
int32_t Run(const BlurRequest& q, const float* tap, int32_t c)
{
    IPMImage* const S = q.source;
    IPMImage* const D = q.destination;
    const IPMRect R = *q.rect;
    // 8->8 carries 8 fraction bits; 8->16 works at 16-bit scale.
    constexpr float kScale = sizeof(Src) == 1 ? 256.0f : 1.0f;
    constexpr bool kEightBit = sizeof(Dst) == 1;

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
    auto ring = MakeScratch<float>(static_cast<size_t>(ringRows * lanes));
    auto in = MakeScratch<float>(static_cast<size_t>(rowLength));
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
            float* dst = ring.get() + ((next - first) % ringRows) * lanes;
            for (int k = 0; k < Planes; ++k) {
                for (int64_t i = 0; i < rowLength; ++i)
                    in[i] = static_cast<float>(out[k][i]) * kScale;
                FilterRow(in.get(), dst + k * w, w, fullTaps.get(), 2 * c + 1);
            }
        }
    };
    // A destination row is written only after every source row up to c rows
    // below it has been read, so a blur in place reads unchanged samples.

    BasicRowWriter<Planes, Dst, Path> writer(D, &R);

    std::vector<float> acc(static_cast<size_t>(kGroup * lanes));
    const int64_t taps = 2 * int64_t{c} + 1;
    auto rowPointers = MakeScratch<const float*>(static_cast<size_t>(kGroup * taps));
    std::vector<Dst> outRow(static_cast<size_t>(lanes));
    const Dst* planes[Planes];
    for (int k = 0; k < Planes; ++k)
        planes[k] = outRow.data() + k * w;
    for (int64_t v0 = R.y; v0 < int64_t{R.y} + R.h; v0 += kGroup) {
        const int64_t g = std::min(kGroup, int64_t{R.y} + R.h - v0);
        filterRowsThrough(std::min(end - 1, v0 + g - 1 + c));
        // Strip by strip, so the rows a group needs stay in cache; each output
        // still adds its taps in order from -c to c.
        for (int64_t gi = 0; gi < g; ++gi)
            for (int32_t j = -c; j <= c; ++j) {
                const int64_t src = std::clamp<int64_t>(v0 + gi + j, first, end - 1) - first;
                rowPointers[gi * taps + j + c] = ring.get() + (src % ringRows) * lanes;
            }
        for (int64_t s0 = 0; s0 < lanes; s0 += kStrip) {
            const int64_t n = std::min(kStrip, lanes - s0);
            for (int64_t gi = 0; gi < g; ++gi)
                AccumulateRows(acc.data() + gi * lanes + s0, rowPointers.get() + gi * taps, s0, fullTaps.get(),
                               static_cast<int32_t>(taps), n);
        }
        for (int64_t gi = 0; gi < g; ++gi) {
            const float* a = acc.data() + gi * lanes;
            for (int64_t l = 0; l < lanes; ++l)
                outRow[l] = ToSample<Dst>(a[l], kEightBit);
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

}  // namespace fxsuite
