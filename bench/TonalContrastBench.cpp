// Tonal Contrast on a 24-megapixel 16-bit RGB image (6000 x 4000) with its
// defaults, processed whole through the effect record on the chosen CPU
// path, beside a memcpy of the same bytes: the counter x_memcpy is the
// render's time over the copy's. Argument 0 renders the default histogram
// blur base, 1 the box-blurred base of "Conventional High Pass Contrast".
#include <benchmark/benchmark.h>

#include "RunBenchmarks.h"

#include "effects/tonal/TonalEffects.h"
#include "host/effect/EffectBase.h"
#include "host/effect/ModuleInterface.h"
#include "host/services/IPMHost.h"
#include "imaging/pixels/testing/TestImages.h"
#include "params/DynamicParameters.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace qvr3 {
namespace {

constexpr int32_t kWidth = 6000;
constexpr int32_t kHeight = 4000;
constexpr const char* kClass = "qvr3::TonalContrast";

using Clock = std::chrono::steady_clock;

// The fastest of a few copies of the image's bytes, in seconds.
double MemcpySeconds(size_t bytes)
{
    std::vector<uint8_t> from(bytes, 7), to(bytes);
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const auto start = Clock::now();
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

void BM_TonalContrast24MP16Bit(benchmark::State& state)
{
    EffectRegistrar registrar{TonalEffectRegistrations()};
    DynamicParametersHostIPM params;
    IPMHost host{nullptr, kClass, &params};
    IPMEffectInterface* record = CreateEffect(host.GetInterface(), kClass);
    if (!record) {
        state.SkipWithError("no such effect");
        return;
    }
    params.SetInt(wxString(kClass) + ".checkbox1", static_cast<int>(state.range(0)), false);
    UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
    record->UpdateParameters(record, &update);

    ImagePtr src = MakeImage(kIPMImageRGB, 2, kWidth, kHeight);
    ImagePtr dst = MakeImage(kIPMImageRGB, 2, kWidth, kHeight);
    FillRandom(src.get(), 7, 65535);
    const size_t bytes = size_t{kWidth} * kHeight * 3 * 2;
    const double copy = MemcpySeconds(bytes);

    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        ProcessRequest request{src.get(), dst.get(), {0, 0, kWidth, kHeight}, 1.0, kProcessModeTile, 0};
        if (record->Process(record, &request) != 0) {
            state.SkipWithError("the render failed");
            break;
        }
        benchmark::DoNotOptimize(dst.get());
        total += std::chrono::duration<double>(Clock::now() - start).count();
    }
    if (state.iterations() > 0) {
        state.counters["x_memcpy"] = total / static_cast<double>(state.iterations()) / copy;
        state.counters["memcpy_ms"] = copy * 1000.0;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    state.SetLabel(state.range(0) == 0 ? "histogram blur base" : "box blur base");
    record->Release(record);
}

BENCHMARK(BM_TonalContrast24MP16Bit)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qvr3

// Ours on one thread, as the yardstick beside it.
int main(int argc, char** argv) { return RunBenchmarksOnOneThread(argc, argv); }
