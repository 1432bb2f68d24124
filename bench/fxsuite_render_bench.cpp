// The final rendering of the effects module, driven in-process by fxhost's
// own host on a 24-megapixel 16-bit RGB image: a replayed pass-through run
// (Prepare, Start with its 1:8 preparation read and 24 tiles, Finish), and
// replays of some heavier effects at their defaults, a toning look and the
// thermal camera on 8 and 16 bits. Each row runs on one thread
// (FX_THREADS=1) and on every core, and its yardstick with it: the
// counter "x_memcpy" is the median over the iterations of the run's time
// over that of memcpy reading and writing the image's bytes once on as
// many threads (the median of three copies), timed just before the run on
// warm buffers of its own: a burst of other work on a shared machine then
// moves both alike.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Machine.h"
#include "RenderBench.h"
#include "RunBenchmarks.h"
#include "filterhost/HeapKeeping.h"
#include "filterhost/PluginModule.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// A replay of the descriptor text at its defaults, timed as above, on the
// given threads.
void TimeReplay(benchmark::State& state, const char* descriptorText, int bits, int64_t threads)
{
    fxbench::UseThreads(static_cast<int>(threads));
    std::string error;
    auto module = fxhost::PluginModule::Load(std::string(FX_TEST_MODULE_DIR) + "/fxsuite_test_module.so", &error);
    if (!module) {
        state.SkipWithError(error.c_str());
        return;
    }
    const fxhost::HostImage image = fxbench::NoiseImage(kWidth, kHeight, bits);
    fxhost::Descriptor descriptor;
    if (!fxhost::DescriptorFromText(descriptorText, &descriptor, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    fxbench::TimeAgainstMemcpy(state, fxbench::RgbBytes(kWidth, kHeight, bits), [&]() -> double {
        const double seconds = fxbench::TimedReplay(module->Entry(), image, &descriptor, &error);
        if (seconds < 0)
            state.SkipWithError(error.c_str());
        return seconds;
    });
}

void BM_PassThroughReplay(benchmark::State& state)
{
    TimeReplay(state, "p000 TEXT str:SelectedFilter=qvr3::TestPassThrough\n", 16, state.range(0));
}

// Two film looks at their defaults: the per-cell histograms, and the two
// passes with three blurs.
void BM_BleachBypassReplay(benchmark::State& state)
{
    TimeReplay(state, "p000 TEXT str:SelectedFilter=qvr3::BleachBypass\n", 16, state.range(0));
}
void BM_PolaroidTransferReplay(benchmark::State& state)
{
    TimeReplay(state, "p000 TEXT str:SelectedFilter=qvr3::PolaroidTransfer\n", 16, state.range(0));
}

// A toning look with its tone curve, on 8- and 16-bit images.
void BM_BurntSiennaReplay(benchmark::State& state)
{
    TimeReplay(state, "p000 TEXT str:SelectedFilter=qvr3::BurntSienna\n", static_cast<int>(state.range(0)),
               state.range(1));
}

// The thermal palette around a placed centre (the demo's setting): a table
// of sines, a distance inside the centre's disc, a draw and a box blur.
void BM_InfraredThermalCameraReplay(benchmark::State& state)
{
    TimeReplay(state,
               "p000 TEXT str:SelectedFilter=qvr3::InfraredThermalCamera\n"
               "p001 TEXT pt:qvr3::InfraredThermalCamera.positionPicker=(180,120)\n"
               "p002 TEXT int:qvr3::InfraredThermalCamera.slider1val=60\n"
               "p003 TEXT int:qvr3::InfraredThermalCamera.slider2val=20\n"
               "p004 TEXT int:qvr3::InfraredThermalCamera.slider3val=30\n",
               static_cast<int>(state.range(0)), state.range(1));
}

}  // namespace

// One thread, and every core this process may run on.
const std::vector<int64_t> kThreads = {1, fxbench::TheMachine().cores};

BENCHMARK(BM_PassThroughReplay)
    ->ArgNames({"fx_threads"})
    ->ArgsProduct({kThreads})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_BleachBypassReplay)
    ->ArgNames({"fx_threads"})
    ->ArgsProduct({kThreads})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_PolaroidTransferReplay)
    ->ArgNames({"fx_threads"})
    ->ArgsProduct({kThreads})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_BurntSiennaReplay)
    ->ArgNames({"bits", "fx_threads"})
    ->ArgsProduct({{8, 16}, kThreads})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_InfraredThermalCameraReplay)
    ->ArgNames({"bits", "fx_threads"})
    ->ArgsProduct({{8, 16}, kThreads})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

int main(int argc, char** argv)
{
    // Freed memory kept as fxhost keeps it, so each replay times what a run does.
    fxhost::KeepWorkingBlocksInHeap();
    return RunBenchmarks(argc, argv);
}
