// Whole sessions in the filter dialog of the module's test variant under
// fxhost, driven by a script of input steps in a real window: an effect
// chosen in the browser with a slider dragged, a colour taken with an
// eyedropper, control points placed on the image, a quick-save slot set in
// one run and used in the next. What OK records must replay to the same
// image through the production module. Each run has its own settings
// folder; the host is not the brush host, so OK renders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "E2eSupport.h"

using namespace fxe2e;

namespace fxsuite_runs_e2e {

const char* const kRunsSettingsFolder = "Zel Software/Tintora 3.0 Omnia";

bool RunsHaveDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

// The value of one recorded item ("KIND:NAME=VALUE"), if recorded.
std::optional<std::string> Recorded(const std::string& descriptor, const std::string& kindAndName)
{
    const std::string key = kindAndName + "=";
    const size_t at = descriptor.find(key);
    if (at == std::string::npos)
        return std::nullopt;
    const size_t from = at + key.size();
    return descriptor.substr(from, descriptor.find('\n', from) - from);
}

struct DialogRun {
    RunOutput output;
    std::optional<int> startResult;
};

class FxsuiteScriptedWindowRuns : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!RunsHaveDisplay())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        in_ = SmoothGradient(160, 120);
        WritePam(dir_ / "in.pam", in_);
    }

    // One fxhost run of `module` with the dialog in a real window, its own
    // settings folder, and the script after "idle".
    DialogRun Run(const std::string& tag, const std::string& module, const std::string& image,
                  const std::string& descriptor, const std::string& input, const std::string& settings = "")
    {
        const std::string config = dir_ / ("config-" + tag);
        fs::create_directories(fs::path(config) / kRunsSettingsFolder);
        WriteFile(config + "/" + kRunsSettingsFolder + "/Settings.conf", "Layer=0\n" + settings);
        WriteFile(dir_ / (tag + "-in.txt"), descriptor);
        const std::string log = dir_ / (tag + "-log.txt");
        DialogRun run;
        run.output = RunFxhost({"run", "--host-sig", "ABCD", "--log", log, "--descriptor-in", dir_ / (tag + "-in.txt"),
                                "--descriptor-out", dir_ / (tag + ".txt"), module, image, dir_ / (tag + ".pam")},
                               {{"FXSUITE_TEST_DIALOG", "window"},
                                {"FXSUITE_TEST_INPUT", "idle; " + input},
                                {"GSETTINGS_BACKEND", "memory"},
                                {"HOME", dir_ / ("home-" + tag)},
                                {"XDG_CONFIG_HOME", config}});
        if (FileExists(log))
            for (const LogLine& line : LogOf(ReadLog(log), "call"))
                if (line.Has("selector", "start"))
                    run.startResult = std::stoi(line.fields.at("result"));
        EXPECT_EQ(run.output.err.find("input step"), std::string::npos) << run.output.err;
        EXPECT_EQ(run.output.err.find("input script ran out"), std::string::npos) << run.output.err;
        return run;
    }

    // What the production module makes of a recorded descriptor.
    std::string Replay(const std::string& descriptor, const std::string& image)
    {
        const std::string out = dir_ / "replayed.pam";
        fs::remove(out);
        const RunOutput replay =
            RunFxhost({"run", "--replay", "--descriptor-in", descriptor, ModulePath("fxsuite"), image, out});
        EXPECT_EQ(replay.exitCode, 0) << replay.err;
        // Every item the dialog recorded names what its effect has.
        EXPECT_EQ(replay.err, "") << ReadFile(descriptor);
        return FileExists(out) ? ReadFile(out) : std::string();
    }

    // OK applied and its image is what the recorded settings replay to.
    void ExpectOkReplays(const std::string& tag, const DialogRun& run, const std::string& image)
    {
        ASSERT_EQ(run.startResult, 0) << run.output.err;
        ASSERT_TRUE(FileExists(dir_ / (tag + ".pam"))) << run.output.err;
        EXPECT_EQ(Replay(dir_ / (tag + ".txt"), image), ReadFile(dir_ / (tag + ".pam")))
            << "recorded:\n"
            << ReadFile(dir_ / (tag + ".txt"));
    }

    TempDir dir_;
    PamImage in_;
};

TEST_F(FxsuiteScriptedWindowRuns, EffectChosenInTheBrowserAndSliderDraggedRecordWhatOkRenders)
{
    const DialogRun run = Run("browse", ModulePath("fxsuite_test_module"), dir_ / "in.pam",
                              "p000 TEXT str:SelectedFilter=qvr3::SkylightFilter\n",
                              "click @effect:WhiteNeutralizer; idle; down @param:slider1val; "
                              "move @param:slider1val=80; up @param:slider1val=80; idle; click @ok");
    ExpectOkReplays("browse", run, dir_ / "in.pam");
    const std::string recorded = ReadFile(dir_ / "browse.txt");
    EXPECT_EQ(Recorded(recorded, "str:SelectedFilter"), "qvr3::WhiteNeutralizer") << recorded;
    // Its default is 30; the thumb was dragged to where 80 sits.
    const std::optional<std::string> strength = Recorded(recorded, "int:qvr3::WhiteNeutralizer.slider1val");
    ASSERT_TRUE(strength.has_value()) << recorded;
    EXPECT_NEAR(std::stoi(*strength), 80, 1) << recorded;
    EXPECT_NE(ReadFile(dir_ / "browse.pam"), ReadFile(dir_ / "in.pam"));
}

// The dialog records the items of every effect shown in it, and a curve's
// points as the editor holds them: a recording made after several effects
// were shown, and one made on it after a curve point was dragged past its
// neighbour and so removed, replay silently to what OK rendered.
TEST_F(FxsuiteScriptedWindowRuns, RecordingsAfterSeveralEffectsAndARemovedCurvePointReplaySilently)
{
    const std::string drag = "down @param:slider1val; move @param:slider1val=70; up @param:slider1val=70; idle; ";
    const DialogRun visited = Run("visited", ModulePath("fxsuite_test_module"), dir_ / "in.pam",
                                  "p000 TEXT str:SelectedFilter=qvr3::SkylightFilter\n",
                                  drag + "click @effect:Colorize; idle; " + drag + "click @ok");
    ExpectOkReplays("visited", visited, dir_ / "in.pam");
    std::string several = ReadFile(dir_ / "visited.txt");
    EXPECT_TRUE(Recorded(several, "int:qvr3::Colorize.slider1val")) << several;
    EXPECT_TRUE(Recorded(several, "int:qvr3::SkylightFilter.slider1val")) << several;

    // On that recording, a film type's luminance curve (four points) gets
    // two more; the first is then dragged past the second, which takes it
    // off the curve.
    const std::string chosen = "str:SelectedFilter=";
    const size_t at = several.find(chosen) + chosen.size();
    several.replace(at, several.find('\n', at) - at, "qvr3::FilmEffectsFT");
    const DialogRun curve = Run("curve", ModulePath("fxsuite_test_module"), dir_ / "in.pam", several,
                                "click @curves 60 90; idle; click @curves 110 60; idle; down @curves 60 90; "
                                "move @curves 90 80; move @curves 140 70; up @curves 140 70; idle; click @ok");
    ExpectOkReplays("curve", curve, dir_ / "in.pam");
    const std::string removed = ReadFile(dir_ / "curve.txt");
    EXPECT_EQ(Recorded(removed, "int:qvr3::FilmEffectsFT.curves.luminance.curvePointCount"), "5") << removed;
    EXPECT_EQ(Recorded(removed, "pt:qvr3::FilmEffectsFT.curves.luminance.curvePoint[3]"), "(100,50)") << removed;
    EXPECT_FALSE(Recorded(removed, "pt:qvr3::FilmEffectsFT.curves.luminance.curvePoint[6]")) << removed;
    EXPECT_TRUE(Recorded(removed, "int:qvr3::Colorize.slider1val")) << removed;
}

TEST_F(FxsuiteScriptedWindowRuns, EyedropperPickRecordsThePreviewColour)
{
    const DialogRun run = Run("pick", ModulePath("fxsuite_test_module"), dir_ / "in.pam",
                              "p000 TEXT str:SelectedFilter=qvr3::WhiteNeutralizer\n",
                              "click @param:advancedColor1.eyedropper; click @image 20 100; idle; click @ok");
    ExpectOkReplays("pick", run, dir_ / "in.pam");
    const std::string recorded = ReadFile(dir_ / "pick.txt");
    const std::string picked = "(" + std::to_string(in_.At(20, 100, 0)) + "," + std::to_string(in_.At(20, 100, 1)) +
                               "," + std::to_string(in_.At(20, 100, 2)) + ")";
    EXPECT_EQ(Recorded(recorded, "col:qvr3::WhiteNeutralizer.advancedColor1"), picked) << recorded;
}

// The recorded position of each control point, by its parameter name.
std::map<std::string, std::string> RecordedPositions(const std::string& descriptor)
{
    std::map<std::string, std::string> positions;
    static const std::regex kPosition(R"(pt:(\S*ControlPoint\S*\.pos)=(\(-?\d+,-?\d+\)))");
    for (std::sregex_iterator it(descriptor.begin(), descriptor.end(), kPosition), end; it != end; ++it)
        positions[(*it)[1]] = (*it)[2];
    return positions;
}

TEST_F(FxsuiteScriptedWindowRuns, ControlPointsPlacedReplayAndFollowAResizedImage)
{
    const DialogRun run = Run("points", ModulePath("fxsuite_test_module"), dir_ / "in.pam",
                              "p000 TEXT str:SelectedFilter=qvr3::SkylightFilter\n",
                              "click @param:BtnAddSelectionCP100Small; click @image 40 30; idle; click @ok");
    ExpectOkReplays("points", run, dir_ / "in.pam");
    const std::map<std::string, std::string> placed = RecordedPositions(ReadFile(dir_ / "points.txt"));
    ASSERT_EQ(placed.size(), 1u) << ReadFile(dir_ / "points.txt");
    const std::string point = placed.begin()->first;
    EXPECT_EQ(placed.begin()->second, "(40,30)");

    // The same picture at half the size: the replay puts the point at
    // (20,15), which is where the dialog opened on it shows the point.
    WritePam(dir_ / "small.pam", SmoothGradient(80, 60));
    const std::string replayed = Replay(dir_ / "points.txt", dir_ / "small.pam");
    const DialogRun shown =
        Run("shown", ModulePath("fxsuite_test_module"), dir_ / "small.pam", ReadFile(dir_ / "points.txt"), "click @ok");
    ASSERT_EQ(shown.startResult, 0) << shown.output.err;
    EXPECT_EQ(RecordedPositions(ReadFile(dir_ / "shown.txt"))[point], "(20,15)") << ReadFile(dir_ / "shown.txt");
    EXPECT_EQ(ReadFile(dir_ / "shown.pam"), replayed);
    // A press where the point should be takes it along.
    const DialogRun dragged =
        Run("dragged", ModulePath("fxsuite_test_module"), dir_ / "small.pam", ReadFile(dir_ / "points.txt"),
            "down @image 20 15; move @image 25 20; move @image 30 25; up @image 30 25; idle; click @ok");
    ASSERT_EQ(dragged.startResult, 0) << dragged.output.err;
    EXPECT_EQ(RecordedPositions(ReadFile(dir_ / "dragged.txt"))[point], "(30,25)") << ReadFile(dir_ / "dragged.txt");
}

TEST_F(FxsuiteScriptedWindowRuns, QuickSaveSlotSetInOneRunRestoresInTheNext)
{
    // The slots live in a folder beside the module: a copy of it here keeps
    // them the test's own.
    const std::string module = dir_ / "module/fxsuite_test_module.so";
    fs::create_directories(dir_ / "module");
    fs::copy_file(ModulePath("fxsuite_test_module"), module);
    // The slot list's section opened.
    const std::string kSlotsShown = "ShowQSS=1\n";
    const std::string skylight = "p000 TEXT str:SelectedFilter=qvr3::SkylightFilter\n";

    const DialogRun set = Run("set", module, dir_ / "in.pam", skylight,
                              "down @param:slider1val; move @param:slider1val=70; up @param:slider1val=70; idle; "
                              "click @slot:2:set; idle; key s; key k; key y; click @ok; idle; click @cancel",
                              kSlotsShown);
    EXPECT_EQ(set.startResult, -128) << set.output.err;
    bool stored = false;
    std::error_code missing;
    for (const auto& entry : fs::recursive_directory_iterator(dir_ / "module/config", missing))
        if (entry.is_regular_file())
            stored = stored || ReadFile(entry.path().string()).find("sky") != std::string::npos;
    EXPECT_TRUE(stored) << "no file beside the module names the slot";

    const DialogRun used = Run("use", module, dir_ / "in.pam", skylight, "click @slot:2; idle; click @ok", kSlotsShown);
    ExpectOkReplays("use", used, dir_ / "in.pam");
    const std::optional<std::string> strength =
        Recorded(ReadFile(dir_ / "use.txt"), "int:qvr3::SkylightFilter.slider1val");
    ASSERT_TRUE(strength.has_value()) << ReadFile(dir_ / "use.txt");
    EXPECT_NEAR(std::stoi(*strength), 70, 1);
}

// Settings that cannot be saved (a folder in place of either settings file,
// bytes that are not text, a configuration folder that cannot be made)
// never bring the run down, whichever way the dialog ends: the user is told
// once which file is not used or could not be saved and why, the file is
// left as it was and no temporary file stays beside it.
TEST(FxsuiteSettingsWindow, UnsavableSettingsEndCleanlyAndAreToldOnce)
{
    if (!RunsHaveDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    struct Case {
        const char* name;
        const char* file;                            // under the settings folder
        std::function<void(const fs::path&)> spoil;  // given that file
        const char* close;
        int exitCode;
        const char* reason;
    };
    const std::vector<Case> cases{
        {"settings folder", "Settings.conf",
         [](const fs::path& f) {
             fs::remove(f);
             fs::create_directories(f);
         },
         "click @ok", 0, "Is a directory"},
        {"favourites folder", "Favorites.conf", [](const fs::path& f) { fs::create_directories(f); }, "click @ok", 0,
         "Is a directory"},
        {"random bytes", "Settings.conf",
         [](const fs::path& f) { WriteFile(f.string(), std::string("\x89\xFE\0\x01zz\xC3", 7)); }, "key escape", 4,
         "neither UTF-8"},
        {"no folder", "Settings.conf",
         [](const fs::path& f) {
             fs::remove_all(f.parent_path());
             WriteFile(f.parent_path().string(), "a file where the folder belongs");
         },
         "click @cancel", 4, "Not a directory"},
    };
    TempDir dir;
    WritePam(dir / "in.pam", SmoothGradient(64, 48));
    WriteFile(dir / "in.txt", "p000 TEXT str:SelectedFilter=qvr3::SkylightFilter\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path config = dir / c.name;
        const fs::path folder = config / kRunsSettingsFolder;
        fs::create_directories(folder);
        WriteFile((folder / "Settings.conf").string(), "Layer=0\n");
        c.spoil(folder / c.file);
        const RunOutput run = RunFxhost({"run", "--descriptor-in", dir / "in.txt", ModulePath("fxsuite_test_module"),
                                         dir / "in.pam", config.string() + ".pam"},
                                        {{"FXSUITE_TEST_DIALOG", "window"},
                                         {"FXSUITE_TEST_INPUT", std::string("idle; ") + c.close},
                                         {"GSETTINGS_BACKEND", "memory"},
                                         {"HOME", config.string() + "-home"},
                                         {"XDG_CONFIG_HOME", config.string()}});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        const std::string told = (folder / c.file).string() + ": ";
        const size_t at = run.err.find(told);
        ASSERT_NE(at, std::string::npos) << run.err;
        EXPECT_EQ(run.err.find(told, at + 1), std::string::npos) << "told more than once:\n" << run.err;
        EXPECT_NE(run.err.find(c.reason, at), std::string::npos) << run.err;
        std::error_code none;
        for (const auto& entry : fs::directory_iterator(folder, none)) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "Settings.conf" || name == "Favorites.conf") << "left behind: " << name;
        }
    }
}

}  // namespace fxsuite_runs_e2e
