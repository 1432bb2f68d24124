// Every effect in one table: each fxsuite setting the demo replays
// (scripts/demo/fxsuite/*.txt), and each single-effect plug-in at its
// defaults and at the demo's settings for it (scripts/demo/singlefx/
// <plug-in>-*.txt), replayed in process through fxhost's own host on an
// RGB noise image of 24 megapixels at 8 and 16 bits (16 only for modules
// that take 16-bit images, as fxhost does), with FX_THREADS=1 and with
// as many threads as the machine has free cores, a few runs each. Each
// time is also a ratio to memcpy of the image's bytes on as many threads
// of the same pool, timed beside it ("x_memcpy"), so rows measured while
// the machine was busy with other work stay comparable; the table's
// speed-ups compare the fastest runs ("fastest_ms"): on a shared or
// virtual machine one run of a row moved by a quarter from table to table.
// Beside each speed-up the table prints what the machine could give that
// row in the same run on the same threads: memcpy's own speed-up for a row
// bound by memory, the threads' summed core speeds (measured as the table
// starts) for one bound by arithmetic, and why a row falls short of it.
//
// Without --all-effects only a few rows run, the ones scripts/bench.sh
// shows by default. The environment sets the rest:
//   FX_BENCH_MEGAPIXELS  another image size (a loaded machine, a quick look)
//   FX_BENCH_THREADS     the threads of the many-thread rows, in place of
//                        the free cores (cores less the load average)
//   FX_BENCH_ITERATIONS  timed runs a row (default 3)
//   FX_BENCH_IMAGE       an RGB image file in place of the noise, at its own
//                        size, taken to each row's depth (a photograph
//                        repeats values that noise does not, which tables
//                        of values work on)
// The machine's cores, its load average as the table started and the free
// cores go into the JSON's context; bench/print_table.py prints them.
#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Machine.h"
#include "RenderBench.h"
#include "RunBenchmarks.h"
#include "filterhost/HeapKeeping.h"
#include "filterhost/ModeConversion.h"
#include "filterhost/PluginModule.h"
#include "imagefile/ImageFile.h"

namespace {

namespace fs = std::filesystem;

struct Row {
    std::string label;
    std::string module;       // file name in the modules folder
    fs::path descriptorFile;  // empty: the module's defaults
};

// The default rows: fast, slow and seeded looks, and plug-ins of the
// blur, sharpening and colour-remapping kinds.
const std::set<std::string> kDefaultRows = {"BurntSienna-brighter",      "DynamicSkinSoftener-portrait",
                                            "BleachBypass-strong-local", "FilmGrain-coarse",
                                            "tonefx12-defaults",         "edgefx1-defaults",
                                            "tonefx18-warm-set"};

std::vector<fs::path> DescriptorFiles(const fs::path& dir, const std::string& prefix)
{
    std::vector<fs::path> files;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(dir, ignored)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".txt" && name.compare(0, prefix.size(), prefix) == 0)
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<Row> AllRows()
{
    const fs::path demo = FX_DEMO_DIR;
    std::vector<Row> rows;
    for (const auto& file : DescriptorFiles(demo / "fxsuite", ""))
        rows.push_back({file.stem().string(), "fxsuite.so", file});
    std::vector<std::string> plugins;
    std::stringstream list(FX_SINGLE_EFFECT_PLUGINS);
    for (std::string name; std::getline(list, name, ',');)
        if (!name.empty())
            plugins.push_back(name);
    std::sort(plugins.begin(), plugins.end());
    for (const auto& plugin : plugins) {
        rows.push_back({plugin + "-defaults", plugin + ".so", {}});
        for (const auto& file : DescriptorFiles(demo / "singlefx", plugin + "-"))
            rows.push_back({file.stem().string(), plugin + ".so", file});
    }
    return rows;
}

int EnvInt(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    if (!text)
        return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= 1 ? static_cast<int>(std::min<long>(value, 1 << 20)) : fallback;
}

using fxbench::Machine;
using fxbench::TheMachine;

// The image of FX_BENCH_IMAGE as read; null without one.
const fxhost::HostImage* FileImage()
{
    static const std::unique_ptr<fxhost::HostImage> image = []() -> std::unique_ptr<fxhost::HostImage> {
        const char* path = std::getenv("FX_BENCH_IMAGE");
        return path ? std::make_unique<fxhost::HostImage>(fxhost::ImageFile::Read(path)) : nullptr;
    }();
    return image.get();
}

// The image of one depth at a time: rows run depth by depth, so each is made once.
const fxhost::HostImage& ImageOf(int width, int height, int bits)
{
    static std::unique_ptr<fxhost::HostImage> image;
    static int madeBits = 0;
    if (!image || madeBits != bits) {
        image.reset();
        const int16_t mode = bits == 8 ? plugInModeRGBColor : plugInModeRGB48;
        image = std::make_unique<fxhost::HostImage>(FileImage() ? fxhost::ConvertMode(*FileImage(), mode)
                                                                : fxbench::NoiseImage(width, height, bits));
        madeBits = bits;
    }
    return *image;
}

// Modules stay loaded for the whole table, as a host keeps them.
const fxhost::PluginModule* ModuleOf(const std::string& file, std::string* error)
{
    static std::map<std::string, std::unique_ptr<fxhost::PluginModule>> loaded;
    auto& module = loaded[file];
    if (!module)
        module = fxhost::PluginModule::Load((fs::path(FX_MODULE_DIR) / file).string(), error);
    return module.get();
}

void TimeRow(benchmark::State& state, const Row& row, int width, int height, int bits, int threads)
{
    std::string error;
    const fxhost::PluginModule* module = ModuleOf(row.module, &error);
    if (!module) {
        state.SkipWithError(error.c_str());
        return;
    }
    // fxhost refuses an image mode the module does not register (the
    // single-effect plug-ins take 8-bit images only): such a row would time
    // a run no host makes.
    const int16_t mode = bits == 8 ? plugInModeRGBColor : plugInModeRGB48;
    if (!module->Supports(mode)) {
        state.SkipWithError(("not run: the module takes no " + std::to_string(bits) + "-bit RGB images").c_str());
        return;
    }
    std::optional<fxhost::Descriptor> descriptor;
    if (!row.descriptorFile.empty()) {
        std::ifstream in(row.descriptorFile);
        std::stringstream text;
        text << in.rdbuf();
        descriptor.emplace();
        if (!in || !fxhost::DescriptorFromText(text.str(), &*descriptor, &error)) {
            state.SkipWithError((row.descriptorFile.string() + ": " + error).c_str());
            return;
        }
    }
    const fxhost::HostImage& image = ImageOf(width, height, bits);
    // The renders read their thread budget from here on every call.
    setenv("FX_THREADS", std::to_string(threads).c_str(), 1);
    double load[1] = {0};
    getloadavg(load, 1);
    fxbench::TimeAgainstMemcpy(state, fxbench::RgbBytes(width, height, bits), [&]() -> double {
        const double seconds =
            fxbench::TimedReplay(module->Entry(), image, descriptor ? &*descriptor : nullptr, &error);
        if (seconds < 0)
            state.SkipWithError(error.c_str());
        return seconds;
    });
    state.counters["bits"] = bits;
    state.counters["fx_threads"] = threads;
    state.counters["load"] = load[0];
}

}  // namespace

int main(int argc, char** argv)
{
    bool all = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--all-effects") == 0)
            all = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    // Freed memory kept as fxhost keeps it, so each row times what a run does.
    fxhost::KeepWorkingBlocksInHeap();

    const Machine machine = TheMachine();
    const int many = EnvInt("FX_BENCH_THREADS", machine.free);
    const double megapixels = EnvInt("FX_BENCH_MEGAPIXELS", 24);
    // 3:2, as most cameras take them: 24 MP is 6000 x 4000.
    int height = std::max(2, static_cast<int>(std::lround(std::sqrt(megapixels * 1e6 / 1.5))));
    int width = std::max(2, static_cast<int>(std::lround(height * 1.5)));
    if (const fxhost::HostImage* file = FileImage()) {
        width = file->Width();
        height = file->Height();
    }
    const int iterations = EnvInt("FX_BENCH_ITERATIONS", 3);
    benchmark::AddCustomContext("fx_cores", std::to_string(machine.cores));
    benchmark::AddCustomContext("fx_load_average", std::to_string(machine.load));
    benchmark::AddCustomContext("fx_free_cores", std::to_string(machine.free));
    benchmark::AddCustomContext("fx_core_speeds", fxbench::SpeedsText(fxbench::CoreSpeeds()));
    benchmark::AddCustomContext("fx_image", std::to_string(width) + "x" + std::to_string(height));

    std::vector<int> threadCounts = {1};
    if (many > 1)
        threadCounts.push_back(many);
    const std::vector<Row> rows = AllRows();
    for (int bits : {8, 16}) {
        for (const Row& row : rows) {
            if (!all && !kDefaultRows.count(row.label))
                continue;
            for (int threads : threadCounts) {
                const std::string name = "EffectTable/" + row.label + "/bits:" + std::to_string(bits) +
                                         "/fx_threads:" + std::to_string(threads);
                benchmark::RegisterBenchmark(name.c_str(),
                                             [row, width, height, bits, threads](benchmark::State& state) {
                                                 TimeRow(state, row, width, height, bits, threads);
                                             })
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(iterations);
            }
        }
    }

    return RunBenchmarks(argc, argv);
}
