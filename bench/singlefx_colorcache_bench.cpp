// What the colour caches buy a single-effect plug-in on a CMYK image: a
// 24-megapixel CMYK image converted to RGB and back with the two caches,
// against the same conversions with every pixel sent to the host.
//
// Two hosts: fxhost's own colour engine (CMYK by formula, cheap per call)
// and an ICC transform through Little CMS (what a colour-managed host pays
// per call). The ratio of the two timings per host is the figure to read;
// host_calls counts the host's conversions per round trip.
//
// A round trip goes over the image as the framework does: tile by tile,
// 200 x 200 pixels, each tile converted to RGB in a new buffer asked of the
// host, converted back into the output and the buffer given back. The
// framework never converts more than one tile's request at a time, so the
// host's blocks are tile-sized, and a host on the C heap hands freed ones
// out again as its allocator does (fxhost running a single-effect plug-in
// on a 24-megapixel CMYK image takes 1 % more page faults than on the same
// image in RGB: the caches' tables and the first tile's buffers). The
// tiles are taken without their 100-pixel margins: each pixel is converted
// once each way, as in one whole-image round trip, so the host calls per
// round trip are those of one image.
//
// The rows whose names end in HostKeepsMemory use a host that hands disposed
// blocks out again itself, so they show what the caches alone cost. The
// WholeImage rows convert the image in one buffer, a shape the framework
// never asks for: its 72 MB block is new memory on every round trip (a page
// fault per 4 KiB), which shows what a host pays for such a block. The
// output_fnv counter is a checksum of the output image, to compare builds.

#include <benchmark/benchmark.h>

#include "RunBenchmarks.h"
#include <lcms2.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "ColorCache.h"
#include "ImagingContext.h"
#include "PlaneBuffer.h"
#include "filterhost/ColourEngine.h"

namespace {

using singlefx::ColorCache;
using singlefx::ImagingContext;
using singlefx::PlaneBuffer;

constexpr int32_t kWidth = 6000;
constexpr int32_t kHeight = 4000;
constexpr const char* kCmykProfile = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

// ---- host memory on the C heap ------------------------------------------

struct Block {
    void* data;
    int32_t size;
};

// Set while a HostKeepsMemory row runs: disposed blocks are kept and a new
// one of the same size is one of them, as it left it.
bool gHostKeepsMemory = false;
std::vector<std::pair<int32_t, void*>> gKeptBlocks;

Handle NewBlock(int32_t size)
{
    auto* b = static_cast<Block*>(std::malloc(sizeof(Block)));
    b->size = size;
    b->data = nullptr;
    for (auto kept = gKeptBlocks.begin(); gHostKeepsMemory && kept != gKeptBlocks.end(); ++kept) {
        if (kept->first == size) {
            b->data = kept->second;
            gKeptBlocks.erase(kept);
            break;
        }
    }
    if (b->data == nullptr) {
        b->data = std::malloc(static_cast<size_t>(size));
    }
    return reinterpret_cast<Handle>(b);
}
void DisposeBlock(Handle h)
{
    auto* b = reinterpret_cast<Block*>(h);
    if (gHostKeepsMemory) {
        gKeptBlocks.emplace_back(b->size, b->data);
    } else {
        std::free(b->data);
    }
    std::free(h);
}
void HostKeepsMemory(bool keep)
{
    gHostKeepsMemory = keep;
    if (!keep) {
        for (auto& kept : gKeptBlocks) {
            std::free(kept.second);
        }
        gKeptBlocks.clear();
    }
}
int32_t BlockSize(Handle) { return 0; }
OSErr ResizeBlock(Handle, int32_t) { return memFullErr; }
Ptr LockBlock(Handle h, Boolean) { return static_cast<Ptr>(reinterpret_cast<Block*>(h)->data); }
void UnlockBlock(Handle) {}
const HandleProcs kMemory = {1,           8,         NewBlock,    DisposeBlock, BlockSize,
                             ResizeBlock, LockBlock, UnlockBlock, nullptr,      nullptr};

// ---- the hosts' colour services ------------------------------------------

int64_t gHostCalls = 0;

OSErr EngineColourServices(ColorServicesInfo* info)
{
    ++gHostCalls;
    int16_t out[4] = {0, 0, 0, 0};
    if (!fxhost::ColourEngine::Instance().ConvertComponents(info->sourceSpace, info->resultSpace, info->colorComponents,
                                                            out)) {
        return -1;
    }
    std::memcpy(info->colorComponents, out, sizeof(out));
    return noErr;
}

struct IccTransforms {
    cmsHTRANSFORM toRgb = nullptr;
    cmsHTRANSFORM toCmyk = nullptr;
    IccTransforms()
    {
        cmsHPROFILE cmyk = cmsOpenProfileFromFile(kCmykProfile, "r");
        if (cmyk == nullptr) {
            return;
        }
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        // Image CMYK bytes count 255 as no ink: the reversed layout.
        toRgb = cmsCreateTransform(cmyk, TYPE_CMYK_8_REV, srgb, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
        toCmyk = cmsCreateTransform(srgb, TYPE_RGB_8, cmyk, TYPE_CMYK_8_REV, INTENT_PERCEPTUAL, 0);
        cmsCloseProfile(srgb);
        cmsCloseProfile(cmyk);
    }
    ~IccTransforms()
    {
        if (toRgb != nullptr)
            cmsDeleteTransform(toRgb);
        if (toCmyk != nullptr)
            cmsDeleteTransform(toCmyk);
    }
};

IccTransforms& Icc()
{
    static IccTransforms transforms;
    return transforms;
}

OSErr IccColourServices(ColorServicesInfo* info)
{
    ++gHostCalls;
    uint8_t in[4], out[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        in[i] = static_cast<uint8_t>(info->colorComponents[i]);
    }
    if (info->sourceSpace == plugIncolorServicesCMYKSpace && info->resultSpace == plugIncolorServicesRGBSpace) {
        cmsDoTransform(Icc().toRgb, in, out, 1);
    } else if (info->sourceSpace == plugIncolorServicesRGBSpace && info->resultSpace == plugIncolorServicesCMYKSpace) {
        cmsDoTransform(Icc().toCmyk, in, out, 1);
    } else {
        return -1;
    }
    for (int i = 0; i < 4; ++i) {
        info->colorComponents[i] = out[i];
    }
    return noErr;
}

// ---- the image -------------------------------------------------------------

// A photograph-like CMYK image: smooth gradients and soft texture with a
// little grain that touches all inks alike, as a separation of a colour
// photograph has it, so colours repeat the way they do in real pictures.
struct CmykImage {
    PlaneBuffer* buffer = nullptr;
    PlaneBuffer* output = nullptr;
    ImagingContext memoryOnly;
    CmykImage()
    {
        memoryOnly.memory = &kMemory;
        buffer = PlaneBuffer::Create(memoryOnly, nullptr, kWidth, kHeight, 4, 0, 1, plugInModeCMYKColor, 0, 0, 0);
        output = PlaneBuffer::Create(memoryOnly, nullptr, kWidth, kHeight, 4, 0, 1, plugInModeCMYKColor, 0, 0, 0);
        PlaneBuffer::Lock(memoryOnly, *buffer);
        PlaneBuffer::Lock(memoryOnly, *output);
        uint32_t state = 12345;
        auto noise = [&state]() {
            state = state * 214013u + 2531011u;
            return static_cast<int32_t>((state >> 16) & 3) - 1;
        };
        for (int32_t y = 0; y < kHeight; ++y) {
            uint8_t* p = buffer->Data() + static_cast<size_t>(y) * buffer->RowBytes();
            for (int32_t x = 0; x < kWidth; ++x, p += 4) {
                const int32_t texture = ((x / 37 + y / 23) % 7) * 6;
                const int32_t grain = noise();
                const int32_t c = 40 + x * 150 / kWidth + texture + grain;
                const int32_t m = 60 + y * 140 / kHeight + grain;
                const int32_t yellow = 30 + (x + y) * 120 / (kWidth + kHeight) + texture / 2 + grain;
                const int32_t k = 200 + ((x / 400 + y / 300) % 5) * 10 + grain;
                p[0] = static_cast<uint8_t>(c);
                p[1] = static_cast<uint8_t>(m);
                p[2] = static_cast<uint8_t>(yellow);
                p[3] = static_cast<uint8_t>(k);
            }
        }
    }
    ~CmykImage()
    {
        PlaneBuffer::Destroy(memoryOnly, buffer);
        PlaneBuffer::Destroy(memoryOnly, output);
    }
};

CmykImage& Image()
{
    static CmykImage image;
    return image;
}

ColorServicesProc HostOf(int64_t which) { return which == 0 ? EngineColourServices : IccColourServices; }

bool HostMissing(benchmark::State& state)
{
    if (state.range(0) == 1 && Icc().toRgb == nullptr) {
        state.SkipWithError("no CMYK profile for the ICC host");
        return true;
    }
    return false;
}

// A descriptor over a part of an image, bound like the framework's tile
// buffers: its cells are the host's rectangle, mode, address and row bytes.
struct TileView {
    Rect area{};
    int16_t mode = plugInModeCMYKColor;
    void* data = nullptr;
    int32_t rowBytes = 0;
    PlaneBuffer buffer{};

    explicit TileView(const PlaneBuffer& image) : image_(image)
    {
        buffer.outerRectRef = &area;
        buffer.step = 1;
        buffer.imageModeRef = &mode;
        buffer.dataRef = &data;
        buffer.bytesPerPixel = image.bytesPerPixel;
        buffer.rowBytesRef = &rowBytes;
        buffer.memory = nullptr;
    }
    TileView(const TileView&) = delete;
    TileView& operator=(const TileView&) = delete;

    void Show(const Rect& tile)
    {
        area = tile;
        buffer.rect = tile;
        buffer.innerRect = tile;
        rowBytes = image_.RowBytes();
        data = image_.Data() + static_cast<size_t>(tile.top) * static_cast<size_t>(rowBytes) +
               static_cast<size_t>(tile.left) * static_cast<size_t>(image_.bytesPerPixel);
    }

private:
    const PlaneBuffer& image_;
};

// Both sides of the image are multiples of the tile, so every tile is whole.
constexpr int32_t kTile = 200;
static_assert(kWidth % kTile == 0 && kHeight % kTile == 0);

void ConvertAndBack(benchmark::State& state, ImagingContext& context, const PlaneBuffer& source, PlaneBuffer& output)
{
    PlaneBuffer* rgb = PlaneBuffer::ConvertToRgb(plugInModeRGBColor, context, source, 0);
    if (rgb == nullptr) {
        state.SkipWithError("the host gave no memory for the RGB buffer");
        return;
    }
    PlaneBuffer::Lock(context, *rgb);
    PlaneBuffer::ConvertFromRgb(context, output, *rgb);
    PlaneBuffer::Destroy(context, rgb);
}

void RoundTrip(benchmark::State& state, ImagingContext& context, bool wholeImage)
{
    CmykImage& image = Image();
    if (wholeImage) {
        ConvertAndBack(state, context, *image.buffer, *image.output);
    } else {
        TileView input(*image.buffer);
        TileView output(*image.output);
        for (int32_t top = 0; top < kHeight; top += kTile) {
            for (int32_t left = 0; left < kWidth; left += kTile) {
                const Rect tile{static_cast<int16_t>(top), static_cast<int16_t>(left),
                                static_cast<int16_t>(top + kTile), static_cast<int16_t>(left + kTile)};
                input.Show(tile);
                output.Show(tile);
                ConvertAndBack(state, context, input.buffer, output.buffer);
            }
        }
    }
    benchmark::DoNotOptimize(image.output->Data());
}

// With the caches, as a plug-in invocation has them: made and primed once,
// released at the end. A sharpening plug-in's caches are exact.
int64_t RoundTripWithCache(benchmark::State& state, int64_t host, bool reduced, bool wholeImage = false,
                           bool sharpening = false)
{
    ImagingContext context;
    context.memory = &kMemory;
    context.colorServices = HostOf(host);
    context.sharpening = sharpening;
    gHostCalls = 0;
    singlefx::CreateColorCachePair(context, plugInModeCMYKColor, &context.imageToRgb, &context.rgbToImage);
    if (reduced) {
        context.imageToRgb->SetReducedPrecision(true);
        context.rgbToImage->SetReducedPrecision(true);
    }
    RoundTrip(state, context, wholeImage);
    singlefx::DeleteColorCache(&context.imageToRgb);
    singlefx::DeleteColorCache(&context.rgbToImage);
    return gHostCalls;
}

int64_t RoundTripWithCache(benchmark::State& state)
{
    const bool sharpening = state.range(2) != 0;
    return RoundTripWithCache(state, state.range(0), state.range(1) != 0, false, sharpening);
}

int64_t RoundTripEveryPixel(benchmark::State& state)
{
    ImagingContext context;
    context.memory = &kMemory;
    context.colorServices = HostOf(state.range(0));
    gHostCalls = 0;
    RoundTrip(state, context, false);
    return gHostCalls;
}

// A checksum of the output image, so that two builds can be shown to give
// the same bytes.
double OutputChecksum()
{
    const PlaneBuffer& output = *Image().output;
    uint32_t h = 2166136261u;
    for (int32_t y = 0; y < output.Rows(); ++y) {
        const uint8_t* p = output.Data() + static_cast<size_t>(y) * static_cast<size_t>(output.RowBytes());
        for (int32_t i = 0; i < output.Columns() * output.bytesPerPixel; ++i) {
            h = (h ^ p[i]) * 16777619u;
        }
    }
    return static_cast<double>(h);
}

void SetCounters(benchmark::State& state, int64_t calls)
{
    state.counters["host_calls"] = static_cast<double>(calls);
    state.counters["output_fnv"] = OutputChecksum();
    state.counters["megapixels_per_s"] =
        benchmark::Counter(static_cast<double>(kWidth) * kHeight / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// The image is made, and one round trip run, before timing: the first round
// trip in the process takes about twice as long as later ones.
void BM_CmykRoundTripWithCache(benchmark::State& state)
{
    if (HostMissing(state))
        return;
    Image();
    int64_t calls = RoundTripWithCache(state);
    for (auto _ : state)
        calls = RoundTripWithCache(state);
    SetCounters(state, calls);
}

// Here the host calls outweigh any first-run cost, and a round trip takes
// seconds (far longer through the ICC host), so only the image is made
// first.
void BM_CmykRoundTripEveryPixelThroughHost(benchmark::State& state)
{
    if (HostMissing(state))
        return;
    Image();
    int64_t calls = 0;
    for (auto _ : state)
        calls = RoundTripEveryPixel(state);
    SetCounters(state, calls);
}

// The same two round trips with a host that keeps its memory; one cached
// round trip first leaves every block they ask for in the host's keeping.
void BM_CmykRoundTripWithCacheHostKeepsMemory(benchmark::State& state)
{
    if (HostMissing(state))
        return;
    Image();
    HostKeepsMemory(true);
    int64_t calls = RoundTripWithCache(state, state.range(0), state.range(1) != 0);
    for (auto _ : state)
        calls = RoundTripWithCache(state, state.range(0), state.range(1) != 0);
    HostKeepsMemory(false);
    SetCounters(state, calls);
}

void BM_CmykRoundTripEveryPixelHostKeepsMemory(benchmark::State& state)
{
    if (HostMissing(state))
        return;
    Image();
    HostKeepsMemory(true);
    RoundTripWithCache(state, state.range(0), false);
    int64_t calls = 0;
    for (auto _ : state)
        calls = RoundTripEveryPixel(state);
    HostKeepsMemory(false);
    SetCounters(state, calls);
}

// The whole image in one RGB buffer, with a host that takes fresh memory.
void BM_CmykWholeImageRoundTripWithCache(benchmark::State& state)
{
    if (HostMissing(state))
        return;
    Image();
    int64_t calls = RoundTripWithCache(state, state.range(0), false, true);
    for (auto _ : state)
        calls = RoundTripWithCache(state, state.range(0), false, true);
    SetCounters(state, calls);
}

// Arguments: host (0 fxhost's engine, 1 ICC), reduced precision keys, a
// sharpening plug-in's exact caches.
BENCHMARK(BM_CmykRoundTripWithCache)
    ->ArgNames({"icc_host", "reduced", "sharpening"})
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({1, 1, 0})
    ->Args({0, 0, 1})
    ->Args({1, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_CmykRoundTripEveryPixelThroughHost)
    ->ArgNames({"icc_host"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_CmykRoundTripWithCacheHostKeepsMemory)
    ->ArgNames({"icc_host", "reduced"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_CmykRoundTripEveryPixelHostKeepsMemory)
    ->ArgNames({"icc_host"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_CmykWholeImageRoundTripWithCache)
    ->ArgNames({"icc_host"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

// Ours on one thread, as the yardstick beside it.
int main(int argc, char** argv) { return RunBenchmarksOnOneThread(argc, argv); }
