// Cost of control points: rendering the mask of a one-megapixel tile and
// blending the effect through it, for 1, 8 and 32 points, 8- and 16-bit
// samples, at full resolution (the widest smoothing). The tile is exactly
// 1000 x 1000, so the time per iteration is the time per megapixel.

#include <benchmark/benchmark.h>

#include "RunBenchmarks.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "imaging/mask/ControlPointMask.h"
#include "imaging/pixels/IPMImage.h"

namespace fxsuite {
namespace {

// Prepares synthetic source and effect images and a list of points outside the timed loop, then
// times the mask render together with the blend that reads the mask. Fixed seeds give runs with
// the same arguments the same input. After the loop the destination and mask are hashed into the
// row's label, so results can be compared along with speeds.
constexpr int32_t kSide = 1000;

struct ImageDeleter {
    void operator()(IPMImage* image) const { FreeImage(image); }
};
using ImagePtr = std::unique_ptr<IPMImage, ImageDeleter>;

ImagePtr MakeImage(int32_t type, int32_t channels, int32_t bytes)
{
    // Only a description of the wanted format: no pixels are attached to it. For three 2-byte
    // channels bitsPerPixel comes to 48. The caller has to check the returned pointer for null.
    IPMImage ref{};
    ref.width = kSide;
    ref.height = kSide;
    ref.type = type;
    ref.channels = channels;
    ref.bitsPerPixel = 8 * bytes * channels;
    const IPMRect all{0, 0, kSide, kSide};
    return ImagePtr(CreateBufferImage(&ref, &all));
}

// Smooth gradients with some texture, so colour terms vary as in a photo.
void FillPhotoLike(IPMImage* image, int32_t bytes, uint32_t seed)
{
    const int32_t rowStride = image->rowStride[0], planeStride = image->planeStride[0];
    uint32_t state = seed;
    for (int32_t k = 0; k < image->channels; ++k)
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x) {
                state = state * 1664525u + 1013904223u;
                // Each plane slopes differently: plane 0 weighs x by 1 and y by 3, plane 2 the
                // other way round. The top four bits of state add 0 to 15, and the mask wraps the
                // sum at 256. At x = 100, y = 200 in plane 0 the gradient is 700 / 8 = 87, so v
                // lies between 87 and 102.
                const uint32_t v = ((x * (k + 1) + y * (3 - k)) / 8 + (state >> 28)) & 0xff;
                uint8_t* p = image->data[0] + int64_t{k} * planeStride + int64_t{y} * rowStride + int64_t{x} * bytes;
                if (bytes == 1) {
                    *p = static_cast<uint8_t>(v);
                } else {
                    // Multiplying by 257 spreads 0..255 over the whole 16-bit range: 255 becomes
                    // 65535.
                    const uint16_t s = static_cast<uint16_t>(v * 257);
                    std::memcpy(p, &s, 2);
                }
            }
}

// The seed is the same for every count, so the 8-point list is the start of the 32-point one and
// rows differ by added points only.
std::vector<ControlPointRecord> Points(int32_t count)
{
    std::vector<ControlPointRecord> points;
    uint32_t state = 12345;
    for (int32_t i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        const int32_t x = static_cast<int32_t>((state >> 8) % kSide);
        state = state * 1664525u + 1013904223u;
        const int32_t y = static_cast<int32_t>((state >> 8) % kSide);
        // The top byte of the draw that gave y, scaled to 0..1.
        const double c = (state >> 24) / 255.0;
        points.push_back(ControlPointRecord{
            x, y, 0.1f + 0.02f * static_cast<float>(i % 40), i % 2 ? 1.0f : 0.0f, {c, 1.0 - c, 0.5}});
    }
    return points;
}

void BM_MaskAndBlend(benchmark::State& state)
{
    const int32_t count = static_cast<int32_t>(state.range(0));
    const int32_t bytes = static_cast<int32_t>(state.range(1));
    ImagePtr source = MakeImage(kIPMImageRGB, 3, bytes);
    ImagePtr effect = MakeImage(kIPMImageRGB, 3, bytes);
    ImagePtr destination = MakeImage(kIPMImageRGB, 3, bytes);
    ImagePtr mask = MakeImage(kIPMImageSingle, 1, bytes);
    if (!source || !effect || !destination || !mask) {
        state.SkipWithError("out of memory");
        return;
    }
    FillPhotoLike(source.get(), bytes, 1);
    FillPhotoLike(effect.get(), bytes, 2);
    const std::vector<ControlPointRecord> points = Points(count);
    const IPMRect rect{0, 0, kSide, kSide};
    const IPMSize size{kSide, kSide};
    for (auto _ : state) {
        int32_t rc = RenderControlPointMask(count, points.data(), 0.5f, 1.0, &size, &rect, source.get(), effect.get(),
                                            mask.get());
        // The blend needs the mask just rendered, so the order matters; OR-ing the codes keeps a
        // failure of either call.
        rc |= BlendByMask(&rect, source.get(), effect.get(), mask.get(), destination.get());
        if (rc != 0) {
            state.SkipWithError("mask or blend failed");
            break;
        }
        benchmark::DoNotOptimize(destination->data[0]);
    }
    // The result's bytes, which every CPU form must give alike.
    uint64_t hash = 1469598103934665603ull;
    for (const IPMImage* image : {destination.get(), mask.get()})
        for (int32_t k = 0; k < image->channels; ++k)
            for (int32_t y = 0; y < kSide; ++y) {
                const uint8_t* row =
                    image->data[0] + int64_t{k} * image->planeStride[0] + int64_t{y} * image->rowStride[0];
                // Stops at the last sample's byte, so padding at a row's end cannot change the
                // hash.
                for (int64_t i = 0; i < int64_t{kSide} * bytes; ++i)
                    hash = (hash ^ row[i]) * 1099511628211ull;
            }
    state.SetLabel(std::to_string(hash));
    const double megapixels = double{kSide} * kSide / 1e6;
    // One megapixel per iteration, divided by the elapsed time through kIsRate.
    state.counters["MPix/s"] =
        benchmark::Counter(megapixels * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_MaskAndBlend)
    ->ArgNames({"points", "bytes"})
    ->ArgsProduct({{1, 8, 32}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace fxsuite

// Ours on one thread, as the yardstick beside it.
int main(int argc, char** argv) { return RunBenchmarksOnOneThread(argc, argv); }
