// Our separable Gaussian against OpenCV's GaussianBlur, and our triple box
// blur against OpenCV's box filter three times, on the same 24-megapixel RGB
// image at the same size, warm both, each row with both on one thread
// (FX_THREADS=1, cv::setNumThreads(1)) and with both on every core; the
// counter x_opencv is our time over OpenCV's.

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstring>
#include <memory>
#include <vector>

#include "Machine.h"
#include "Median.h"
#include "RunBenchmarks.h"
#include "imaging/blur/BlurService.h"
#include "imaging/pixels/IPMImage.h"

#if FX_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace fxsuite {
namespace {

constexpr int32_t kWidth = 6000;
constexpr int32_t kHeight = 4000;

struct ImageDeleter {
    void operator()(IPMImage* image) const { FreeImage(image); }
};
using ImagePtr = std::unique_ptr<IPMImage, ImageDeleter>;

// Deterministic, smooth-ish content so neither side gets an easy image.
uint32_t Pattern(int32_t x, int32_t y, int32_t k, uint32_t maxValue)
{
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
                 static_cast<uint32_t>(k) * 83492791u;
    h ^= h >> 13;
    return (h * 2654435761u >> 8) % (maxValue + 1);
}

struct Source {
    ImagePtr planar;  // ours: three planes
#if FX_HAVE_OPENCV
    cv::Mat interleaved;  // OpenCV: the same samples interleaved
#endif
};

Source& SourceImage(int32_t bps)
{
    static Source sources[2];
    Source& s = sources[bps - 1];
    if (s.planar)
        return s;
    IPMImage ref{};
    ref.width = kWidth;
    ref.height = kHeight;
    ref.type = kIPMImageRGB;
    ref.channels = 3;
    ref.bitsPerPixel = 24 * bps;
    const IPMRect all{0, 0, kWidth, kHeight};
    s.planar.reset(CreateBufferImage(&ref, &all));
    const uint32_t maxValue = bps == 1 ? 255 : 65535;
#if FX_HAVE_OPENCV
    s.interleaved.create(kHeight, kWidth, bps == 1 ? CV_8UC3 : CV_16UC3);
#endif
    for (int32_t k = 0; k < 3; ++k)
        for (int32_t y = 0; y < kHeight; ++y) {
            uint8_t* row =
                s.planar->data[0] + int64_t{k} * s.planar->planeStride[0] + int64_t{y} * s.planar->rowStride[0];
            for (int32_t x = 0; x < kWidth; ++x) {
                const uint32_t v = Pattern(x / 3, y / 3, k, maxValue);
                if (bps == 1) {
                    row[x] = static_cast<uint8_t>(v);
#if FX_HAVE_OPENCV
                    s.interleaved.ptr<uint8_t>(y)[3 * x + k] = static_cast<uint8_t>(v);
#endif
                } else {
                    const uint16_t v16 = static_cast<uint16_t>(v);
                    std::memcpy(row + 2 * x, &v16, 2);
#if FX_HAVE_OPENCV
                    s.interleaved.ptr<uint16_t>(y)[3 * x + k] = v16;
#endif
                }
            }
        }
    return s;
}

ImagePtr& Destination(int32_t bps)
{
    static ImagePtr destinations[2];
    ImagePtr& d = destinations[bps - 1];
    if (!d) {
        const IPMRect all{0, 0, kWidth, kHeight};
        d.reset(CreateBufferImage(SourceImage(bps).planar.get(), &all));
    }
    return d;
}

// Seconds one call of f takes; *cpu gains the processor time it took on
// every thread of the process, its helpers' included.
template <class F>
double Seconds(F&& f, double* cpu = nullptr)
{
    const double c0 = fxbench::ProcessCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    f();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (cpu)
        *cpu += fxbench::ProcessCpuSeconds() - c0;
    return wall;
}

// Both sides on the row's threads (its last argument): ours through
// FX_THREADS, OpenCV's through its own setting. Returns the count.
int BothOnThreads(const benchmark::State& state, int index)
{
    const int threads = fxbench::UseThreads(static_cast<int>(state.range(index)));
#if FX_HAVE_OPENCV
    cv::setNumThreads(threads);
#endif
    return threads;
}

// Times ours against OpenCV's run just before it in every iteration on the
// same image, so both are timed alike and under the same load. Each side
// runs once untimed first: a cold call pays page faults in the destination
// and first-use set-up, several times a warm call at small sizes. x_opencv
// is the median over the iterations of our time over OpenCV's in the same
// iteration (a burst of other work on a shared machine then moves it
// little), opencv_ms OpenCV's mean time; x_opencv_cpu the same median for
// processor time, which says more on a machine shared with other work.
template <class Ours, class Theirs>
void AgainstYardstick(benchmark::State& state, int32_t bps, Ours ours, [[maybe_unused]] Theirs theirs)
{
    const int threads = BothOnThreads(state, 2);
    state.counters["fx_threads"] = threads;
#if FX_HAVE_OPENCV
    state.counters["yardstick_threads"] = cv::getNumThreads();
#endif
#if FX_HAVE_OPENCV
    theirs();
    double theirTotal = 0;
    std::vector<double> wallRatios, cpuRatios;
#endif
    ours();
    for (auto _ : state) {
#if FX_HAVE_OPENCV
        state.PauseTiming();  // keeps OpenCV out of the CPU column
        double theirCpu = 0;
        const double theirTime = Seconds(theirs, &theirCpu);
        theirTotal += theirTime;
        state.ResumeTiming();
#endif
        double ourCpu = 0;
        const double t = Seconds(ours, &ourCpu);
        state.SetIterationTime(t);
#if FX_HAVE_OPENCV
        wallRatios.push_back(t / theirTime);
        cpuRatios.push_back(ourCpu / theirCpu);
#endif
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 3 * bps);
#if FX_HAVE_OPENCV
    state.counters["opencv_ms"] = 1e3 * theirTotal / static_cast<double>(state.iterations());
    state.counters["x_opencv"] = Median(wallRatios);
    state.counters["x_opencv_cpu"] = Median(cpuRatios);
#endif
}

#if FX_HAVE_OPENCV
cv::Mat& OpenCvOut(int32_t bps)
{
    static cv::Mat outs[2];
    return outs[bps - 1];
}
#endif

// Our Gaussian against OpenCV's GaussianBlur at the same sigma.
void BM_Gaussian(benchmark::State& state)
{
    const int32_t bps = static_cast<int32_t>(state.range(0));
    const double sigma = static_cast<double>(state.range(1));
    Source& src = SourceImage(bps);
    ImagePtr& dst = Destination(bps);
    const IPMRect all{0, 0, kWidth, kHeight};
    auto ours = [&] { benchmark::DoNotOptimize(GaussianBlurImage(src.planar.get(), dst.get(), sigma, &all)); };
    auto theirs = [&] {
#if FX_HAVE_OPENCV
        cv::Mat& out = OpenCvOut(bps);
        cv::GaussianBlur(src.interleaved, out, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(out.data);
#endif
    };
    AgainstYardstick(state, bps, ours, theirs);
}

// The triple box blur against OpenCV's normalised box filter of the same
// width applied three times.
void BM_TripleBox(benchmark::State& state)
{
    const int32_t bps = static_cast<int32_t>(state.range(0));
    const double radius = static_cast<double>(state.range(1));
    Source& src = SourceImage(bps);
    ImagePtr& dst = Destination(bps);
    const IPMRect all{0, 0, kWidth, kHeight};
    auto ours = [&] { benchmark::DoNotOptimize(BoxBlurImage(src.planar.get(), dst.get(), radius, &all)); };
    auto theirs = [&] {
#if FX_HAVE_OPENCV
        static cv::Mat between[2];
        cv::Mat& out = OpenCvOut(bps);
        cv::Mat& tmp = between[bps - 1];
        const int side = 2 * static_cast<int>(radius) + 1;
        const cv::Size box(side, side);
        cv::boxFilter(src.interleaved, out, -1, box, cv::Point(-1, -1), true, cv::BORDER_REPLICATE);
        cv::boxFilter(out, tmp, -1, box, cv::Point(-1, -1), true, cv::BORDER_REPLICATE);
        cv::boxFilter(tmp, out, -1, box, cv::Point(-1, -1), true, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(out.data);
#endif
    };
    AgainstYardstick(state, bps, ours, theirs);
}

// Five warm runs where a run is short; one where it takes seconds (OpenCV's
// 16-bit sigma 50 takes over ten on one thread), which keeps the program
// within a few minutes. Each on one thread and on every core.
void Small(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"bps", "size", "threads"});
    for (int bps : {1, 2})
        for (int size : {2, 10})
            for (int threads : {1, fxbench::TheMachine().cores})
                b->Args({bps, size, threads});
    b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
}

void Large(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"bps", "size", "threads"});
    for (int bps : {1, 2})
        for (int threads : {1, fxbench::TheMachine().cores})
            b->Args({bps, 50, threads});
    b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
}

BENCHMARK(BM_Gaussian)->Apply(Small);
BENCHMARK(BM_Gaussian)->Apply(Large);
BENCHMARK(BM_TripleBox)->Apply(Small);
BENCHMARK(BM_TripleBox)->Apply(Large);

}  // namespace
}  // namespace fxsuite

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
