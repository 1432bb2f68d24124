// The three film-type effects on the same 24-megapixel 16-bit RGB image as
// the engine's benchmark, each with one of its presets chosen as the dialog
// chooses it: Film Effects with grain in all three tone ranges, Cross
// Balance and Cross Processing without grain (their presets have none).
#include <benchmark/benchmark.h>

#include "effects/film/FilmEffects.h"
#include "host/effect/ModuleInterface.h"
#include "host/services/IPMHost.h"
#include "imaging/pixels/testing/TestImages.h"
#include "params/DynamicParameters.h"

#include <string>

namespace qvr3 {
namespace film_type_effects_bench {

constexpr int32_t kWidth = 6000;
constexpr int32_t kHeight = 4000;

void RenderPreset(benchmark::State& state, const char* className, int32_t choice)
{
    EffectRegistrar registrar{FilmEffectRegistrations()};
    DynamicParametersHostIPM params;
    IPMHost host{nullptr, className, &params};
    IPMEffectInterface* record = CreateEffect(host.GetInterface(), className);
    if (!record) {
        state.SkipWithError("no such effect");
        return;
    }
    params.SetInt(wxString(className) + ".filmtypecombobox", choice, false);
    ParameterChange change{"filmtypecombobox", nullptr, &choice};
    record->ParameterChanged(record, &change);
    UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
    record->UpdateParameters(record, &update);

    ImagePtr src = MakeImage(kIPMImageRGB, 2, kWidth, kHeight);
    ImagePtr dst = MakeImage(kIPMImageRGB, 2, kWidth, kHeight);
    FillRandom(src.get(), 7, 65535);
    for (auto _ : state) {
        ProcessRequest request{src.get(), dst.get(), {0, 0, kWidth, kHeight}, 1.0, kProcessModeTile, 0};
        if (record->Process(record, &request) != 0) {
            state.SkipWithError("the render failed");
            break;
        }
        benchmark::DoNotOptimize(dst.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * int64_t{kWidth} * kHeight * 3 * 2);
    record->Release(record);
}

// Stock 9 has the coarsest grain, in all three ranges.
void BM_FilmEffectsStock9(benchmark::State& state) { RenderPreset(state, "qvr3::FilmEffectsFT", 9); }
void BM_CrossBalancePreset5(benchmark::State& state) { RenderPreset(state, "qvr3::CrossBalanceFT", 5); }
void BM_CrossProcessingL05(benchmark::State& state) { RenderPreset(state, "qvr3::CrossProcessingFT", 16); }

BENCHMARK(BM_FilmEffectsStock9)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrossBalancePreset5)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrossProcessingL05)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace film_type_effects_bench
}  // namespace qvr3
