// One full paint of a 1600 x 1000 preview whose tiles are ready, as each
// frame of scrolling costs it: 1:1 and 3:1, view modes 1 (one view) and 2
// (source and filtered side by side). In process over fxhost's host with
// Brilliance/Warmth on a 4000 x 3000 8-bit RGB image; the paint is drawn
// into an off-screen bitmap of the control's size. Needs an X server
// (scripts/bench.sh uses Xvfb when no display is set).
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/region.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "effects/colour/ColourEffects.h"
#include "host/effect/EffectRegistry.h"
#include "host/filterlist/IPMHostFilterRegistry.h"
#include "host/filterobject/IPMFilterObject.h"
#include "imaging/preview/PreviewBuffer.h"
#include "params/DynamicParameters.h"
#include "ui/preview/view/Preview.h"
#include "ui/preview/view/WholeImageRender.h"
#include "ui/preview/view/testing/PreviewHostRun.h"

namespace fxsuite {
namespace {

constexpr int kImageW = 4000, kImageH = 3000;
constexpr int kControlW = 1600, kControlH = 1000;
constexpr const char* kPaintBenchEffect = "qvr3::BrillianceWarmth";

// Arguments: zoom numerator (1 or 3) and view mode (1 or 2).
void BM_PreviewFullPaint(benchmark::State& state)
{
    const int32_t numerator = int32_t(state.range(0)), viewMode = int32_t(state.range(1));
    const fxhost::HostImage image = previewhost::MakeImage(kImageW, kImageH, plugInModeRGBColor);
    const auto run = previewhost::HostRun::Run(image, fxhost::HostOptions{}, [&](FilterRecord& r) {
        EffectRegistrar registrar(qvr3::ColourEffectRegistrations());
        DynamicParametersHostIPM params;
        IPMHostFilterRegistry registry(&r, &params, IPMSize{kImageW, kImageH}, IPMRect{0, 0, kImageW, kImageH},
                                       r.imageMode);
        if (registry.LoadModule("", true) != IPMHostFilterRegistry::kLoaded) {
            state.SkipWithError("no effects");
            return;
        }
        IPMFilterObject* filter = registry.GetFilterObject(kPaintBenchEffect);
        previewhost::CompletionSink sink;
        FilterThreadManager manager(FilterThreadManager::kDefaultEventId, &sink, nullptr);
        sink.manager = &manager;
        auto render = std::make_unique<WholeImageRender>(&r, nullptr, filter, 8, &manager);
        manager.SetMainBuffer(render->GetFiltered());
        auto* frame = new wxFrame(nullptr, wxID_ANY, "preview paint bench");
        frame->SetClientSize(kControlW, kControlH);
        const std::vector<PreviewZoom> table{{0, 0}, {1, 1}, {3, 1}};
        auto* preview = new Preview(frame, 1001,
                                    {.numerator = numerator,
                                     .viewMode = viewMode,
                                     .record = &r,
                                     .filter = filter,
                                     .render = render.get(),
                                     .manager = &manager,
                                     .position = wxPoint(0, 0),
                                     .size = wxSize(kControlW, kControlH),
                                     .frame = true,
                                     .zoomTable = &table});
        frame->Show();
        preview->ScrollToAndLayout(kImageW / 2.0, kImageH / 2.0, PreviewGeometry::kCentreBoth);
        previewhost::PumpEventsUntil([&] { return previewhost::BlocksFiltered(*preview, manager); });
        wxBitmap target(kControlW, kControlH, 24);
        const wxRegion all(0, 0, kControlW, kControlH);
        for (auto _ : state) {
            wxMemoryDC dc(target);
            preview->PaintTo(dc, all, false);
        }
        frame->Destroy();
        previewhost::PumpEventsUntil([&] { return !manager.IsBusy(); });
        render.reset();
    });
    if (!run.Ok())
        state.SkipWithError("the host run failed");
}

}  // namespace

BENCHMARK(BM_PreviewFullPaint)
    ->ArgNames({"zoom", "mode"})
    ->Args({1, 1})
    ->Args({3, 1})
    ->Args({1, 2})
    ->Args({3, 2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace fxsuite

int main(int argc, char** argv)
{
    // No accessibility bus: nothing here needs it.
    ::setenv("NO_AT_BRIDGE", "1", 1);
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    char name[] = "preview_paint_bench";
    char* wxArgv[] = {name, nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::fprintf(stderr, "preview_paint_bench: no X display\n");
        return 0;
    }
    wxTheApp->CallOnInit();
    wxInitAllImageHandlers();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
