// Our separable Gaussian against OpenCV's GaussianBlur on the same
// 24-megapixel RGB image at the same sigma, single-threaded both; the
// counter x_opencv is our time over OpenCV's. The triple box blur runs on
// the same image for scale.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "BlurService.h"
#include "IPMImage.h"

#if FX_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int32_t kWidth = 6000;
constexpr int32_t kHeight = 4000;

struct ImageDeleter {
  void operator()(IPMImage* image) const { FreeImage(image); }
};
using ImagePtr = std::unique_ptr<IPMImage, ImageDeleter>;

// Deterministic, smooth-ish content so neither side gets an easy image.
uint32_t Pattern(int32_t x, int32_t y, int32_t k, uint32_t maxValue) {
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^ static_cast<uint32_t>(k) * 83492791u;
  h ^= h >> 13;
  return (h * 2654435761u >> 8) % (maxValue + 1);
}

struct Source {
  ImagePtr planar;  // ours: three planes
#if FX_HAVE_OPENCV
  cv::Mat interleaved;  // OpenCV: the same samples interleaved
#endif
};

Source& SourceImage(int32_t bps) {
  static Source sources[2];
  Source& s = sources[bps - 1];
  if (s.planar) return s;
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
      uint8_t* row = s.planar->data[0] + int64_t{k} * s.planar->planeStride[0] + int64_t{y} * s.planar->rowStride[0];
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

ImagePtr& Destination(int32_t bps) {
  static ImagePtr destinations[2];
  ImagePtr& d = destinations[bps - 1];
  if (!d) {
    const IPMRect all{0, 0, kWidth, kHeight};
    d.reset(CreateBufferImage(SourceImage(bps).planar.get(), &all));
  }
  return d;
}

#if FX_HAVE_OPENCV
double OpenCvRun(int32_t bps, double sigma) {
  static cv::Mat out;
  cv::setNumThreads(1);
  const auto t0 = std::chrono::steady_clock::now();
  cv::GaussianBlur(SourceImage(bps).interleaved, out, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Best of a few OpenCV runs, the yardstick for the ratio.
double OpenCvSeconds(int32_t bps, double sigma) {
  static std::map<std::pair<int32_t, double>, double> best;
  auto it = best.find({bps, sigma});
  if (it != best.end()) return it->second;
  double b = 1e9;
  for (int i = 0; i < (sigma > 20 ? 1 : 3); ++i) b = std::min(b, OpenCvRun(bps, sigma));
  best[{bps, sigma}] = b;
  return b;
}

void BM_OpenCvGaussian(benchmark::State& state) {
  const int32_t bps = static_cast<int32_t>(state.range(0));
  const double sigma = static_cast<double>(state.range(1));
  SourceImage(bps);
  for (auto _ : state) state.SetIterationTime(OpenCvRun(bps, sigma));
  state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 3 * bps);
}
#endif

void BM_OurGaussian(benchmark::State& state) {
  const int32_t bps = static_cast<int32_t>(state.range(0));
  const double sigma = static_cast<double>(state.range(1));
  Source& src = SourceImage(bps);
  ImagePtr& dst = Destination(bps);
  const IPMRect all{0, 0, kWidth, kHeight};
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(GaussianBlurImage(src.planar.get(), dst.get(), sigma, &all));
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(t);
    total += t;
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 3 * bps);
#if FX_HAVE_OPENCV
  state.counters["x_opencv"] = total / static_cast<double>(state.iterations()) / OpenCvSeconds(bps, sigma);
#else
  (void)total;
#endif
}

// The triple box blur on the same image, for scale (no counterpart).
void BM_OurTripleBox(benchmark::State& state) {
  const int32_t bps = static_cast<int32_t>(state.range(0));
  const double radius = static_cast<double>(state.range(1));
  Source& src = SourceImage(bps);
  ImagePtr& dst = Destination(bps);
  const IPMRect all{0, 0, kWidth, kHeight};
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(BoxBlurImage(src.planar.get(), dst.get(), radius, &all));
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 3 * bps);
}

void Args(benchmark::internal::Benchmark* b) {
  for (int bps : {1, 2})
    for (int sigma : {2, 10, 50}) b->Args({bps, sigma});
  b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
}

BENCHMARK(BM_OurGaussian)->Apply(Args);
BENCHMARK(BM_OurTripleBox)->Apply(Args);
#if FX_HAVE_OPENCV
BENCHMARK(BM_OpenCvGaussian)->Apply(Args);
#endif

}  // namespace

BENCHMARK_MAIN();
