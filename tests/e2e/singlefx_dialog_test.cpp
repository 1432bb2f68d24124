// The single-effect dialog in a real window (under Xvfb): fxhost runs the
// test-only pass-through module interactively, scripted input zooms,
// drags the preview and presses OK, and the image is processed. A
// screenshot of each build's dialog is left in the build folder for review.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "E2eSupport.h"

using namespace fxe2e;

// Named, so the unity build keeps these helpers apart from other files'.
namespace singlefx_dialog_e2e {

struct WindowRun {
    RunOutput output;
    std::vector<LogLine> log;
};

bool HaveDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

WindowRun RunInWindow(const TempDir& dir, const std::string& module, const std::string& input,
                      std::vector<std::pair<std::string, std::string>> env = {})
{
    env.emplace_back("SFX_TEST_DIALOG", "window");
    env.emplace_back("SFX_TEST_INPUT", input);
    const std::vector<std::string> args = {"run",          "--log",        dir / "log.txt", ModulePath(module),
                                           dir / "in.pam", dir / "out.pam"};
    WindowRun run{RunFxhost(args, env), {}};
    if (FileExists(dir / "log.txt"))
        run.log = ReadLog(dir / "log.txt", {"call", "advance", "display", "leak"});
    return run;
}

std::vector<std::string> Fields(const std::vector<LogLine>& lines, const std::string& key)
{
    std::vector<std::string> values;
    for (const LogLine& l : lines)
        values.push_back(l.fields.count(key) ? l.fields.at(key) : "");
    return values;
}

// A smooth landscape (sky, sun, hills), so the screenshot shows what the
// preview does at a glance.
PamImage Landscape(int width, int height)
{
    PamImage img;
    img.width = width;
    img.height = height;
    img.tupleType = "RGB";
    img.depth = 3;
    img.maxval = 255;
    img.samples.resize(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int r = 90 + 100 * y / height, g = 140 + 80 * y / height, b = 235 - 40 * y / height;
            const int dx = x - width * 2 / 3, dy = y - height / 4;
            if (dx * dx + dy * dy < (height / 10) * (height / 10))
                r = 255, g = 214, b = 90;
            // Two hills: y above which the ground starts at this x.
            const int far = height * 3 / 5 - (x % 300 < 150 ? x % 150 : 150 - x % 150) / 3;
            const int near = height * 4 / 5 - (width - x) / 12;
            if (y > near)
                r = 60 + (x + y) % 40, g = 120 + y % 30, b = 50;
            else if (y > far)
                r = 70, g = 150 - (y - far) / 4, b = 80;
            img.At(x, y, 0) = static_cast<uint16_t>(r);
            img.At(x, y, 1) = static_cast<uint16_t>(g);
            img.At(x, y, 2) = static_cast<uint16_t>(b);
        }
    return img;
}

struct BuildCase {
    const char* module;
    const char* screenshot;
};

class SingleEffectDialogWindow : public ::testing::TestWithParam<BuildCase> {};

TEST_P(SingleEffectDialogWindow, ZoomDragAndOkProcessTheImage)
{
    if (!HaveDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    const BuildCase& c = GetParam();
    TempDir dir;
    WritePam(dir / "in.pam", Landscape(900, 600));
    const std::string shot = dir / "dialog.png";
    // 900 x 600 opens at 1:4; "+" zooms to 1:3 (300 x 200 samples), the drag
    // pulls the view 50 pixels left where only 25 are left to show, OK ends.
    const WindowRun run = RunInWindow(dir, c.module,
                                      "drawn; click 467 62; drawn;"
                                      "down 350 180; move 330 180; move 300 180; up 300 180; drawn;"
                                      "shot " +
                                          shot + "; click 465 334");
    ASSERT_EQ(run.output.exitCode, 0) << run.output.err;
    EXPECT_EQ(ReadFile(dir / "out.pam"), ReadFile(dir / "in.pam"));

    std::vector<std::string> calls;
    for (const LogLine& l : LogOf(run.log, "call"))
        if (calls.empty() || calls.back() != l.fields.at("selector") + "=" + l.fields.at("result"))
            calls.push_back(l.fields.at("selector") + "=" + l.fields.at("result"));
    EXPECT_EQ(calls, (std::vector<std::string>{"parameters=0", "prepare=0", "start=0", "continue=0", "finish=0"}));

    // The preview asked for the sampled filter rectangle at 1:4, then at 1:3.
    const std::vector<LogLine> advances = LogOf(run.log, "advance");
    EXPECT_EQ(Fields(advances, "inRate"), (std::vector<std::string>{"262144", "196608"}));
    EXPECT_EQ(Fields(advances, "in"), (std::vector<std::string>{"0,0,225,150", "0,0,300,200"}));
    // Shown centred at first; after the drag the view stops at the right edge.
    const std::vector<LogLine> displays = LogOf(run.log, "display");
    ASSERT_FALSE(displays.empty());
    EXPECT_TRUE(displays.front().Has("at", "105,245")) << displays.front().text;
    EXPECT_TRUE(displays.back().Has("bounds", "48,0,300,200")) << displays.back().text;
    EXPECT_TRUE(LogOf(run.log, "leak").empty());
    EXPECT_TRUE(FileExists(shot)) << shot;
    KeepPicture(shot, c.screenshot);
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, SingleEffectDialogWindow,
                         ::testing::Values(BuildCase{"sfxtest_passthrough", "singlefx_dialog.png"},
                                           BuildCase{"sfxtest_passthrough_sharp", "singlefx_dialog_sharpening.png"}),
                         [](const auto& info) { return std::string(info.param.module); });

TEST(SingleEffectDialogWindowEnd, OtherModesArePreviewedThroughTheHostsColours)
{
    if (!HaveDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    for (const char* type : {"CMYK", "LAB", "GRAYSCALE"}) {
        TempDir dir;
        WritePam(dir / "in.pam", TestPattern(120, 90, type, 255, 9));
        const WindowRun run = RunInWindow(dir, "sfxtest_passthrough", "drawn; click 465 334");
        ASSERT_EQ(run.output.exitCode, 0) << type << run.output.err;
        EXPECT_EQ(ReadFile(dir / "out.pam"), ReadFile(dir / "in.pam")) << type;
        const std::vector<LogLine> displays = LogOf(run.log, "display");
        ASSERT_FALSE(displays.empty()) << type;
        const std::string mode = std::string(type) == "CMYK" ? "4" : std::string(type) == "LAB" ? "9" : "1";
        EXPECT_TRUE(displays.back().Has("mode", mode)) << displays.back().text;
    }
}

TEST(SingleEffectDialogWindowEnd, HelpAndSaveWorkInTheWindow)
{
    if (!HaveDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(120, 90, "RGB", 255, 3));
    // Help opens its window over the dialog; Save takes the scripted name.
    const WindowRun run =
        RunInWindow(dir, "sfxtest_passthrough",
                    "drawn; click 136 340; drawn; click 35 340; file " + dir / "s.zel" + "; drawn; click 465 334");
    ASSERT_EQ(run.output.exitCode, 0) << run.output.err;
    // The header and the three slots of the pass-through effect.
    const std::string saved = ReadFile(dir / "s.zel");
    ASSERT_EQ(saved.size(), 84u + 3u * 4u);
    EXPECT_EQ(saved.substr(0, 15), std::string("zel") + "Pass Through");
}

TEST(SingleEffectDialogWindowEnd, EscapeCancelsWithoutTouchingTheImage)
{
    if (!HaveDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(120, 90, "RGB", 255, 3));
    const WindowRun run = RunInWindow(dir, "sfxtest_passthrough", "drawn; key escape");
    EXPECT_EQ(run.output.exitCode, 4) << run.output.err;
    EXPECT_FALSE(FileExists(dir / "out.pam"));
    std::vector<std::string> calls;
    for (const LogLine& l : LogOf(run.log, "call"))
        calls.push_back(l.fields.at("selector") + "=" + l.fields.at("result"));
    EXPECT_EQ(calls, (std::vector<std::string>{"parameters=0", "prepare=0", "start=-128"}));
}

TEST(SingleEffectDialogWindowEnd, WithoutADisplayTheDialogFailsAndSaysWhy)
{
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(40, 30, "RGB", 255, 3));
    const WindowRun run =
        RunInWindow(dir, "sfxtest_passthrough", "key return", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
    EXPECT_EQ(run.output.exitCode, 4) << run.output.err;
    EXPECT_NE(run.output.err.find("no display is available"), std::string::npos) << run.output.err;
    EXPECT_NE(run.output.err.find("dialog failure"), std::string::npos) << run.output.err;
    // The selectors that show no window ran as usual.
    std::vector<std::string> calls;
    for (const LogLine& l : LogOf(run.log, "call"))
        calls.push_back(l.fields.at("selector") + "=" + l.fields.at("result"));
    EXPECT_EQ(calls, (std::vector<std::string>{"parameters=0", "prepare=0", "start=-128"}));
}

}  // namespace singlefx_dialog_e2e
