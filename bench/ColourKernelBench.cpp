// The colour effects' pixel loops on each CPU path at both sample widths,
// driven through the effect record as the module's host drives it: one
// 1024 x 768 tile, processed whole per iteration. Compare paths and widths
// with the same build; compare builds with the same machine and load.
#include <benchmark/benchmark.h>

#include "RunBenchmarks.h"

#include "effects/colour/BurntSienna.h"
#include "effects/frame/KernelEffect.h"
#include "effects/colour/ColourEffects.h"
#include "params/DynamicParameters.h"
#include "host/services/IPMHost.h"
#include "host/effect/ModuleInterface.h"
#include "imaging/pixels/testing/TestImages.h"

#include <string>

namespace qvr3 {
namespace {

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;

// The effects and one setting each, a popup choice where they have one.
struct Case {
    const char* className;
    const char* popup;  // nullptr: none set
    int popupValue;
};
constexpr Case kCases[] = {
    {"qvr3::SkylightFilter", nullptr, 0},   {"qvr3::Colorize", "popup", 2},
    {"qvr3::BWConversion", nullptr, 0},     {"qvr3::ContrastColorRange", nullptr, 0},
    {"qvr3::BrillianceWarmth", nullptr, 0}, {"qvr3::WhiteNeutralizer", nullptr, 0},
    {"qvr3::ReflectorEffects", "popup", 2}, {"qvr3::BurntSienna", nullptr, 0},
};

void BM_ColourKernel(benchmark::State& state)
{
    const Case& c = kCases[state.range(0)];
    const int32_t path = static_cast<int32_t>(state.range(1));
    const int32_t bytes = static_cast<int32_t>(state.range(2));
    state.SetLabel(std::string(c.className + 6) +
                   (path == 0   ? " portable"
                    : path == 1 ? " SSE"
                                : " SSE2") +
                   (bytes == 1 ? " 8-bit" : " 16-bit"));

    EffectRegistrar registrar{ColourEffectRegistrations()};
    DynamicParametersHostIPM params;
    IPMHost host{nullptr, c.className, &params};
    IPMEffectInterface* record = CreateEffect(host.GetInterface(), c.className);
    if (!record) {
        state.SkipWithError("no such effect");
        return;
    }
    if (c.popup)
        params.SetInt(wxString(c.className) + "." + c.popup, c.popupValue, false);
    UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
    record->UpdateParameters(record, &update);

    ImagePtr src = MakeImage(kIPMImageRGB, bytes, kWidth, kHeight);
    ImagePtr dst = MakeImage(kIPMImageRGB, bytes, kWidth, kHeight);
    FillRandom(src.get(), 7, bytes == 1 ? 255 : 65535);
    auto& effect = static_cast<KernelEffect&>(*record->context);
    int32_t (KernelEffect::*const dispatch[])(ProcessRequest*) = {
        &KernelEffect::DispatchANSIC, &KernelEffect::DispatchSSE, &KernelEffect::DispatchSSE2};
    for (auto _ : state) {
        ProcessRequest request{src.get(), dst.get(), {0, 0, kWidth, kHeight}, 1.0, kProcessModeTile, 0};
        if ((effect.*dispatch[path])(&request) != 0) {
            state.SkipWithError("the pass failed");
            break;
        }
        benchmark::DoNotOptimize(dst.get());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
    record->Release(record);
}

void Cases(benchmark::internal::Benchmark* b)
{
    for (int c = 0; c < int(std::size(kCases)); ++c)
        for (int path = 0; path < 3; ++path)
            for (int bytes : {1, 2})
                b->Args({c, path, bytes});
}

BENCHMARK(BM_ColourKernel)->Apply(Cases)->Unit(benchmark::kMillisecond);

// Burnt Sienna in each instruction set the CPU has, at both widths, at the
// defaults and with the shadows protected (the protection's lookups are
// skipped only at 0); the time per pixel is the inverse of items_per_second.
void BM_BurntSiennaForms(benchmark::State& state)
{
    const auto form = static_cast<KernelCpuForm>(state.range(0));
    const int32_t bytes = static_cast<int32_t>(state.range(1));
    const bool protect = state.range(2) != 0;
    const char* const names[] = {"portable", "AVX2", "AVX-512"};
    state.SetLabel(std::string(names[state.range(0)]) + (bytes == 1 ? " 8-bit" : " 16-bit") +
                   (protect ? " protected" : ""));
    if (!KernelCpuHas(form)) {
        state.SkipWithError("the CPU lacks this form");
        return;
    }
    EffectRegistrar registrar{ColourEffectRegistrations()};
    DynamicParametersHostIPM params;
    IPMHost host{nullptr, "qvr3::BurntSienna", &params};
    IPMEffectInterface* record = CreateEffect(host.GetInterface(), "qvr3::BurntSienna");
    if (!record) {
        state.SkipWithError("no such effect");
        return;
    }
    if (protect)
        params.SetInt("qvr3::BurntSienna.slider1adv", 20, false);
    UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
    record->UpdateParameters(record, &update);
    static_cast<BurntSienna&>(*static_cast<KernelEffect*>(record->context)).UseCpuForm(form);

    ImagePtr src = MakeImage(kIPMImageRGB, bytes, kWidth, kHeight);
    ImagePtr dst = MakeImage(kIPMImageRGB, bytes, kWidth, kHeight);
    FillRandom(src.get(), 7, bytes == 1 ? 255 : 65535);
    for (auto _ : state) {
        ProcessRequest request{src.get(), dst.get(), {0, 0, kWidth, kHeight}, 1.0, kProcessModeTile, 0};
        if (record->Process(record, &request) != 0) {
            state.SkipWithError("the pass failed");
            break;
        }
        benchmark::DoNotOptimize(dst.get());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
    record->Release(record);
}

BENCHMARK(BM_BurntSiennaForms)->ArgsProduct({{0, 1, 2}, {1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qvr3

// Ours on one thread, as the yardstick beside it.
int main(int argc, char** argv) { return RunBenchmarksOnOneThread(argc, argv); }
