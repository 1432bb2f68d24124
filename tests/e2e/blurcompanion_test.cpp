// The plug-ins with a blurred companion (Skylight Filter, Classical Blur,
// the Midnight looks, Duplex, Monday Morning, Sunshine) and Old Photo
// through fxhost: uniform areas on the small blur, the filter rectangle
// alone written, grey and CMYK images, grain within a run, slot values no
// slider gives, a companion the host cannot give, registration, recorded
// keys, and each source's dialog in a real window.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "SingleEffectE2e.h"

using namespace fxe2e;

// Named, so the unity build keeps these helpers apart from other files'.
namespace blurcompanion_e2e {

using Pixel = std::array<int, 3>;

PamImage Uniform(int width, int height, Pixel p)
{
    PamImage img;
    img.width = width;
    img.height = height;
    img.depth = 3;
    img.tupleType = "RGB";
    for (int i = 0; i < width * height; ++i)
        for (int v : p)
            img.samples.push_back(uint16_t(v));
    return img;
}

// One plug-in of each source, with keys that keep the result free of
// grain (so repeatable).
struct Source {
    const char* module;
    std::vector<int> keys;
};

const Source kSources[] = {
    {"tonefx13", {100}},           {"tonefx12", {35}},  // fixed grain: repeatable only at strength 0
    {"tonefx21", {60, 15, 30}},    {"tonefx30", {140, 135, 120}},
    {"tonefx10", {25, 15, 30, 0}}, {"tonefx01", {7, 50, 12, 75, 1, 30, 40}},
    {"tonefx03", {60, 50}},        {"tonefx26", {1, 100, 150, 0, 50}},
};

void PrintTo(const Source& s, std::ostream* os) { *os << s.module; }

struct UniformCase {
    const char* module;
    std::vector<int> keys;
    Pixel in, out;
};

// Where the blur radius is on the small path, which keeps a flat area
// flat, a uniform image gives the worked uniform values.
TEST(BlurCompanionPlugins, UniformAreasGiveTheWorkedValues)
{
    const UniformCase cases[] = {
        {"tonefx13", {100}, {128, 128, 128}, {143, 128, 124}},
        {"tonefx13", {100}, {100, 150, 200}, {98, 151, 228}},
        {"tonefx05", {60, 2, 20}, {255, 255, 255}, {232, 232, 217}},
        {"tonefx07", {60, 2, 20}, {128, 128, 128}, {64, 61, 52}},
        {"tonefx09", {60, 0, 20}, {200, 100, 50}, {111, 42, 25}},
        {"tonefx19", {60, 1, 20}, {255, 255, 255}, {213, 208, 232}},
        {"tonefx21", {60, 2, 30}, {200, 100, 50}, {110, 45, 19}},
        // P = (156, 39, 9), M = 90; V = (103, 79, 73), gain 60 / 45.
        {"tonefx08", {25, 2, 0, 0}, {200, 100, 50}, {137, 105, 97}},
        // Simple Red Filter keeps a grey; add: 100 + (18 x 100) >> 7; warmed.
        {"tonefx01", {2, 80, 2, 75, 1, 30, 40}, {100, 100, 100}, {120, 119, 114}},
        {"tonefx26", {1, 100, 100, 0, 50}, {120, 80, 40}, {194, 194, 194}},
        {"tonefx26", {0, 100, 150, 0, 0}, {120, 80, 40}, {83, 80, 76}},
    };
    for (const UniformCase& c : cases) {
        TempDir dir;
        WritePam(dir / "in.pam", Uniform(40, 30, c.in));
        const RunOutput run = Replay(dir, c.module, SlotKeys(c.keys));
        ASSERT_EQ(run.exitCode, 0) << c.module << run.err;
        EXPECT_TRUE(ReadPam(dir / "out.pam") == Uniform(40, 30, c.out)) << c.module << " " << SlotKeys(c.keys);
    }
}

class BlurCompanionSource : public ::testing::TestWithParam<Source> {};

// The whole chain over several tiles writes only the filter rectangle,
// and the result does not depend on where the tiles fall.
TEST_P(BlurCompanionSource, OnlyTheFilterRectangleIsWrittenWhateverTheTiles)
{
    const Source& s = GetParam();
    TempDir dir;
    const PamImage in = TestPattern(300, 200, "RGB", 255, 7);
    WritePam(dir / "in.pam", in);
    const std::string keys = std::string(s.module) == "tonefx12" ? SlotKeys({0}) : SlotKeys(s.keys);
    const std::vector<std::string> rect = {"--filter-rect", "40,30,190,120"};
    ASSERT_EQ(Replay(dir, s.module, keys, rect).exitCode, 0);
    std::vector<std::string> tiled = rect;
    tiled.insert(tiled.end(), {"--tile", "64,48"});
    ASSERT_EQ(Replay(dir, s.module, keys, tiled, "in.pam", "tiled.pam").exitCode, 0);
    const PamImage out = ReadPam(dir / "out.pam");
    int changedInside = 0;
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x) {
            const bool inside = x >= 40 && x < 230 && y >= 30 && y < 150;
            for (int c = 0; c < 3; ++c) {
                if (!inside)
                    ASSERT_EQ(out.At(x, y, c), in.At(x, y, c)) << s.module << " " << x << "," << y;
                else
                    changedInside += out.At(x, y, c) != in.At(x, y, c);
            }
        }
    if (std::string(s.module) != "tonefx12") {
        EXPECT_GT(changedInside, 0) << s.module;
    }
    EXPECT_TRUE(ReadPam(dir / "tiled.pam") == out) << s.module;
}

INSTANTIATE_TEST_SUITE_P(Sources, BlurCompanionSource, ::testing::ValuesIn(kSources),
                         [](const auto& info) { return std::string(info.param.module); });

// A grey image gives the first channel of what its RGB twin gives; a CMYK
// image the RGB result through the host's conversions.
TEST(BlurCompanionPlugins, GreyAndCmykFollowTheRgbResult)
{
    TempDir dir;
    ExpectGreyAndCmykFollowTheRgbResult(dir, "tonefx21", SlotKeys({70, 6, 60}),
                                        TestPattern(230, 120, "GRAYSCALE", 255, 11),
                                        TestPattern(301, 60, "CMYK", 255, 21));
}

// Without grain every run gives the same image; with grain, neighbouring
// tiles of one run carry grain of their own.
TEST(BlurCompanionPlugins, GrainRepeatsOnlyAtAmplitudeZero)
{
    TempDir dir;
    WritePam(dir / "in.pam", Uniform(128, 48, {120, 120, 120}));
    const std::vector<std::string> tiles = {"--tile", "64,48"};
    ASSERT_EQ(Replay(dir, "tonefx08", SlotKeys({25, 2, 30, 0}), tiles, "in.pam", "a.pam").exitCode, 0);
    ASSERT_EQ(Replay(dir, "tonefx08", SlotKeys({25, 2, 30, 0}), tiles, "in.pam", "b.pam").exitCode, 0);
    EXPECT_EQ(ReadFile(dir / "a.pam"), ReadFile(dir / "b.pam"));
    for (const Source& s :
         {Source{"tonefx08", {25, 2, 30, 40}}, Source{"tonefx26", {0, 100, 100, 40, 0}}, Source{"tonefx12", {80}}}) {
        ASSERT_EQ(Replay(dir, s.module, SlotKeys(s.keys), tiles).exitCode, 0) << s.module;
        const PamImage out = ReadPam(dir / "out.pam");
        int same = 0, varied = 0;
        for (int y = 8; y < 40; ++y)
            for (int x = 8; x < 56; ++x) {
                same += out.At(x, y, 0) == out.At(x + 64, y, 0);
                varied += out.At(x, y, 0) != out.At(8, 8, 0);
            }
        EXPECT_GT(varied, 100) << s.module << ": grain shows";
        EXPECT_LT(same, 32 * 48 / 2) << s.module << ": the right tile repeats the left one's grain";
    }
}

// The modules run with the undefined-behaviour sanitizer, which reports
// on standard error: Midnight's Brightness 200 and the ends of the slot
// range must run clean.
TEST(BlurCompanionPlugins, SlotsNoSliderGivesRunClean)
{
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(24, 16, "RGB", 255, 4));
    {
        const RunOutput run = Replay(dir, "tonefx21", SlotKeys({200, 15, 30}));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;
    }
    // One plug-in per source; radii stay small, as the blur's cost grows
    // with them.
    const int lo = -2147483647 - 1, hi = 2147483647;
    for (const Source& source : kSources)
        for (const std::vector<int>& slots :
             {std::vector<int>{lo, lo, 3, lo, lo, lo, lo}, std::vector<int>{hi, hi, -5, hi, hi, hi, hi}}) {
            const std::vector<int> keys(slots.begin(), slots.begin() + long(source.keys.size()));
            const RunOutput run = Replay(dir, source.module, SlotKeys(keys));
            ASSERT_EQ(run.exitCode, 0) << source.module << run.err;
            EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << source.module << run.err;
        }
}

// The companion the host cannot give ends the run with -108, writes
// nothing and leaves no handle behind.
TEST(BlurCompanionPlugins, ACompanionTheHostCannotGiveStopsWithOutOfMemory)
{
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(64, 48, "RGB", 255, 8));
    struct Failing {
        const char* module;
        std::vector<const char*> allocations;
    };
    // After the module's block and the two colour caches: the companions,
    // then the large blur's working memory (Duplex, Sunshine).
    const Failing cases[] = {{"tonefx13", {"5"}}, {"tonefx30", {"5", "6", "7"}}, {"tonefx01", {"5", "6", "7", "8"}}};
    for (const Failing& c : cases) {
        for (const char* n : c.allocations) {
            const RunOutput run = RunFxhost({"run", "--replay", "--fail-alloc", n, "--log", dir / "log.txt",
                                             ModulePath(c.module), dir / "in.pam", dir / "out.pam"});
            EXPECT_EQ(run.exitCode, 3) << c.module << " " << n << run.err;
            EXPECT_NE(run.err.find("continue returned -108"), std::string::npos) << c.module << " " << n << run.err;
            EXPECT_FALSE(FileExists(dir / "out.pam"));
            const std::vector<LogLine> log = ReadLog(dir / "log.txt");
            EXPECT_TRUE(LogOf(log, "leak").empty()) << c.module << " " << n;
            int failed = 0;
            for (const LogLine& l : LogOf(log, "handle"))
                failed += l.Has("result", "failed") && l.Has("size", "9408");
            EXPECT_EQ(failed, 1) << c.module << " " << n << ": not a companion-sized handle";
        }
    }
}

struct Registration {
    const char* module;
    const char* menu;
    const char* event;
    int keys;
};

TEST(BlurCompanionPlugins, InfoShowsMenuNameCategoryEventAndKeys)
{
    const Registration table[] = {
        {"tonefx01", "Sunshine...", "tq52", 7},
        {"tonefx03", "Sunshine (quick)...", "tq53", 2},
        {"tonefx05", "Midnight (green)...", "tq36", 3},
        {"tonefx07", "Midnight (sepia)...", "tq37", 3},
        {"tonefx08", "Monday Morning...", "tq39", 4},
        {"tonefx09", "Midnight (violet)...", "tq38", 3},
        {"tonefx10", "Monday Morning (violet)...", "tq42", 4},
        {"tonefx11", "Monday Morning (sepia)...", "tq41", 4},
        {"tonefx12", "Classical Blur...", "tq08", 5},
        {"tonefx13", "Skylight Filter...", "tq49", 1},
        {"tonefx16", "Monday Morning (blue)...", "kfe5", 6},
        {"tonefx19", "Midnight (blue)...", "tq35", 3},
        {"tonefx21", "Midnight...", "tq34", 3},
        {"tonefx26", "Old Photo...", "tq43", 5},
        {"tonefx30", "Duplex...", "tq18", 3},
    };
    for (const Registration& r : table)
        ExpectInfo(r.module, r.menu, "zel Tintora! 1.0e", r.event, r.keys);
}

// A run records the plug-in's keys (Sunshine (quick) its two slots), and
// replaying them gives the same image.
TEST(BlurCompanionPlugins, RecordedKeysReplay)
{
    struct Recorded {
        const char* module;
        std::vector<int> keys;
    };
    const Recorded cases[] = {
        {"tonefx03", {60, 50}},
        {"tonefx30", {140, 135, 120}},
        {"tonefx01", {7, 50, 12, 75, 1, 30, 40}},
        {"tonefx21", {60, 15, 30}},
    };
    for (const Recorded& c : cases)
        ExpectRecordedKeysReplay(c.module, c.keys);
}

// The dialogs in a real window (under Xvfb), each source's plug-in built
// with the test module's scripted services. Screenshots stay in the build
// folder for review.

struct WindowCase {
    const char* module;
    const char* clicks;  // the effect's own controls
    const char* recorded;
    bool repeatable;  // no grain: the shipped module gives the same image
    bool roundTrip;   // saves its settings and loads them in a second opening
    std::vector<std::string> options;
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.module; }

const WindowCase kWindowCases[] = {
    {"tonefx13", "click 205 293", "par1 long 200\n", true, false, {}},
    {"tonefx12", "click 205 293", "par1 long 100\n", false, false, {}},
    {"tonefx21", "click 205 293; click 12 233", "par1 long 100\npar2 long 15\npar3 long 0\n", true, true, {}},
    {"tonefx30",
     "click 175 286",
     "par1 long 56\npar2 long 34\npar3 long 12\n",
     true,
     false,
     {"--pick-colour", "12,34,56"}},
    {"tonefx10",
     "click 12 203; click 205 293",
     "par1 long 100\npar2 long 15\npar3 long 30\npar4 long 0\n",
     true,
     false,
     {}},
    {"tonefx01",
     "click 205 293; click 12 263",
     "par1 long 0\npar2 long 200\npar3 long 12\npar4 long 75\n"
     "par5 long 1\npar6 long 30\npar7 long 40\n",
     true,
     false,
     {}},
    {"tonefx03", "click 205 293; click 12 263", "par1 long 300\npar2 long 0\n", true, true, {}},
    {"tonefx26",
     "click 205 293; click 12 203",
     "par1 long 3\npar2 long 100\npar3 long 100\npar4 long 0\npar5 long 50\n",
     true,
     false,
     {}},
};

class BlurCompanionDialogWindow : public ::testing::TestWithParam<WindowCase> {};

// Each dialog takes input on its own controls, its live preview refreshes,
// OK applies what the dialog records, and the recorded keys give the same
// image through the shipped module. Sunshine (quick) and Midnight also
// save their settings and load them again in a second opening.
TEST_P(BlurCompanionDialogWindow, OwnControlsLivePreviewAndRecordedKeys)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    const WindowCase& c = GetParam();
    TempDir dir;
    const PamImage in = DialogImage();
    WritePam(dir / "in.pam", in);
    const std::string png = dir / "dialog.png";
    const std::string settings = dir / "settings.zel";
    const std::string save = c.roundTrip ? std::string(kSaveClick) + "; file " + settings + "; drawn; " : "";
    const RunOutput run = RunDialogWindow(
        dir, c.module, std::string("drawn; ") + c.clicks + "; drawn; shot " + png + "; " + save + kOkClick, "out",
        c.options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string recorded = RecordedItems(dir / "out-keys.txt");
    EXPECT_EQ(recorded, c.recorded);
    const std::vector<LogLine> log = ReadLog(dir / "out-log.txt");
    EXPECT_GE(LogOf(log, "display").size(), 2u) << "the preview did not refresh";
    EXPECT_TRUE(LogOf(log, "leak").empty());
    EXPECT_TRUE(FileExists(png)) << png;
    KeepPicture(png, std::string("blurcompanion_dialog_") + c.module + ".png");
    EXPECT_NE(ReadPam(dir / "out.pam").samples, in.samples);

    if (c.repeatable) {
        const RunOutput replay = RunFxhost({"run", "--replay", "--descriptor-in", dir / "out-keys.txt",
                                            ModulePath(c.module), dir / "in.pam", dir / "replayed.pam"});
        ASSERT_EQ(replay.exitCode, 0) << replay.err;
        EXPECT_EQ(ReadFile(dir / "out.pam"), ReadFile(dir / "replayed.pam"));
    }
    if (!c.roundTrip)
        return;
    // Sunshine (quick)'s file holds its two slots after the 84-byte header.
    EXPECT_EQ(ReadFile(settings).size(), std::string(c.module) == "tonefx03" ? 92u : 96u);
    const RunOutput loaded = RunDialogWindow(
        dir, c.module, std::string("drawn; ") + kLoadClick + "; file " + settings + "; drawn; " + kOkClick, "loaded",
        c.options);
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
    EXPECT_EQ(RecordedItems(dir / "loaded-keys.txt"), recorded);
    EXPECT_EQ(ReadFile(dir / "loaded.pam"), ReadFile(dir / "out.pam"));
}

INSTANTIATE_TEST_SUITE_P(Sources, BlurCompanionDialogWindow, ::testing::ValuesIn(kWindowCases),
                         [](const auto& info) { return std::string(info.param.module); });

}  // namespace blurcompanion_e2e
