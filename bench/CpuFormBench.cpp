// Each effect with a kernel in several CPU forms, on a 24-megapixel RGB
// noise image (6000 x 4000) at 8 and 16 bits, on one thread, in each form
// the CPU has: the portable kernel, the AVX2-level form and, where the
// effect has one, the AVX-512 form. One iteration a row: run the program
// a few times, alternating with the build it is compared with, and take
// the median. Each row's label carries a hash of the result's bytes, which
// must be the same for every form of a row and across builds. Each row
// runs once untimed first.
#include <benchmark/benchmark.h>

#include "RunBenchmarks.h"

#include "effects/colour/BurntSienna.h"
#include "effects/colour/ColourEffects.h"
#include "effects/colour/ContrastColorRange.h"
#include "effects/film/BleachBypass.h"
#include "effects/film/FilmEffects.h"
#include "effects/film/FilmTypeDesigner.h"
#include "effects/film/InfraredThermalCamera.h"
#include "effects/film/PolaroidTransfer.h"
#include "effects/softfocus/ClassicalSoftFocus.h"
#include "effects/softfocus/SoftFocusEffects.h"
#include "effects/tonal/HighKeyLowKey.h"
#include "effects/tonal/Sunshine.h"
#include "effects/tonal/TonalContrast.h"
#include "effects/tonal/TonalEffects.h"
#include "host/effect/ModuleInterface.h"
#include "host/services/IPMHost.h"
#include "imaging/pixels/testing/TestImages.h"
#include "params/DynamicParameters.h"

#include <cstdio>
#include <string>

namespace qvr3 {
namespace {

constexpr int32_t kWidth = 6000;
constexpr int32_t kHeight = 4000;

template <class Effect>
void Use(KernelEffect& effect, KernelCpuForm form)
{
    static_cast<Effect&>(effect).UseCpuForm(form);
}

struct Case {
    const char* className;
    void (*use)(KernelEffect&, KernelCpuForm);
    bool wide;  // an AVX-512 form of its own
};
const Case kCases[] = {
    {"qvr3::InfraredThermalCamera", &Use<InfraredThermalCamera>, false},
    {"qvr3::BleachBypass", &Use<BleachBypass>, false},
    {"qvr3::FilmEffectsFT", &Use<FilmTypeDesigner>, false},
    {"qvr3::PolaroidTransfer", &Use<PolaroidTransfer>, false},
    {"qvr3::TonalContrast", &Use<TonalContrast>, false},
    {"qvr3::HighKey", &Use<KeyLighting>, false},
    {"qvr3::Sunshine", &Use<Sunshine>, false},
    {"qvr3::BurntSienna", &Use<BurntSienna>, true},
    {"qvr3::ContrastColorRange", &Use<ContrastColorRange>, false},
    {"qvr3::ClassicalSoftFocus", &Use<ClassicalSoftFocus>, false},
};

uint64_t HashOf(const IPMImage* image)
{
    uint64_t h = 1469598103934665603ull;
    for (int32_t k = 0; k < 3; ++k)
        for (int32_t y = 0; y < kHeight; ++y) {
            const uint8_t* row = SampleAddress(image, 0, y, k);
            for (int64_t i = 0; i < int64_t{kWidth} * BytesPerSample(image); ++i)
                h = (h ^ row[i]) * 1099511628211ull;
        }
    return h;
}

void BM_CpuForm(benchmark::State& state)
{
    const Case& c = kCases[state.range(0)];
    const auto form = static_cast<KernelCpuForm>(state.range(1));
    const int32_t bytes = static_cast<int32_t>(state.range(2));
    if (!KernelCpuHas(form)) {
        state.SkipWithError("the CPU lacks this form");
        return;
    }
    EffectRegistrar colour{ColourEffectRegistrations()}, film{FilmEffectRegistrations()},
        tonal{TonalEffectRegistrations()}, soft{SoftFocusEffectRegistrations()};
    DynamicParametersHostIPM params;
    IPMHost host{nullptr, c.className, &params};
    IPMEffectInterface* record = CreateEffect(host.GetInterface(), c.className);
    if (!record) {
        state.SkipWithError("no such effect");
        return;
    }
    UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
    record->UpdateParameters(record, &update);
    auto& effect = *static_cast<KernelEffect*>(record->context);
    c.use(effect, form);

    ImagePtr src = MakeImage(kIPMImageRGB, bytes, kWidth, kHeight);
    ImagePtr dst = MakeImage(kIPMImageRGB, bytes, kWidth, kHeight);
    FillRandom(src.get(), 7, bytes == 1 ? 255 : 65535);
    // One run first, untimed: the result's pages and the effect's tables.
    ProcessRequest warm{src.get(), dst.get(), {0, 0, kWidth, kHeight}, 1.0, kProcessModeTile, 0};
    if (effect.DispatchSSE2(&warm) != 0) {
        state.SkipWithError("the render failed");
        record->Release(record);
        return;
    }
    for (auto _ : state) {
        ProcessRequest request{src.get(), dst.get(), {0, 0, kWidth, kHeight}, 1.0, kProcessModeTile, 0};
        if (effect.DispatchSSE2(&request) != 0) {
            state.SkipWithError("the render failed");
            break;
        }
        benchmark::DoNotOptimize(dst.get());
    }
    const char* const names[] = {"portable", "AVX2", "AVX-512"};
    char hash[24];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(HashOf(dst.get())));
    state.SetLabel(std::string(c.className + 6) + " " + names[state.range(1)] + (bytes == 1 ? " 8-bit " : " 16-bit ") +
                   hash);
    record->Release(record);
}

void Cases(benchmark::internal::Benchmark* b)
{
    for (int c = 0; c < int(std::size(kCases)); ++c)
        for (int bytes : {1, 2})
            for (int form = 0; form < (kCases[c].wide ? 3 : 2); ++form)
                b->Args({c, form, bytes});
}

BENCHMARK(BM_CpuForm)->Apply(Cases)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qvr3

int main(int argc, char** argv) { return RunBenchmarksOnOneThread(argc, argv); }
