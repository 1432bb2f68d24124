// The single-effect framework through fxhost, with the test-only
// pass-through module of each build: dialog answers, replay, tiling and
// progress, scripting keys, memory failures and hosts with few handle procs.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "E2eSupport.h"

using namespace fxe2e;

// Named, so the unity build keeps these helpers apart from other files'.
namespace singlefx_framework_e2e {

const char* const kGeneral = "sfxtest_passthrough";
const char* const kSharp = "sfxtest_passthrough_sharp";

// The 8-bit modes a single-effect plug-in takes, as fxhost reads them; HSL
// and HSB, which no file holds, are an RGB file presented through --mode.
const std::vector<ModeCase>& EightBitModes()
{
    static const std::vector<ModeCase> modes = {{"grey8", "GRAYSCALE", 255}, {"rgb8", "RGB", 255},
                                                {"cmyk8", "CMYK", 255},      {"lab8", "LAB", 255},
                                                {"hsl8", "RGB", 255},        {"hsb8", "RGB", 255}};
    return modes;
}

bool Presented(const ModeCase& mode)
{
    return std::string(mode.tupleType) == "RGB" && std::string(mode.name) != "rgb8";
}

std::vector<std::string> ModeOptions(const ModeCase& mode)
{
    return Presented(mode) ? std::vector<std::string>{"--mode", mode.name} : std::vector<std::string>{};
}

// What a module that changes nothing gives back: the file itself, or in a
// presented mode fxhost's own round trip through it (lossy at 8 bits).
std::string Unchanged(const TempDir& dir, const ModeCase& mode)
{
    if (!Presented(mode))
        return ReadFile(dir / "in.pam");
    const RunOutput run = RunFxhost({"run", "--replay", "--mode", mode.name, ModulePath("fxtest_passthrough"),
                                     dir / "in.pam", dir / "reference.pam"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return ReadFile(dir / "reference.pam");
}

std::vector<std::string> Selectors(const std::vector<LogLine>& log)
{
    std::vector<std::string> calls;
    for (const LogLine& l : LogOf(log, "call"))
        calls.push_back(l.fields.at("selector") + "=" + l.fields.at("result"));
    return calls;
}

std::vector<std::string> Collapse(std::vector<std::string> calls)
{
    // "continue=0" repeated once per tile counts as one entry here.
    std::vector<std::string> out;
    for (std::string& c : calls)
        if (out.empty() || out.back() != c || c != "continue=0")
            out.push_back(std::move(c));
    return out;
}

struct ModuleRun {
    RunOutput output;
    std::vector<LogLine> log;
};

ModuleRun RunModule(const TempDir& dir, const std::string& module, std::vector<std::string> options,
                    const std::vector<std::pair<std::string, std::string>>& env = {})
{
    std::vector<std::string> args = {"run", "--log", dir / "log.txt"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {ModulePath(module), dir / "in.pam", dir / "out.pam"});
    ModuleRun run{RunFxhost(args, env), {}};
    if (FileExists(dir / "log.txt"))
        run.log = ReadLog(dir / "log.txt");
    return run;
}

class SingleEffectModes : public ::testing::TestWithParam<std::tuple<const char*, ModeCase>> {};

TEST_P(SingleEffectModes, DialogOkGivesBackTheImage)
{
    const auto& [module, mode] = GetParam();
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(451, 333, mode.tupleType, mode.maxval, 5));
    const ModuleRun run = RunModule(dir, module, ModeOptions(mode), {{"SFX_TEST_DIALOG", "ok"}});
    ASSERT_EQ(run.output.exitCode, 0) << run.output.err;
    EXPECT_EQ(ReadFile(dir / "out.pam"), Unchanged(dir, mode));
    EXPECT_EQ(Collapse(Selectors(run.log)),
              (std::vector<std::string>{"parameters=0", "prepare=0", "start=0", "continue=0", "finish=0"}));
    EXPECT_EQ(LogOf(run.log, "deliver").size(), 4u);
    EXPECT_TRUE(LogOf(run.log, "leak").empty());
}

TEST_P(SingleEffectModes, ReplayGivesBackTheImage)
{
    const auto& [module, mode] = GetParam();
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(620, 410, mode.tupleType, mode.maxval, 9));
    std::vector<std::string> options = {"--replay"};
    for (const std::string& o : ModeOptions(mode))
        options.push_back(o);
    const ModuleRun run = RunModule(dir, module, options);
    ASSERT_EQ(run.output.exitCode, 0) << run.output.err;
    EXPECT_EQ(ReadFile(dir / "out.pam"), Unchanged(dir, mode));
    EXPECT_EQ(Collapse(Selectors(run.log)),
              (std::vector<std::string>{"prepare=0", "start=0", "continue=0", "finish=0"}));
    EXPECT_EQ(LogOf(run.log, "deliver").size(), 6u);
}

TEST_P(SingleEffectModes, CancelledOrImpossibleDialogLeavesNoOutput)
{
    const auto& [module, mode] = GetParam();
    struct Case {
        const char* answer;  // nullptr: no dialog can be shown
        bool failureBox;
    };
    for (const Case& c : {Case{"cancel", false}, Case{"escape", false}, Case{nullptr, true}}) {
        TempDir dir;
        WritePam(dir / "in.pam", TestPattern(300, 200, mode.tupleType, mode.maxval, 2));
        std::vector<std::pair<std::string, std::string>> env;
        if (c.answer)
            env.emplace_back("SFX_TEST_DIALOG", c.answer);
        const ModuleRun run = RunModule(dir, module, ModeOptions(mode), env);
        const std::string name = c.answer ? c.answer : "no dialog";
        EXPECT_EQ(run.output.exitCode, 4) << name << run.output.err;
        EXPECT_FALSE(FileExists(dir / "out.pam")) << name;
        EXPECT_EQ(Selectors(run.log), (std::vector<std::string>{"parameters=0", "prepare=0", "start=-128"})) << name;
        EXPECT_TRUE(LogOf(run.log, "deliver").empty()) << name;
        EXPECT_EQ(run.output.err.find("zel Kerfline 1.0: dialog failure") != std::string::npos, c.failureBox)
            << name << run.output.err;
    }
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, SingleEffectModes,
                         ::testing::Combine(::testing::Values(kGeneral, kSharp), ::testing::ValuesIn(EightBitModes())),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });

// The transparency plane is one more plane of every tile.
TEST(SingleEffectModule, TransparencyPlaneTravelsWithTheTiles)
{
    for (const char* type : {"RGB_ALPHA", "GRAYSCALE_ALPHA", "CMYK_ALPHA", "LAB_ALPHA"}) {
        TempDir dir;
        WritePam(dir / "in.pam", TestPattern(350, 240, type, 255, 6));
        const ModuleRun run = RunModule(dir, kGeneral, {"--replay"});
        ASSERT_EQ(run.output.exitCode, 0) << type << run.output.err;
        EXPECT_EQ(ReadFile(dir / "out.pam"), ReadFile(dir / "in.pam")) << type;
    }
}

TEST(SingleEffectModule, InfoShowsTheRegistration)
{
    const RunOutput general = RunFxhost({"info", ModulePath(kGeneral)});
    ASSERT_EQ(general.exitCode, 0) << general.err;
    for (const char* line : {"kind: 8BFM", "entry: ENTRYPOINT", "menu: Pass Through...", "category: zel Tintora! 1.0e",
                             "modes: 1(grey8) 3(rgb8) 4(cmyk8) 5(hsl8) 6(hsb8) 9(lab8)",
                             "enable: in (PSHOP_ImageMode, RGBMode, CMYKMode, GrayScaleMode, LabMode)", "flags: 0x0",
                             "event: class tq99 id tq99", "description: zel Tintora Filter plug-in",
                             "key: par1 long Parameter 1", "key: par3 long Parameter 3"})
        EXPECT_NE(general.out.find(line), std::string::npos) << line << "\n" << general.out;
    EXPECT_EQ(general.out.find("par4"), std::string::npos);

    const RunOutput sharp = RunFxhost({"info", ModulePath(kSharp)});
    ASSERT_EQ(sharp.exitCode, 0) << sharp.err;
    for (const char* line : {"category: zel Kerfline 1.0e", "flags: 0x1", "description: zel Kerfline Filter plug-in"})
        EXPECT_NE(sharp.out.find(line), std::string::npos) << line << "\n" << sharp.out;
}

TEST(SingleEffectModule, SixteenBitModesAreRefused)
{
    for (const char* mode : {"grey16", "rgb16", "lab16", "cmyk16"}) {
        TempDir dir;
        WritePam(dir / "in.pam", TestPattern(20, 10, "RGB", 255));
        const ModuleRun run = RunModule(dir, kGeneral, {"--replay", "--mode", mode});
        EXPECT_NE(run.output.exitCode, 0) << mode;
        EXPECT_NE(run.output.err.find("does not support image mode"), std::string::npos) << run.output.err;
        EXPECT_FALSE(FileExists(dir / "out.pam"));
    }
}

// Requests and progress for several rectangles: tiles of 200 with the last
// of a row or column taking 101..300, each asked for with 100 pixels of
// margin inside the rectangle; progress R * top + height * right of B * R.
TEST(SingleEffectTiling, RequestsAndProgressFollowTheTiles)
{
    struct Case {
        int width, height;
        std::vector<std::string> filterRect;
        std::vector<std::string> requests;  // l,t,r,b
        std::vector<std::string> progress;  // done/total
    };
    const Case cases[] = {
        {1, 1, {}, {"0,0,1,1"}, {"1/100", "1/1", "1/1"}},
        {300, 300, {}, {"0,0,300,300"}, {"1/100", "90000/90000", "90000/90000"}},
        {301, 300, {}, {"0,0,300,300", "100,0,301,300"}, {"1/100", "60000/90300", "90300/90300", "90300/90300"}},
        {451,
         333,
         {},
         {"0,0,300,300", "100,0,451,300", "0,100,300,333", "100,100,451,333"},
         {"1/100", "40000/150183", "90200/150183", "116800/150183", "150183/150183", "150183/150183"}},
        // The cut depends on the rectangle's width, not on its right edge.
        {600,
         400,
         {"--filter-rect", "50,20,450,250"},
         {"50,20,350,270", "150,20,500,270"},
         {"1/100", "72500/135000", "135000/135000", "135000/135000"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WritePam(dir / "in.pam", TestPattern(c.width, c.height, "RGB", 255, 4));
        std::vector<std::string> options = {"--replay"};
        options.insert(options.end(), c.filterRect.begin(), c.filterRect.end());
        const ModuleRun run = RunModule(dir, kGeneral, options);
        ASSERT_EQ(run.output.exitCode, 0) << run.output.err;
        EXPECT_EQ(ReadFile(dir / "out.pam"), ReadFile(dir / "in.pam"));
        std::vector<std::string> requests, progress;
        for (const LogLine& l : LogOf(run.log, "deliver")) {
            requests.push_back(l.fields.at("in"));
            EXPECT_EQ(l.fields.at("in"), l.fields.at("out"));
            EXPECT_EQ(l.fields.at("mask"), "0,0,0,0");
            EXPECT_EQ(l.fields.at("inPlanes"), "0-2");
            EXPECT_EQ(l.fields.at("layout"), "0");
        }
        for (const LogLine& l : LogOf(run.log, "progress"))
            progress.push_back(l.fields.at("done") + "/" + l.fields.at("total"));
        EXPECT_EQ(requests, c.requests) << c.width << "x" << c.height;
        EXPECT_EQ(progress, c.progress) << c.width << "x" << c.height;
    }
}

// The framework never asks the abort test; the host ends the Continue calls
// itself and still calls Finish.
TEST(SingleEffectTiling, HostAbortEndsTheRunWithoutOutput)
{
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(451, 333, "RGB", 255, 4));
    const ModuleRun run = RunModule(dir, kGeneral, {"--replay", "--abort-after", "2"});
    EXPECT_EQ(run.output.exitCode, 3) << run.output.err;
    EXPECT_FALSE(FileExists(dir / "out.pam"));
    EXPECT_EQ(Selectors(run.log),
              (std::vector<std::string>{"prepare=0", "start=0", "continue=0", "continue=0", "finish=0"}));
    EXPECT_TRUE(LogOf(run.log, "leak").empty());
}

TEST(SingleEffectScripting, KeysAreWrittenAndReadBack)
{
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(50, 40, "RGB", 255));
    // Without recorded keys the defaults are recorded.
    ModuleRun run = RunModule(dir, kGeneral, {"--replay", "--descriptor-out", dir / "first.txt"});
    ASSERT_EQ(run.output.exitCode, 0) << run.output.err;
    EXPECT_EQ(RecordedItems(dir / "first.txt"), "par1 long 60\npar2 long 15\npar3 long 20\n");

    // Recorded values travel through the slots unchanged, out of range or
    // not; a missing key keeps its default and an unknown one is read past.
    WriteFile(dir / "recorded.txt", "par3 long -5\nparb long 9\npar1 long 1000000\n");
    run = RunModule(dir, kGeneral,
                    {"--replay", "--descriptor-in", dir / "recorded.txt", "--descriptor-out", dir / "second.txt"});
    ASSERT_EQ(run.output.exitCode, 0) << run.output.err;
    EXPECT_EQ(RecordedItems(dir / "second.txt"), "par1 long 1000000\npar2 long 15\npar3 long -5\n");
    EXPECT_TRUE(LogOf(run.log, "leak").empty());

    // The descriptor read is disposed of through the host's dispose proc,
    // also when the host offers too few procs for the module's own memory.
    for (const char* count : {"4", "8"}) {
        run = RunModule(dir, kGeneral, {"--replay", "--handle-procs", count, "--descriptor-in", dir / "recorded.txt"});
        ASSERT_EQ(run.output.exitCode, 0) << count << run.output.err;
        EXPECT_TRUE(LogOf(run.log, "leak").empty()) << count;
    }

    // The dialog starts from the recorded values too.
    run = RunModule(dir, kSharp, {"--descriptor-in", dir / "second.txt", "--descriptor-out", dir / "third.txt"},
                    {{"SFX_TEST_DIALOG", "ok"}});
    ASSERT_EQ(run.output.exitCode, 0) << run.output.err;
    EXPECT_EQ(ReadFile(dir / "third.txt"), ReadFile(dir / "second.txt"));
}

TEST(SingleEffectMemory, FailedAllocationsAnswerMinus108)
{
    // The first allocation is the globals, the second the parameter block.
    for (const char* n : {"1", "2"}) {
        for (const bool replay : {false, true}) {
            TempDir dir;
            WritePam(dir / "in.pam", TestPattern(64, 64, "RGB", 255));
            std::vector<std::string> options = {"--fail-alloc", n};
            if (replay)
                options.push_back("--replay");
            const ModuleRun run = RunModule(dir, kGeneral, options, {{"SFX_TEST_DIALOG", "ok"}});
            EXPECT_EQ(run.output.exitCode, 3) << n << run.output.err;
            EXPECT_NE(run.output.err.find("-108"), std::string::npos) << run.output.err;
            EXPECT_FALSE(FileExists(dir / "out.pam"));
            const std::vector<std::string> calls = Selectors(run.log);
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0], std::string(replay ? "prepare" : "parameters") + "=-108");
        }
    }
}

// A delivery the host cannot make ends the run; the module still gets its
// Finish and gives back every handle it held for the run (its colour caches
// among them), whether the first or a later tile failed. The sharpening
// plug-ins that scan the image first fail in Start: a print sharpened from
// part of the scan is no result.
TEST(SingleEffectMemory, FailedDeliveryLeavesNoHandleBehind)
{
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(450, 250, "CMYK", 255, 8));
    struct Case {
        const char* module;
        const char* failingCall;
    };
    for (const Case& c : {Case{"tonefx29", "continue"}, Case{"tonefx01", "continue"}, Case{"tonefx12", "continue"},
                          Case{"tonefx22", "continue"}, Case{"edgefx1", "start"}}) {
        const std::string module = c.module;
        for (const char* n : {"1", "2"}) {
            SCOPED_TRACE(module + " --fail-advance " + n);
            const std::string out = dir / (module + "-" + n + ".pam");
            const RunOutput run = RunFxhost({"run", "--replay", "--fail-advance", n, "--log", dir / "log.txt",
                                             ModulePath(module), dir / "in.pam", out});
            EXPECT_EQ(run.exitCode, 3) << run.err;
            EXPECT_NE(run.err.find(std::string(c.failingCall) + " returned -108"), std::string::npos) << run.err;
            EXPECT_EQ(run.err.find("not disposed"), std::string::npos) << run.err;
            EXPECT_TRUE(LogOf(ReadLog(dir / "log.txt"), "leak").empty());
            EXPECT_FALSE(FileExists(out));
        }
    }
}

TEST(SingleEffectMemory, HostsWithFewHandleProcsGetTheModulesOwnStore)
{
    for (const char* count : {"0", "4", "6"}) {
        for (const char* module : {kGeneral, kSharp}) {
            TempDir dir;
            WritePam(dir / "in.pam", TestPattern(333, 222, "CMYK", 255, 8));
            const ModuleRun run = RunModule(dir, module, {"--handle-procs", count}, {{"SFX_TEST_DIALOG", "ok"}});
            ASSERT_EQ(run.output.exitCode, 0) << count << run.output.err;
            EXPECT_EQ(ReadFile(dir / "out.pam"), ReadFile(dir / "in.pam"));
            // Only the descriptor the host makes for the recorded keys is a host handle.
            for (const LogLine& l : LogOf(run.log, "handle"))
                EXPECT_FALSE(l.fields.count("new")) << l.text;
            EXPECT_TRUE(LogOf(run.log, "leak").empty());
        }
    }
}

// What fxhost never sends: About with its about record, and selectors
// beyond Finish. The module is loaded here directly; the records are
// zeroed memory that must stay untouched.
TEST(SingleEffectEntry, AboutAndUnknownSelectorsTouchNothing)
{
    using Entry = void (*)(int16_t selector, void* record, intptr_t* data, int16_t* result);
    void* module = dlopen(ModulePath(kGeneral).c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto entry = reinterpret_cast<Entry>(dlsym(module, "ENTRYPOINT"));
    ASSERT_NE(entry, nullptr);

    alignas(16) unsigned char record[4096] = {};
    const auto untouched = [&] {
        for (unsigned char b : record)
            if (b != 0)
                return false;
        return true;
    };
    for (int16_t selector : {int16_t(0), int16_t(6), int16_t(42), int16_t(-1)}) {
        intptr_t data = 0;
        int16_t result = 77;
        entry(selector, record, &data, &result);
        EXPECT_EQ(result, 0) << selector;
        EXPECT_EQ(data, 0) << selector;
        EXPECT_TRUE(untouched()) << selector;
    }
    dlclose(module);
}

}  // namespace singlefx_framework_e2e
