// The filter dialog of the module's test variant under fxhost, in a real
// window driven by a script of input steps: what OK, Cancel and the
// create-layer warning give back to the host for each host signature and
// "Layer" setting, and what an OK leaves behind (a recorded descriptor that
// replays to the same image through the production module, and a 1:1
// preview that showed the pixels OK wrote). Each run has its own settings
// folder; screenshots are kept in the build tree.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "E2eSupport.h"
#include "XSession.h"

using namespace fxe2e;

namespace fxsuite_script_e2e {

const char* const kSettingsFolder = "config/Zel Software/Tintora 3.0 Omnia";

bool HaveDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

std::optional<int> StartResultOf(const std::vector<LogLine>& log)
{
    for (const LogLine& line : LogOf(log, "call"))
        if (line.Has("selector", "start"))
            return std::stoi(line.fields.at("result"));
    return std::nullopt;
}

// A PNG read back as PAM through the pass-through module.
PamImage ReadPng(const TempDir& dir, const std::string& png)
{
    const std::string pam = dir / "shot.pam";
    const RunOutput run = RunFxhost({"run", "--replay", ModulePath("sfxtest_passthrough"), png, pam});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return FileExists(pam) ? ReadPam(pam) : PamImage{};
}

struct ScriptCase {
    const char* name;
    std::vector<std::string> options;
    const char* layer;       // "Layer" in the settings
    std::string descriptor;  // recorded items before the run
    const char* input;       // FXSUITE_TEST_INPUT after "idle; shot SHOT;"
    int startResult;
    const char* recorded;  // 'dRes' afterwards, empty: nothing recorded
    bool rendered;
    const char* events;  // windows shown, in order
    // The replay and the 1:1 display are checked too.
    bool checksDisplay = false;
};

const char* const kColourEffect = "p000 TEXT str:SelectedFilter=qvr3::SkylightFilter\n";

void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

const ScriptCase kScriptCases[] = {
    // fxhost's own host has no layers: OK applies even with "Layer" 1,
    // the setting a fresh install starts with.
    {"DefaultHostApplies",
     {},
     "1",
     "p000 TEXT str:SelectedFilter=qvr3::Colorize\n",
     "click @ok",
     0,
     "5104",
     true,
     "dialog",
     true},
    {"NewLayerWithLayerOne", {"--host-sig", "8BIM"}, "1", kColourEffect, "click @ok", 0, "5103", false, "dialog"},
    {"AppliedWithLayerZero", {"--host-sig", "8BIM"}, "0", kColourEffect, "click @ok", 0, "5104", true, "dialog"},
    {"CancelLeavesTheImage", {"--host-sig", "8BIM"}, "0", kColourEffect, "click @cancel", -128, "", false, "dialog"},
    // The recorded "new layer" result warns in the control library's box.
    {"CreateLayerReplayWarns",
     {"--replay"},
     "0",
     std::string("dRes long 3\n") + kColourEffect,
     "click @ok",
     0,
     "5104",
     true,
     "message"},
};

class FxsuiteScriptedWindow : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(FxsuiteScriptedWindow, ResultReachesTheHost)
{
    if (!HaveDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    if (const std::string missing = fxtest::XSession::Missing(); !missing.empty())
        GTEST_SKIP() << missing;
    const ScriptCase& c = GetParam();
    TempDir dir;
    // A server of its own: windows of tests running beside this one would
    // cover the preview whose pixels the screenshot reads.
    fxtest::XSession session(dir.Path());
    ASSERT_FALSE(session.Display().empty()) << session.Report();
    const PamImage in = SmoothGradient(160, 120);
    WritePam(dir / "in.pam", in);
    fs::create_directories(dir.Path() / kSettingsFolder);
    WriteFile(dir / (std::string(kSettingsFolder) + "/Settings.conf"), std::string("Layer=") + c.layer + "\n");
    WriteFile(dir / "in.txt", c.descriptor);
    const std::string shot = dir / "dialog.png";
    const std::string previewShot = dir / "preview.png";
    const std::string input =
        "idle; shot " + shot + "; " + (c.checksDisplay ? "shot @preview " + previewShot + "; " : "") + c.input;

    std::vector<std::string> args = {
        "run", "--log", dir / "log.txt", "--descriptor-in", dir / "in.txt", "--descriptor-out", dir / "out.txt"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    for (const std::string& a : {ModulePath("fxsuite_test_module"), dir / "in.pam", dir / "out.pam"})
        args.push_back(a);
    const RunOutput run = RunFxhost(args, {{"DISPLAY", session.Display()},
                                           {"FXSUITE_TEST_DIALOG", "window"},
                                           {"FXSUITE_TEST_INPUT", input},
                                           {"FXSUITE_TEST_EVENTS", dir / "events.txt"},
                                           {"GSETTINGS_BACKEND", "memory"},
                                           {"HOME", dir / "home"},
                                           {"XDG_CONFIG_HOME", dir / "config"}});
    const std::vector<LogLine> log = ReadLog(dir / "log.txt");
    EXPECT_EQ(StartResultOf(log), c.startResult) << run.err;
    EXPECT_EQ(run.err.find("input script ran out"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("input step"), std::string::npos) << run.err;

    std::string kinds;
    for (std::istringstream events(ReadFile(dir / "events.txt")); !events.eof();) {
        std::string line;
        std::getline(events, line);
        if (line.empty())
            continue;
        kinds += (kinds.empty() ? "" : " ") + line.substr(0, line.find(' '));
        EXPECT_NE(line.find(" window result="), std::string::npos) << "not the real window: " << line;
    }
    EXPECT_EQ(kinds, c.events);
    EXPECT_TRUE(FileExists(shot)) << run.err;
    KeepPicture(shot, std::string("screenshots/fxsuite_test_dialog_") + c.name + ".png");

    if (c.startResult != 0) {
        EXPECT_FALSE(FileExists(dir / "out.pam"));
        return;
    }
    const PamImage out = ReadPam(dir / "out.pam");
    EXPECT_EQ(out.samples != in.samples, c.rendered);
    const std::string recorded = ReadFile(dir / "out.txt");
    EXPECT_NE(recorded.find(std::string("dRes long ") + c.recorded + "\n"), std::string::npos) << recorded;
    if (!c.checksDisplay)
        return;

    // The recorded settings replayed through the production module give
    // the same image.
    const RunOutput replay = RunFxhost(
        {"run", "--replay", "--descriptor-in", dir / "out.txt", ModulePath("fxsuite"), dir / "in.pam", dir / "re.pam"});
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(ReadFile(dir / "re.pam"), ReadFile(dir / "out.pam"));

    // The preview showed the whole image at 1:1: one of its displays, at its
    // place in the preview window, holds the output's pixels (below the
    // zoom label, which covers the image's top right corner).
    constexpr int kBelowZoomLabel = 40;
    const PamImage preview = ReadPng(dir, previewShot);
    bool shown = false;
    std::string differences;
    for (const LogLine& display : LogOf(log, "display")) {
        int left = 0, top = 0, right = 0, bottom = 0, row = 0, column = 0;
        if (std::sscanf(display.fields.at("bounds").c_str(), "%d,%d,%d,%d", &left, &top, &right, &bottom) != 4 ||
            std::sscanf(display.fields.at("at").c_str(), "%d,%d", &row, &column) != 2)
            continue;
        if (right - left != out.width || bottom - top != out.height || column + out.width > preview.width ||
            row + out.height > preview.height)
            continue;
        bool same = true;
        for (int y = kBelowZoomLabel; y < out.height && same; ++y)
            for (int x = 0; x < out.width && same; ++x)
                for (int ch = 0; ch < 3 && same; ++ch)
                    if (preview.At(column + x, row + y, ch) != out.At(x, y, ch)) {
                        same = false;
                        differences += display.fields.at("at") + ": " + std::to_string(x) + "," + std::to_string(y) +
                                       " channel " + std::to_string(ch) + " shows " +
                                       std::to_string(preview.At(column + x, row + y, ch)) + ", OK wrote " +
                                       std::to_string(out.At(x, y, ch)) + "\n";
                    }
        shown = shown || same;
    }
    EXPECT_TRUE(shown) << "no display of the preview holds the pixels OK wrote:\n" << differences;
}

INSTANTIATE_TEST_SUITE_P(Runs, FxsuiteScriptedWindow, ::testing::ValuesIn(kScriptCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace fxsuite_script_e2e
