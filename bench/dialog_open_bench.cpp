// Opening fxsuite's dialog on a 24-megapixel 8-bit RGB photograph: the
// time from the decoded image handed to fxhost's host (in process, as
// fxhost hands it over) until the dialog is on screen with its preview
// filtered, on one thread and on all cores; and beside it the decode of the
// same picture from a PNG file made here, so the opening reads as
// "decode + N s". The dialog opens as on first use (a fresh settings
// folder, the first listed effect), and once more with a blur-based effect
// chosen. The first opening in the process pays
// for fresh memory, so it takes longer than the next ones. A window: run
// under an X server (scripts/bench.sh uses Xvfb when no display is set).
#include <benchmark/benchmark.h>
#include <sys/types.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/evtloop.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "ModuleEffectList.h"
#include "filterhost/FilterHost.h"
#include "filterhost/HeapKeeping.h"
#include "filterhost/HostLog.h"
#include "filterhost/HostOptions.h"
#include "fxcommon/Parallel.h"
#include "host/effect/EffectRegistry.h"
#include "host/entry/SettingsStore.h"
#include "host/filterlist/IPMHostFilterRegistry.h"
#include "imagefile/ImageFile.h"
#include "imaging/hostservices/HostRects.h"
#include "localization/BuiltinTexts.h"
#include "localization/LocalizationTable.h"
#include "params/DynamicParameters.h"
#include "ui/dialog/hostdialog/IPMHostDialog.h"
#include "ui/preview/view/testing/PreviewHostRun.h"

namespace fxsuite {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 6000, kHeight = 4000;

fs::path& WorkFolder()
{
    static fs::path folder;
    return folder;
}

fs::path PhotoPath() { return WorkFolder() / "photo.png"; }

// Sky, land and textured detail, so the PNG compresses as a photograph does
// rather than as flat colour.
fxhost::HostImage MakePhoto()
{
    fxhost::HostImage image(kWidth, kHeight, plugInModeRGBColor, false);
    uint32_t noise = 12345;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int grain = int(noise >> 28) - 8;
            const double horizon = kHeight * (0.45 + 0.05 * std::sin(x * 0.002));
            const bool sky = y < horizon;
            const double shade = sky ? double(y) / horizon : 0.5 + 0.5 * std::sin(x * 0.013) * std::cos(y * 0.011);
            const int base[3] = {sky ? 90 + int(80 * shade) : 70 + int(90 * shade),
                                 sky ? 130 + int(70 * shade) : 90 + int(70 * shade),
                                 sky ? 220 - int(40 * shade) : 40 + int(50 * shade)};
            for (int p = 0; p < 3; ++p)
                image.Bytes(p)[size_t(y) * kWidth + x] = uint8_t(std::clamp(base[p] + grain, 0, 255));
        }
    return image;
}

const fxhost::HostImage& DecodedPhoto()
{
    static const fxhost::HostImage image = fxhost::ImageFile::Read(PhotoPath().string());
    return image;
}

void BM_DecodePng(benchmark::State& state)
{
    for (auto _ : state) {
        const fxhost::HostImage image = fxhost::ImageFile::Read(PhotoPath().string());
        benchmark::DoNotOptimize(image.Width());
    }
}

std::function<void(FilterRecord&)>& StartBody()
{
    static std::function<void(FilterRecord&)> body;
    return body;
}

void Entry(int16_t selector, void* record, intptr_t*, int16_t*)
{
    if (selector != filterSelectorStart)
        return;
    auto& r = *static_cast<FilterRecord*>(record);
    StartBody()(r);
    // Nothing is left to process: the host ends the run.
    r.inRect = r.outRect = r.maskRect = Rect{};
    if (r.bigDocumentData)
        r.bigDocumentData->inRect32 = r.bigDocumentData->outRect32 = r.bigDocumentData->maskRect32 = VRect{};
}

// The effects the dialog opens with: the first listed, as on first use, and
// one of blurs that a user may have left chosen.
const char* const kOpeningEffects[] = {"", "qvr3::DynamicSkinSoftener"};

// Arguments: threads (0: all the process may use), the effect (an index
// into kOpeningEffects).
void BM_OpenDialogToFilteredPreview(benchmark::State& state)
{
    const char* chosen = kOpeningEffects[state.range(1)];
    if (state.range(0) > 0)
        ::setenv("FX_THREADS", std::to_string(state.range(0)).c_str(), 1);
    else
        ::unsetenv("FX_THREADS");
    state.counters["threads"] = fxcommon::ThreadBudget();
    double load[1] = {0};
    if (getloadavg(load, 1) == 1)
        state.counters["load"] = load[0];
    wxString effect;
    for (auto _ : state) {
        // The decoded picture, as fxhost holds it after reading the file.
        fxhost::HostImage photo = DecodedPhoto();
        // A fresh settings folder: the first opening, nothing stored yet.
        const fs::path home = WorkFolder() / "config";
        fs::remove_all(home);
        fs::create_directories(home);
        ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        InstallSettingsConfig();
        double seconds = 0;
        const auto start = Clock::now();
        // fxhost's own steps: the image moves into the host, which calls the
        // module; the dialog opens inside Start.
        fxhost::HostLog log;
        const fxhost::HostOptions options;
        fxhost::FilterHost host(options, log);
        std::string error;
        if (!host.SetImage(std::move(photo), &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        StartBody() = [&](FilterRecord& r) {
            EffectRegistrar registrar(ModuleEffectRegistrations());
            DynamicParametersHostIPM params;
            if (*chosen)
                params.SetString("SelectedFilter", chosen, false);
            IPMHostFilterRegistry registry(&r, &params, GetHostImageSize(&r), GetHostFilterRect(&r), r.imageMode);
            if (registry.LoadModule("", true) != IPMHostFilterRegistry::kLoaded) {
                state.SkipWithError("no effects");
                return;
            }
            auto* dialog = new IPMHostDialog(nullptr, &params, &r, &registry);
            dialog->Show();
            previewhost::PumpEventsUntil([&] {
                return dialog->IsShownOnScreen() &&
                       previewhost::BlocksFiltered(*dialog->GetPreview(), *dialog->GetManager());
            });
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
            effect = dialog->GetSelectedFilter();
            dialog->Hide();
            previewhost::PumpEventsUntil([&] { return !dialog->GetManager()->IsBusy(); });
            delete dialog;
        };
        const fxhost::RunResult run = host.Run(&Entry);
        StartBody() = nullptr;
        RemoveSettingsConfig();
        if (!run.Ok()) {
            state.SkipWithError("the host run failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.SetLabel(effect.utf8_string());
}

}  // namespace

BENCHMARK(BM_DecodePng)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OpenDialogToFilteredPreview)
    ->ArgNames({"threads", "effect"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace fxsuite

int main(int argc, char** argv)
{
    // Freed memory kept as fxhost keeps it, so the opening times what a run does.
    fxhost::KeepWorkingBlocksInHeap();
    namespace fs = std::filesystem;
    // No accessibility bus: nothing here needs it.
    ::setenv("NO_AT_BRIDGE", "1", 1);
    fxsuite::WorkFolder() = fs::temp_directory_path() / ("dialog-open-bench-" + std::to_string(::getpid()));
    fs::create_directories(fxsuite::WorkFolder());
    fxhost::ImageFile::Write(fxsuite::MakePhoto(), fxsuite::PhotoPath().string());
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    char name[] = "dialog_open_bench";
    char* wxArgv[] = {name, nullptr};
    int status = 0;
    if (wxEntryStart(wxArgc, wxArgv)) {
        wxTheApp->CallOnInit();
        fxsuite::CreateLocalizationTable("en", "US", false);
        fxsuite::LoadBuiltinLocalizationTexts();
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        fxsuite::DestroyLocalizationTable();
        wxTheApp->OnExit();
        wxEntryCleanup();
    } else {
        std::fprintf(stderr, "dialog_open_bench: no X display\n");
    }
    fs::remove_all(fxsuite::WorkFolder());
    return status;
}
