// Cost of the pixel access layer: a reader plus a writer moving a
// 24-megapixel three-plane image, against memcpy of the same bytes.

#include <benchmark/benchmark.h>

#include "RunBenchmarks.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "imaging/pixels/IPMImage.h"
#include "imaging/pixels/PlanarRowWriter.h"
#include "imaging/pixels/RegionCopy.h"
#include "imaging/pixels/RegionReader.h"

namespace fxsuite {
namespace {

// Times several ways of moving one image into another of the same shape and reports each as a
// multiple of a plain memcpy. The benchmarks take source and destination from Pair, which builds
// them once per sample width, and hand their copy to Measure as a callable. Measure fetches the
// baseline before its loop, so building the images and timing the memcpy stay out of the measured
// time. The sample width in bytes, 1 or 2, less one is also the index into the cached pairs and
// baselines.
constexpr int32_t kWidth = 6000;
constexpr int32_t kHeight = 4000;

struct ImageDeleter {
    void operator()(IPMImage* image) const { FreeImage(image); }
};
using ImagePtr = std::unique_ptr<IPMImage, ImageDeleter>;

ImagePtr MakeImage(int32_t bps, uint8_t fill)
{
    IPMImage ref{};
    ref.width = kWidth;
    ref.height = kHeight;
    ref.type = kIPMImageRGB;
    ref.channels = 3;
    // Bits for all three channels together: 24 at one byte a sample, 48 at two.
    ref.bitsPerPixel = 24 * bps;
    const IPMRect all{0, 0, kWidth, kHeight};
    ImagePtr image(CreateBufferImage(&ref, &all));
    // Treats the three planes as one block, a plane stride apart. Writing every byte also maps the
    // pages, so no timed copy pays for first-touch page faults.
    if (image)
        std::memset(image->data[0], fill, static_cast<size_t>(image->planeStride[0]) * 3);
    return image;
}

struct Images {
    ImagePtr src, dst;
};

Images& Pair(int32_t bps)
{
    static Images pairs[2];
    Images& p = pairs[bps - 1];
    // Source and destination are made together, so testing the source covers both.
    if (!p.src) {
        p.src = MakeImage(bps, 0x5a);
        p.dst = MakeImage(bps, 0);
    }
    return p;
}

// Counts whole plane strides, so any row padding is included: at least 72,000,000 bytes at 8 bits
// and twice that at 16.
size_t ImageBytes(int32_t bps) { return static_cast<size_t>(Pair(bps).src->planeStride[0]) * 3; }

// Seconds of one memcpy of the image's bytes, best of five.
double MemcpySeconds(int32_t bps)
{
    static double seconds[2] = {0, 0};
    // Zero marks a width not measured yet; afterwards every row of that width is divided by the
    // same figure.
    if (seconds[bps - 1] == 0) {
        Images& p = Pair(bps);
        double best = 1e9;
        for (int i = 0; i < 5; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            std::memcpy(p.dst->data[0], p.src->data[0], ImageBytes(bps));
            // Makes the compiler treat the copied bytes as read, so it can't drop the copy.
            benchmark::ClobberMemory();
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        seconds[bps - 1] = best;
    }
    return seconds[bps - 1];
}

// Keeps its own clock beside the library's, because the ratio needs the mean time as a number: a
// mean of 12 ms over a baseline of 10 ms gives x_memcpy 1.2.
template <class F>
void Measure(benchmark::State& state, int32_t bps, F&& body)
{
    const double base = MemcpySeconds(bps);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        body();
        benchmark::ClobberMemory();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ImageBytes(bps)));
    state.counters["x_memcpy"] = total / static_cast<double>(state.iterations()) / base;
}

// The control row: the same copy as the baseline, so its ratio shows how far a mean lies from the
// best of five.
void BM_Memcpy(benchmark::State& state)
{
    const int32_t bps = static_cast<int32_t>(state.range(0));
    Images& p = Pair(bps);
    Measure(state, bps, [&] { std::memcpy(p.dst->data[0], p.src->data[0], ImageBytes(bps)); });
}

// The kernel shape every effect uses: per sample, read three planes, Put,
// Next.
template <class Path, class T>
void PerSample(IPMImage* src, IPMImage* dst)
{
    const IPMRect r{0, 0, kWidth, kHeight};
    RegionReader<Path, 3> reader(src, &r);
    PlanarRowWriter<T, Path> writer(dst, &r);
    for (int32_t y = 0; y < kHeight; ++y) {
        reader.BeginRow(0, y);
        writer.Seek(0, y);
        for (int32_t x = 0; x < kWidth; ++x) {
            writer.Put(reader.template Sample<T>(0), reader.template Sample<T>(1), reader.template Sample<T>(2));
            // Only the reader is stepped here; the writer moves on with each Put.
            reader.Next();
        }
    }
    writer.Finish();
}

// Row-wise: Read a chunk of each plane, PutRow it.
template <class Path, class T>
void PerRow(IPMImage* src, IPMImage* dst)
{
    const IPMRect r{0, 0, kWidth, kHeight};
    RegionReader<Path, 3> reader(src, &r);
    PlanarRowWriter<T, Path> writer(dst, &r);
    constexpr int kChunk = 256;
    alignas(64) T buf[3][kChunk];
    T* in[3] = {buf[0], buf[1], buf[2]};
    // The same buffers as in, through const pointers, so PutRow writes what Read has just filled.
    const T* out[3] = {buf[0], buf[1], buf[2]};
    for (int32_t y = 0; y < kHeight; ++y) {
        reader.BeginRow(0, y);
        writer.Seek(0, y);
        for (int32_t x = 0; x < kWidth; x += kChunk) {
            // 6000 is not a multiple of 256: each row takes 23 full chunks and a last one of 112.
            const int n = std::min(kChunk, kWidth - x);
            reader.Read(in, 3, n);
            writer.PutRow(out, n);
        }
    }
    writer.Finish();
}

template <class Path>
void BM_PerSample(benchmark::State& state)
{
    const int32_t bps = static_cast<int32_t>(state.range(0));
    Images& p = Pair(bps);
    Measure(state, bps, [&] {
        // Chosen once per image, so the branch adds nothing measurable to the loops.
        if (bps == 1)
            PerSample<Path, uint8_t>(p.src.get(), p.dst.get());
        else
            PerSample<Path, uint16_t>(p.src.get(), p.dst.get());
    });
}

template <class Path>
void BM_PerRow(benchmark::State& state)
{
    const int32_t bps = static_cast<int32_t>(state.range(0));
    Images& p = Pair(bps);
    Measure(state, bps, [&] {
        if (bps == 1)
            PerRow<Path, uint8_t>(p.src.get(), p.dst.get());
        else
            PerRow<Path, uint16_t>(p.src.get(), p.dst.get());
    });
}

void BM_RegionCopy(benchmark::State& state)
{
    const int32_t bps = static_cast<int32_t>(state.range(0));
    // The path is a run-time number here, not a template argument as in the reader and writer
    // rows.
    const int32_t kind = static_cast<int32_t>(state.range(1));
    Images& p = Pair(bps);
    const IPMRect r{0, 0, kWidth, kHeight};
    const IPMPoint at{0, 0};
    Measure(state, bps, [&] { CopyImageRegionToOnPath(kind, p.src.get(), p.dst.get(), &r, &at, 7); });
}

BENCHMARK(BM_Memcpy)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerSample<PlainStore>)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerSample<WideStore>)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerSample<XmmStore>)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerRow<PlainStore>)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerRow<WideStore>)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerRow<XmmStore>)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
// Six rows; the lists must stay in this order, width first and path second, to match range(0) and
// range(1).
BENCHMARK(BM_RegionCopy)->ArgsProduct({{1, 2}, {1, 2, 3}})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fxsuite

// Ours on one thread, as the yardstick beside it.
int main(int argc, char** argv) { return RunBenchmarksOnOneThread(argc, argv); }
