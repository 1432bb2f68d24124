// The preview against the final rendering on a 24-megapixel 8-bit RGB image
// with Brilliance/Warmth, in process over fxhost's host: the time from a
// parameter change (InvalidateFiltered) until a 1:1 view of 1600 x 1000
// pixels is filtered tile by tile on the worker, and the time the final
// rendering takes for the same rectangle. The counter "preview_over_final"
// is their ratio. The preview is a real window: run under an X server
// (scripts/bench.sh uses Xvfb when no display is set).
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "effects/colour/ColourEffects.h"
#include "host/call/PluginCallState.h"
#include "host/effect/EffectRegistry.h"
#include "host/filterlist/IPMHostFilterRegistry.h"
#include "host/filterobject/IPMFilterObject.h"
#include "host/rendering/FinalRendering.h"
#include "imaging/preview/PreviewBuffer.h"
#include "params/DynamicParameters.h"
#include "ui/preview/view/Preview.h"
#include "ui/preview/view/WholeImageRender.h"
#include "ui/preview/view/testing/PreviewHostRun.h"

namespace fxsuite {
namespace {

// Both image edges stay below 32767, which lets SetFilterRect narrow coordinates to int16_t
// without loss.
constexpr int kWidth = 6000, kHeight = 4000;
constexpr int kViewWidth = 1600, kViewHeight = 1000;
constexpr const char* kEffect = "qvr3::BrillianceWarmth";

using Clock = std::chrono::steady_clock;

// Turns a rectangle of origin and size into one of edges, in the order top, left, bottom, right: x
// 2200, y 1500, w 1600, h 1000 becomes 1500, 2200, 2500, 3800. The 32-bit copy is written too when
// the record has one, so the two agree.
void SetFilterRect(FilterRecord& r, const IPMRect& rect)
{
    r.filterRect = Rect{int16_t(rect.y), int16_t(rect.x), int16_t(rect.y + rect.h), int16_t(rect.x + rect.w)};
    if (r.bigDocumentData)
        r.bigDocumentData->filterRect32 = VRect{rect.y, rect.x, rect.y + rect.h, rect.x + rect.w};
}

// The whole measurement loop runs inside one host run's callback, where the filter record is at
// hand. The totals live outside it because the counters are worked out after the run returns.
void BM_PreviewAgainstFinal(benchmark::State& state)
{
    const fxhost::HostImage image = previewhost::MakeImage(kWidth, kHeight, plugInModeRGBColor);
    double previewSeconds = 0, finalSeconds = 0;
    int rounds = 0;
    const auto run = previewhost::HostRun::Run(image, fxhost::HostOptions{}, [&](FilterRecord& r) {
        EffectRegistrar registrar(qvr3::ColourEffectRegistrations());
        DynamicParametersHostIPM params;
        params.SetString("SelectedFilter", kEffect, false);
        IPMHostFilterRegistry registry(&r, &params, IPMSize{kWidth, kHeight}, IPMRect{0, 0, kWidth, kHeight},
                                       r.imageMode);
        if (registry.LoadModule("", true) != IPMHostFilterRegistry::kLoaded) {
            state.SkipWithError("no effects");
            // Leaves only the callback; rounds stays 0, so no counters are set below.
            return;
        }
        IPMFilterObject* filter = registry.GetFilterObject(kEffect);
        previewhost::CompletionSink sink;
        FilterThreadManager manager(FilterThreadManager::kDefaultEventId, &sink, nullptr);
        // The sink and the manager point at each other: the manager's constructor takes the sink,
        // so the sink learns of the manager afterwards.
        sink.manager = &manager;
        auto render = std::make_unique<WholeImageRender>(&r, nullptr, filter, 8, &manager);
        manager.SetMainBuffer(render->GetFiltered());
        auto* frame = new wxFrame(nullptr, wxID_ANY, "preview bench");
        frame->SetClientSize(kViewWidth, kViewHeight);
        const std::vector<PreviewZoom> table{{0, 0}, {1, 1}, {3, 1}};
        auto* preview = new Preview(frame, 1001,
                                    {.record = &r,
                                     .filter = filter,
                                     .render = render.get(),
                                     .manager = &manager,
                                     .position = wxPoint(0, 0),
                                     .size = wxSize(kViewWidth, kViewHeight),
                                     .zoomTable = &table});
        frame->Show();
        preview->ScrollToAndLayout(kWidth / 2.0, kHeight / 2.0, PreviewGeometry::kCentreBoth);
        // The first filtering is finished before any timing, so each round starts from a settled
        // view.
        previewhost::PumpEventsUntil([&] { return previewhost::BlocksFiltered(*preview, manager); });
        const IPMRect visible = preview->GetVisibleRect();

        int value = 20;
        for (auto _ : state) {
            // The value goes 80, 20, 80 and so on, so every round differs from the one before and
            // has a real change to filter.
            value = value == 20 ? 80 : 20;
            params.SetInt(wxString(kEffect) + ".slider1val", value, false);
            // Done before the clock starts, so its cost is not in the preview's time.
            render->Invalidate();
            const auto start = Clock::now();
            preview->InvalidateFiltered(true);
            previewhost::PumpEventsUntil([&] { return previewhost::BlocksFiltered(*preview, manager); });
            const double p = std::chrono::duration<double>(Clock::now() - start).count();

            int16_t result = 0;
            // ApplyFilterToImage is handed only the registry; the record, parameters and result
            // slot are set here. The state is cleared again after the call because it points at
            // this round's local result.
            CurrentCall() = PluginCallState{};
            CurrentCall().record = &r;
            CurrentCall().result = &result;
            CurrentCall().parameters = &params;
            SetFilterRect(r, visible);
            const auto finalStart = Clock::now();
            ApplyFilterToImage(&registry);
            const double f = std::chrono::duration<double>(Clock::now() - finalStart).count();
            // The whole image is put back before the result is checked, so a failed round leaves
            // the same rectangle as a good one.
            SetFilterRect(r, IPMRect{0, 0, kWidth, kHeight});
            CurrentCall() = PluginCallState{};
            if (result != 0) {
                state.SkipWithError("the final rendering failed");
                // Breaks instead of returning, so the window and the render are still taken down
                // below.
                break;
            }
            state.SetIterationTime(p);
            previewSeconds += p;
            finalSeconds += f;
            ++rounds;
        }
        frame->Destroy();
        // Events are pumped until the manager is idle, and only then is the render released, since
        // the manager's main buffer came from it.
        previewhost::PumpEventsUntil([&] { return !manager.IsBusy(); });
        render.reset();
    });
    if (!run.Ok()) {
        state.SkipWithError("the host run failed");
        return;
    }
    if (rounds > 0) {
        state.counters["final_ms"] = finalSeconds / rounds * 1000.0;
        // A ratio of totals, not a mean of ratios: previews of 30 and 30 ms against finals of 20
        // and 10 ms give 2.0, not 2.25.
        state.counters["preview_over_final"] = previewSeconds / finalSeconds;
        std::printf("preview %.1f ms, final %.1f ms, ratio %.2f\n", previewSeconds / rounds * 1000.0,
                    finalSeconds / rounds * 1000.0, previewSeconds / finalSeconds);
    }
}

}  // namespace

// Manual time keeps the final rendering, which shares the loop, out of the reported time.
BENCHMARK(BM_PreviewAgainstFinal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace fxsuite

int main(int argc, char** argv)
{
    // No accessibility bus: nothing here needs it.
    ::setenv("NO_AT_BRIDGE", "1", 1);
    wxApp::SetInstance(new wxApp);
    // wxWidgets gets an argument list of its own, leaving the real one to the benchmark library's
    // flags.
    int wxArgc = 1;
    char name[] = "preview_filtering_bench";
    char* wxArgv[] = {name, nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::fprintf(stderr, "preview_filtering_bench: no X display\n");
        // Without a display the program ends with status 0 and measures nothing.
        return 0;
    }
    wxTheApp->CallOnInit();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
