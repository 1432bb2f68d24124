// Every single-effect plug-in gives the same bytes on one thread and on
// several (FX_THREADS), over an image of two tiles, in RGB and through the
// grey conversion. The grain plug-ins seed from the clock, so they run in
// child processes under the fixed clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PluginCatalogue.h"
#include "SingleEffectE2e.h"

using namespace fxe2e;

// Named, so the unity build keeps these helpers apart from other files'.
namespace singlefx_threads_e2e {

// Every plug-in of the catalogue.
std::vector<std::string> AllPlugins()
{
    std::vector<std::string> names;
    for (const singlefx::PluginInfo& p : singlefx::kPluginCatalogue)
        names.push_back(p.deliverable);
    return names;
}

// The plug-ins that add grain seeded from the clock.
bool SeedsFromTheClock(const std::string& module)
{
    for (const char* grain : {"tonefx08", "tonefx10", "tonefx11", "tonefx12", "tonefx16", "tonefx26"})
        if (module == grain)
            return true;
    return false;
}

// Settings beside the defaults: the small blur's path, the widest lines,
// strong grain and Sunshine's other light.
struct Recorded {
    const char* module;
    std::vector<int> slots;
};
const Recorded kRecorded[] = {
    {"tonefx21", {60, 2, 30}},
    {"tonefx04", {200, 20, 90}},
    {"tonefx08", {25, 3, 30, 90}},
    {"tonefx26", {2, 60, 40, 80, 70}},
    {"tonefx01", {3, 80, 30, 60, 2, 10, 90}},
};

// One replay at a thread count; the output's bytes, empty when it failed.
std::string RunAt(const TempDir& dir, const std::string& module, const std::string& keys, const std::string& mode,
                  int threads)
{
    WriteFile(dir / "keys.txt", keys);
    const std::string out = "out-" + mode + "-" + std::to_string(threads) + ".pam";
    std::vector<std::string> args = {"run", "--replay", "--mode", mode};
    if (!keys.empty())
        args.insert(args.end(), {"--descriptor-in", dir / "keys.txt"});
    args.insert(args.end(), {ModulePath(module), dir / "in.pam", dir / out});
    const std::vector<std::pair<std::string, std::string>> env = {{"FX_THREADS", std::to_string(threads)}};
    const RunOutput run = SeedsFromTheClock(module)
                              ? RunFxhostProgram(args, {env[0], {"LD_PRELOAD", fxtest::RuntimePath("FX_FIXED_CLOCK")}})
                              : RunFxhost(args, env);
    EXPECT_EQ(run.exitCode, 0) << module << " " << mode << " on " << threads << " threads\n" << run.err;
    return run.exitCode == 0 ? ReadFile(dir / out) : std::string();
}

void ExpectSameBytesOnEveryThreadCount(const std::string& module, const std::string& keys)
{
    TempDir dir;
    // Two tiles across, several bands of rows and of columns in each.
    WritePam(dir / "in.pam", TestPattern(320, 90, "RGB", 255, 5));
    for (const char* mode : {"rgb8", "grey8"}) {
        const std::string one = RunAt(dir, module, keys, mode, 1);
        ASSERT_FALSE(one.empty()) << module << " " << mode;
        for (int threads : {3, 4})
            EXPECT_TRUE(RunAt(dir, module, keys, mode, threads) == one)
                << module << " " << mode << " differs on " << threads << " threads\n"
                << keys;
    }
}

TEST(SingleEffectThreads, EveryPluginGivesTheOneThreadBytesAtItsDefaults)
{
    for (const std::string& module : AllPlugins())
        ExpectSameBytesOnEveryThreadCount(module, "");
}

TEST(SingleEffectThreads, RecordedSettingsGiveTheOneThreadBytes)
{
    for (const Recorded& r : kRecorded)
        ExpectSameBytesOnEveryThreadCount(r.module, SlotKeys(r.slots));
}

}  // namespace singlefx_threads_e2e
