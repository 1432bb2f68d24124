// Weird Dreams, Weird Lines, Infrared and Pastel through fxhost: uniform
// areas on the small blur, a run over two tiles that writes only the
// filter rectangle, a companion the host cannot give, registration, and
// each dialog in a real window with its recorded keys and settings files.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "SingleEffectE2e.h"

using namespace fxe2e;

// Named, so the unity build keeps these helpers apart from other files'.
namespace abstractblur_e2e {

using Pixel = std::array<int, 3>;

PamImage Uniform(int width, int height, Pixel p)
{
    PamImage img = RgbRow({});
    img.width = width;
    img.height = height;
    for (int i = 0; i < width * height; ++i)
        for (int v : p)
            img.samples.push_back(uint16_t(v));
    return img;
}

const char* const kModules[] = {"tonefx02", "tonefx04", "tonefx15", "tonefx20"};

struct UniformCase {
    const char* module;
    std::vector<int> keys;
    Pixel in, out;
};

// Radii on the small blur keep a flat area flat, so a uniform image gives
// the worked pixel of its level; Infrared's Blur 0 leaves the blur out.
TEST(AbstractBlurPlugins, UniformAreasGiveTheWorkedValues)
{
    const UniformCase cases[] = {
        {"tonefx02", {1, 14}, {200, 100, 50}, {253, 87, 67}},
        // A colour set no selector gives writes nothing.
        {"tonefx02", {0, 14}, {200, 100, 50}, {200, 100, 50}},
        {"tonefx04", {30, 1, 60}, {100, 150, 200}, {115, 165, 215}},
        {"tonefx04", {30, 1, 11}, {100, 150, 200}, {100, 150, 200}},
        {"tonefx15", {30, 0, 0}, {200, 100, 50}, {0, 0, 158}},
        {"tonefx20", {25, 30, 2}, {200, 100, 50}, {243, 178, 145}},
        {"tonefx20", {25, 30, 2}, {0, 0, 0}, {25, 25, 25}},
    };
    for (const UniformCase& c : cases) {
        TempDir dir;
        WritePam(dir / "in.pam", Uniform(40, 30, c.in));
        const RunOutput run = Replay(dir, c.module, SlotKeys(c.keys));
        ASSERT_EQ(run.exitCode, 0) << c.module << run.err;
        EXPECT_TRUE(ReadPam(dir / "out.pam") == Uniform(40, 30, c.out)) << c.module << " " << SlotKeys(c.keys);
    }
}

class AbstractBlurPlugin : public ::testing::TestWithParam<const char*> {};

// At the defaults, over an image of two tiles: only the filter rectangle
// changes, and the result is the one a single tile gives (Infrared's
// centre comes from the rectangle, not from the tile).
TEST_P(AbstractBlurPlugin, TwoTilesWriteOnlyTheFilterRectangle)
{
    const std::string module = GetParam();
    TempDir dir;
    const PamImage in = DialogImage(300, 120);
    WritePam(dir / "in.pam", in);
    const std::vector<std::string> rect = {"--filter-rect", "40,20,230,80"};
    std::vector<std::string> tiled = rect;
    tiled.insert(tiled.end(), {"--tile", "160,120"});
    const RunOutput run = Replay(dir, module, "", tiled);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;
    std::vector<std::string> whole = rect;
    whole.insert(whole.end(), {"--tile", "300,120"});
    ASSERT_EQ(Replay(dir, module, "", whole, "in.pam", "whole.pam").exitCode, 0);
    const PamImage out = ReadPam(dir / "out.pam");
    int changedInside = 0;
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x) {
            const bool inside = x >= 40 && x < 270 && y >= 20 && y < 100;
            for (int c = 0; c < 3; ++c) {
                if (!inside)
                    ASSERT_EQ(out.At(x, y, c), in.At(x, y, c)) << module << " " << x << "," << y;
                else
                    changedInside += out.At(x, y, c) != in.At(x, y, c);
            }
        }
    EXPECT_GT(changedInside, 230 * 80) << module;
    EXPECT_TRUE(ReadPam(dir / "whole.pam") == out) << module;
}

INSTANTIATE_TEST_SUITE_P(Modules, AbstractBlurPlugin, ::testing::ValuesIn(kModules),
                         [](const auto& info) { return std::string(info.param); });

// Infrared's guards over a filter rectangle 10000 pixels wide (150 x D2
// leaves 32 bits at its corners) with Color -30, and Weird Lines at 145
// lines: no sanitizer report, and Weird Lines draws no line.
TEST(AbstractBlurPlugins, GuardsRunClean)
{
    TempDir dir;
    WritePam(dir / "wide.pam", Uniform(10000, 2, {200, 100, 50}));
    const RunOutput infrared = Replay(dir, "tonefx15", SlotKeys({-30, 50, 60}), {}, "wide.pam");
    ASSERT_EQ(infrared.exitCode, 0) << infrared.err;
    EXPECT_EQ(infrared.err.find("runtime error"), std::string::npos) << infrared.err;

    WritePam(dir / "in.pam", DialogImage(48, 32));
    const RunOutput lines = Replay(dir, "tonefx04", SlotKeys({145, 2, 100}));
    ASSERT_EQ(lines.exitCode, 0) << lines.err;
    EXPECT_EQ(lines.err.find("runtime error"), std::string::npos) << lines.err;
    EXPECT_TRUE(ReadPam(dir / "out.pam") == ReadPam(dir / "in.pam"));
}

// The companion the host cannot give ends the run with -108 and writes
// nothing.
TEST(AbstractBlurPlugins, ACompanionTheHostCannotGiveStopsWithOutOfMemory)
{
    TempDir dir;
    WritePam(dir / "in.pam", DialogImage(64, 48));
    for (const char* module : kModules) {
        const RunOutput run = RunFxhost({"run", "--replay", "--fail-alloc", "5", "--log", dir / "log.txt",
                                         ModulePath(module), dir / "in.pam", dir / "out.pam"});
        EXPECT_EQ(run.exitCode, 3) << module << run.err;
        EXPECT_NE(run.err.find("continue returned -108"), std::string::npos) << module << run.err;
        EXPECT_FALSE(FileExists(dir / "out.pam"));
        EXPECT_TRUE(LogOf(ReadLog(dir / "log.txt"), "leak").empty()) << module;
    }
}

TEST(AbstractBlurPlugins, InfoShowsMenuNameCategoryEventAndKeys)
{
    struct Registration {
        const char* module;
        const char* menu;
        const char* event;
        int keys;
    };
    const Registration table[] = {
        {"tonefx02", "Weird Dreams...", "tq54", 2},
        {"tonefx04", "Weird Lines...", "tq55", 3},
        {"tonefx15", "Infrared...", "tq31", 3},
        {"tonefx20", "Pastel...", "tq44", 3},
    };
    for (const Registration& r : table) {
        const RunOutput info = RunFxhost({"info", ModulePath(r.module)});
        ASSERT_EQ(info.exitCode, 0) << info.err;
        const std::string last = "key: par" + std::to_string(r.keys) + " long";
        for (const std::string& line :
             {std::string("menu: ") + r.menu + "\n", std::string("category: zel Vantaro! 1.0e\n"),
              std::string("event: class ") + r.event + " id " + r.event + "\n", last})
            EXPECT_NE(info.out.find(line), std::string::npos) << r.module << " lacks " << line << "\n" << info.out;
        EXPECT_EQ(info.out.find("key: par" + std::to_string(r.keys + 1)), std::string::npos) << r.module;
    }
}

// The dialogs in a real window (under Xvfb), each plug-in built with the
// test module's scripted services. Screenshots stay in the build folder
// for review.

struct WindowCase {
    const char* module;
    std::vector<int> rows;      // rows holding a control
    std::vector<int> openWith;  // keys the dialog opens with
    std::string input;          // clicks on the effect's own controls
    std::string recorded;
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.module; }

const WindowCase kWindowCases[] = {
    {"tonefx02", {245, 275}, {3, 35}, SliderEnd(245), SlotKeys({3, 100})},
    {"tonefx04", {215, 245, 275}, {30, 10, 60}, SliderEnd(215), SlotKeys({30, 10, 100})},
    // Infrared's sliders open at the defaults, whatever the keys held.
    {"tonefx15", {215, 245, 275}, {100, 10, 20}, SliderEnd(275), SlotKeys({255, 50, 60})},
    {"tonefx20", {215, 245, 275}, {25, 30, 20}, SliderEnd(275), SlotKeys({100, 30, 20})},
};

class AbstractBlurDialogWindow : public ::testing::TestWithParam<WindowCase> {};

// Each dialog shows its own controls, takes input on them, refreshes its
// live preview, and records keys that give the same image through the
// shipped module. Pastel also saves its settings (Brightness and Contrast
// only) and loads them into a dialog opened with another Blend, which
// keeps that Blend.
TEST_P(AbstractBlurDialogWindow, OwnControlsLivePreviewAndRecordedKeys)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    const WindowCase& c = GetParam();
    const std::string module = c.module;
    const bool roundTrip = module == "tonefx20";
    TempDir dir;
    const PamImage in = DialogImage(300, 200);
    WritePam(dir / "in.pam", in);
    WriteFile(dir / "open.txt", SlotKeys(c.openWith));
    const std::string png = dir / "dialog.png";
    const std::string settings = dir / "settings.zel";
    const std::string save = roundTrip ? std::string(kSaveClick) + "; file " + settings + "; drawn; " : "";
    const RunOutput run =
        RunDialogWindow(dir, module, "drawn; " + c.input + "; drawn; shot " + png + "; " + save + kOkClick, "out",
                        {"--descriptor-in", dir / "open.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string recorded = RecordedItems(dir / "out-keys.txt");
    EXPECT_EQ(recorded, c.recorded);
    const std::vector<LogLine> log = ReadLog(dir / "out-log.txt");
    EXPECT_GE(LogOf(log, "display").size(), 2u) << "the preview did not refresh";
    EXPECT_TRUE(LogOf(log, "leak").empty());
    EXPECT_NE(ReadPam(dir / "out.pam").samples, in.samples);

    ASSERT_TRUE(FileExists(png)) << png;
    KeepPicture(png, "abstractblur_dialog_" + module + ".png");
    const RunOutput converted =
        RunFxhost({"run", "--replay", ModulePath("sfxtest_passthrough"), png, dir / "shot.pam"});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    const PamImage shot = ReadPam(dir / "shot.pam");
    ASSERT_GE(shot.height, kControlRows[5] + 12);
    for (int row : kControlRows)
        EXPECT_EQ(CaptionAt(shot, row), std::find(c.rows.begin(), c.rows.end(), row) != c.rows.end())
            << "caption at row " << row;

    const RunOutput replay = RunFxhost({"run", "--replay", "--descriptor-in", dir / "out-keys.txt", ModulePath(module),
                                        dir / "in.pam", dir / "replayed.pam"});
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(ReadFile(dir / "out.pam"), ReadFile(dir / "replayed.pam"));

    if (!roundTrip)
        return;
    // The 84-byte header and two slots; a dialog opened with Blend 4 takes
    // the file's Brightness and Contrast and keeps its Blend.
    EXPECT_EQ(ReadFile(settings).size(), 92u);
    WriteFile(dir / "open.txt", SlotKeys({0, 0, 4}));
    const RunOutput loaded = RunDialogWindow(
        dir, module, std::string("drawn; ") + kLoadClick + "; file " + settings + "; drawn; " + kOkClick, "loaded",
        {"--descriptor-in", dir / "open.txt"});
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
    EXPECT_EQ(RecordedItems(dir / "loaded-keys.txt"), SlotKeys({100, 30, 4}));
}

INSTANTIATE_TEST_SUITE_P(Modules, AbstractBlurDialogWindow, ::testing::ValuesIn(kWindowCases),
                         [](const auto& info) { return std::string(info.param.module); });

}  // namespace abstractblur_e2e
