// The final rendering of the effects module, driven in-process by fxhost's
// own host on a 24-megapixel 16-bit RGB image: a replayed pass-through run
// (Prepare, Start with its 1:8 preparation read and 24 tiles, Finish), and
// replays of some heavier effects at their defaults, a toning look on 8
// and 16 bits. The
// counter "x_memcpy" is the median over the iterations of the run's time
// over that of memcpy reading and writing the image's bytes once, timed
// just before the run on warm buffers of its own: a burst of other work on
// a shared machine then moves both alike.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Descriptor.h"
#include "FilterHost.h"
#include "HostImage.h"
#include "HostLog.h"
#include "HostOptions.h"
#include "Median.h"
#include "PluginModule.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

fxhost::HostImage MakeImage(int bits)
{
    fxhost::HostImage image(kWidth, kHeight, bits == 8 ? plugInModeRGBColor : plugInModeRGB48, false);
    const uint32_t levels = bits == 8 ? 256u : 32769u;
    uint32_t state = 1;
    // An 8-bit image stays in bytes, as one read from a file does.
    for (int p = 0; p < image.Planes(); ++p) {
        unsigned char* bytes = image.Narrow() ? image.Bytes(p) : nullptr;
        uint16_t* plane = bytes ? nullptr : image.Plane(p);
        for (size_t i = 0; i < image.PlaneSize(); ++i) {
            state = state * 214013u + 2531011u;
            const uint16_t v = uint16_t(((state >> 16) & 0x7fff) % levels);
            if (bytes)
                bytes[i] = static_cast<unsigned char>(v);
            else
                plane[i] = v;
        }
    }
    return image;
}

// memcpy reading and writing the image's samples once at the given depth,
// between buffers of their own that stay in memory.
class MemcpyYardstick {
public:
    explicit MemcpyYardstick(int bits) : from_(size_t(kWidth) * kHeight * 3 * (bits / 8), 1), to_(from_.size(), 0)
    {
        Seconds();  // warm
    }
    double Seconds()
    {
        const auto start = std::chrono::steady_clock::now();
        std::memcpy(to_.data(), from_.data(), from_.size());
        benchmark::DoNotOptimize(to_.data());
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

private:
    std::vector<uint8_t> from_, to_;
};

// A replay of the descriptor text at its defaults, timed as above.
void TimeReplay(benchmark::State& state, const char* descriptorText, int bits = 16)
{
    std::string error;
    auto module = fxhost::PluginModule::Load(std::string(FX_TEST_MODULE_DIR) + "/fxsuite_test_module.so", &error);
    if (!module) {
        state.SkipWithError(error.c_str());
        return;
    }
    const fxhost::HostImage image = MakeImage(bits);
    fxhost::Descriptor descriptor;
    if (!fxhost::DescriptorFromText(descriptorText, &descriptor, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    fxhost::HostOptions options;
    options.replay = true;
    MemcpyYardstick copy(bits);
    // One run on a fresh host, as each iteration has; seconds, or < 0 with
    // the error reported.
    auto run = [&]() -> double {
        fxhost::HostLog log;
        fxhost::FilterHost host(options, log);
        if (!host.SetImage(image, &error)) {
            state.SkipWithError(error.c_str());
            return -1;
        }
        host.SetDescriptor(descriptor);
        const auto start = std::chrono::steady_clock::now();
        const fxhost::RunResult result = host.Run(module->Entry());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!result.Ok()) {
            state.SkipWithError("the run failed");
            return -1;
        }
        return seconds;
    };
    // The first run in the process takes about twice as long as later
    // ones; leave it untimed.
    if (run() < 0)
        return;
    std::vector<double> ratios;
    for (auto _ : state) {
        const double yardstick = copy.Seconds();
        const double seconds = run();
        if (seconds < 0)
            return;
        state.SetIterationTime(seconds);
        ratios.push_back(seconds / yardstick);
    }
    state.counters["x_memcpy"] = Median(ratios);
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 3 * (bits / 8));
}

void BM_PassThroughReplay(benchmark::State& state)
{
    TimeReplay(state, "p000 TEXT str:SelectedFilter=qvr3::TestPassThrough\n");
}

// Two film looks at their defaults: the per-cell histograms, and the two
// passes with three blurs.
void BM_BleachBypassReplay(benchmark::State& state)
{
    TimeReplay(state, "p000 TEXT str:SelectedFilter=qvr3::BleachBypass\n");
}
void BM_PolaroidTransferReplay(benchmark::State& state)
{
    TimeReplay(state, "p000 TEXT str:SelectedFilter=qvr3::PolaroidTransfer\n");
}

// A toning look with its tone curve, on 8- and 16-bit images.
void BM_BurntSiennaReplay(benchmark::State& state)
{
    TimeReplay(state, "p000 TEXT str:SelectedFilter=qvr3::BurntSienna\n", static_cast<int>(state.range(0)));
}

}  // namespace

BENCHMARK(BM_PassThroughReplay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BleachBypassReplay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PolaroidTransferReplay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BurntSiennaReplay)->Arg(8)->Arg(16)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
