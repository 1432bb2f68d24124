// Pop Art, Stairs, Solarization, Saturation To Brightness and Remove
// Brightness through fxhost: worked pixels of the three without a blur,
// the filter rectangle alone written over two tiles, grey and CMYK images,
// slot values no slider gives, a companion the host cannot give,
// registration, recorded keys, Pop Art's dialog in a real window and
// Saturation To Brightness's settings file.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "SingleEffectE2e.h"

using namespace fxe2e;

// Named, so the unity build keeps these helpers apart from other files'.
namespace popart_solarization_brightness_e2e {

using Pixel = std::array<int, 3>;

constexpr int kLo = -2147483647 - 1;
constexpr int kHi = 2147483647;

struct WorkedRow {
    const char* module;
    std::vector<int> keys;
    std::vector<Pixel> in, out;
};

// Keys 2 and 3 of Saturation To Brightness reach Saturation (slot 3) and
// Nudge Colors (slot 4).
TEST(PopArtSolarizationBrightness, UnblurredPluginsGiveTheWorkedPixels)
{
    const WorkedRow rows[] = {
        {"tonefx14", {50, 3}, {{200, 100, 50}, {255, 255, 255}}, {{255, 184, 134}, {0, 0, 0}}},
        {"tonefx14", {50, 2}, {{200, 100, 50}}, {{157, 59, 157}}},
        {"tonefx41",
         {30, 40, 50},
         {{200, 100, 50}, {255, 0, 0}, {128, 128, 128}},
         {{255, 221, 141}, {255, 255, 255}, {0, 0, 0}}},
        {"tonefx41", {30, 40, 0}, {{128, 128, 128}}, {{73, 81, 161}}},
        {"tonefx41", {0, 100, 50}, {{200, 100, 50}}, {{252, 0, 0}}},
        {"tonefx51", {50, 50}, {{200, 100, 50}, {77, 77, 77}}, {{212, 112, 62}, {128, 128, 128}}},
        {"tonefx51", {100, 200}, {{200, 100, 50}}, {{255, 192, 0}}},
    };
    for (const WorkedRow& r : rows) {
        TempDir dir;
        WritePam(dir / "in.pam", RgbRow(r.in));
        const RunOutput run = Replay(dir, r.module, SlotKeys(r.keys));
        ASSERT_EQ(run.exitCode, 0) << r.module << run.err;
        EXPECT_TRUE(ReadPam(dir / "out.pam") == RgbRow(r.out)) << r.module << " " << SlotKeys(r.keys);
    }
}

// Each blurred plug-in once over a filter rectangle of two tiles: the
// pixels outside it stay as they were.
TEST(PopArtSolarizationBrightness, BlurredPluginsWriteOnlyTheFilterRectangle)
{
    const struct {
        const char* module;
        std::vector<int> keys;
    } cases[] = {{"tonefx06", {10, 20, 50}}, {"tonefx17", {90, 20, 80}}};
    TempDir dir;
    const PamImage in = TestPattern(480, 140, "RGB", 255, 12);
    WritePam(dir / "in.pam", in);
    for (const auto& c : cases) {
        const RunOutput run =
            Replay(dir, c.module, SlotKeys(c.keys), {"--filter-rect", "15,10,450,120", "--log", dir / "log.txt"});
        ASSERT_EQ(run.exitCode, 0) << c.module << run.err;
        EXPECT_EQ(LogOf(ReadLog(dir / "log.txt"), "deliver").size(), 2u) << c.module << ": not two tiles";
        const PamImage out = ReadPam(dir / "out.pam");
        int changedInside = 0;
        for (int y = 0; y < in.height; ++y)
            for (int x = 0; x < in.width; ++x) {
                const bool inside = x >= 15 && x < 465 && y >= 10 && y < 130;
                for (int ch = 0; ch < 3; ++ch) {
                    if (!inside)
                        ASSERT_EQ(out.At(x, y, ch), in.At(x, y, ch)) << c.module << " " << x << "," << y;
                    else
                        changedInside += out.At(x, y, ch) != in.At(x, y, ch);
                }
            }
        EXPECT_GT(changedInside, 450 * 120) << c.module;
    }
}

// A grey image gives the first channel of what its RGB twin gives; a CMYK
// image the RGB result through the host's conversions.
TEST(PopArtSolarizationBrightness, GreyAndCmykFollowTheRgbResult)
{
    TempDir dir;
    ExpectGreyAndCmykFollowTheRgbResult(dir, "tonefx14", SlotKeys({40, 1}), TestPattern(230, 90, "GRAYSCALE", 255, 3),
                                        TestPattern(230, 60, "CMYK", 255, 5));
}

// The modules run with the undefined-behaviour sanitizer, which reports on
// standard error. Stairs' Contrast -1 is Contrast 0 and Solarization's
// Elapsed Time -1 is time 0; the ends of the slot range run clean (blur
// radii kept small, as the blur's cost grows with them).
TEST(PopArtSolarizationBrightness, SlotsNoSliderGivesRunClean)
{
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(40, 24, "RGB", 255, 6));
    const auto run = [&](const char* module, const std::vector<int>& keys, const std::string& out) {
        const RunOutput r = Replay(dir, module, SlotKeys(keys), {}, "in.pam", out);
        EXPECT_EQ(r.exitCode, 0) << module << r.err;
        EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << module << r.err;
        return ReadFile(dir / out);
    };
    EXPECT_EQ(run("tonefx17", {90, 20, -1}, "a.pam"), run("tonefx17", {90, 20, 0}, "b.pam"));
    EXPECT_EQ(run("tonefx14", {-1, 1}, "a.pam"), run("tonefx14", {0, 1}, "b.pam"));
    const struct {
        const char* module;
        std::vector<int> keys;
    } ends[] = {
        {"tonefx06", {kLo, kHi, kLo}}, {"tonefx06", {kLo, kLo, kHi}}, {"tonefx17", {kHi, kLo, kLo}},
        {"tonefx17", {kLo, kLo, kHi}}, {"tonefx14", {kHi, kLo}},      {"tonefx14", {kLo, kHi}},
        {"tonefx41", {kHi, kLo, kHi}}, {"tonefx41", {kLo, kHi, kLo}}, {"tonefx51", {kHi, kLo}},
        {"tonefx51", {kLo, kHi}},
    };
    for (const auto& e : ends)
        run(e.module, e.keys, "out.pam");
}

// The blurred companion the host cannot give ends the run with -108,
// writes nothing and leaves no handle behind.
TEST(PopArtSolarizationBrightness, ACompanionTheHostCannotGiveStopsWithOutOfMemory)
{
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(64, 48, "RGB", 255, 8));
    for (const char* module : {"tonefx06", "tonefx17"}) {
        // After the module's block and the two colour caches.
        const RunOutput run = RunFxhost({"run", "--replay", "--fail-alloc", "5", "--log", dir / "log.txt",
                                         ModulePath(module), dir / "in.pam", dir / "out.pam"});
        EXPECT_EQ(run.exitCode, 3) << module << run.err;
        EXPECT_NE(run.err.find("continue returned -108"), std::string::npos) << module << run.err;
        EXPECT_FALSE(FileExists(dir / "out.pam"));
        const std::vector<LogLine> log = ReadLog(dir / "log.txt");
        EXPECT_TRUE(LogOf(log, "leak").empty()) << module;
        int failed = 0;
        for (const LogLine& l : LogOf(log, "handle"))
            failed += l.Has("result", "failed") && l.Has("size", "9408");
        EXPECT_EQ(failed, 1) << module << ": not a companion-sized handle";
    }
}

// Registration as the catalogue gives it; Pop Art's terminology lists two
// keys, although it reads and writes three.
TEST(PopArtSolarizationBrightness, InfoShowsMenuNameCategoryEventAndKeys)
{
    const struct {
        const char* module;
        const char* menu;
        const char* event;
        int keys;
    } table[] = {
        {"tonefx06", "Pop Art...", "tq46", 2},
        {"tonefx14", "Solarization...", "tq50", 2},
        {"tonefx17", "Stairs...", "tq51", 3},
        {"tonefx41", "Saturation To Brightness...", "tq47", 3},
        {"tonefx51", "Remove Brightness...", "tq48", 2},
    };
    for (const auto& r : table)
        ExpectInfo(r.module, r.menu, "zel Vantaro! 1.0e", r.event, r.keys);
}

// A run records the defaults under the plug-in's keys (Saturation To
// Brightness its slots 1, 3 and 4, Pop Art all three), and replaying them
// gives the same image.
TEST(PopArtSolarizationBrightness, RecordedKeysReplay)
{
    ExpectRecordedKeysReplay("tonefx06", {80, 20, 50});
    ExpectRecordedKeysReplay("tonefx17", {90, 20, 80});
    ExpectRecordedKeysReplay("tonefx14", {50, 1});
    ExpectRecordedKeysReplay("tonefx41", {30, 40, 50});
    ExpectRecordedKeysReplay("tonefx51", {50, 50});
}

// The dialogs in a real window (under Xvfb), through the test builds of
// the modules. Screenshots stay in the build folder for review.

bool HasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

// Pop Art's column takes input on its Size slider, the live preview
// refreshes, OK applies what the dialog records, and the recorded keys
// give the same image through the shipped module.
TEST(PopArtSolarizationBrightnessWindow, PopArtColumnLivePreviewAndRecordedKeys)
{
    if (!HasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    TempDir dir;
    const PamImage in = DialogImage();
    WritePam(dir / "in.pam", in);
    const std::string png = dir / "dialog.png";
    const RunOutput run = RunDialogWindow(
        dir, "tonefx06", std::string("drawn; click 12 293; drawn; shot ") + png + "; " + kOkClick, "out");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(RecordedItems(dir / "out-keys.txt"), "par1 long 0\npar2 long 20\npar3 long 50\n");
    const std::vector<LogLine> log = ReadLog(dir / "out-log.txt");
    EXPECT_GE(LogOf(log, "display").size(), 2u) << "the preview did not refresh";
    EXPECT_TRUE(LogOf(log, "leak").empty());
    EXPECT_TRUE(FileExists(png)) << png;
    KeepPicture(png, "popart_dialog_tonefx06.png");
    EXPECT_NE(ReadPam(dir / "out.pam").samples, in.samples);
    ASSERT_EQ(Replay(dir, "tonefx06", ReadFile(dir / "out-keys.txt"), {}, "in.pam", "replayed.pam").exitCode, 0);
    EXPECT_EQ(ReadFile(dir / "out.pam"), ReadFile(dir / "replayed.pam"));
}

uint32_t WordAt(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
    return v;
}

// Saturation To Brightness saves slots 1, 3 and 4 after the header; moving
// Nudge Colors away and loading the file brings it back, and the keys
// carry the same three slots.
TEST(PopArtSolarizationBrightnessWindow, SaturationToBrightnessSettingsFileRoundTrip)
{
    if (!HasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    TempDir dir;
    WritePam(dir / "in.pam", DialogImage());
    const std::string settings = dir / "settings.zel";
    const RunOutput run = RunDialogWindow(dir, "tonefx41",
                                          std::string("drawn; click 205 293; drawn; ") + kSaveClick + "; file " +
                                              settings + "; drawn; click 12 293; drawn; " + kLoadClick + "; file " +
                                              settings + "; drawn; " + kOkClick,
                                          "out");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string file = ReadFile(settings);
    ASSERT_EQ(file.size(), 96u);
    EXPECT_EQ(file.substr(0, 27), "zelSaturation To Brightness");
    EXPECT_EQ(WordAt(file, 84), 30u);
    EXPECT_EQ(WordAt(file, 88), 40u);
    EXPECT_EQ(WordAt(file, 92), 100u);
    EXPECT_EQ(RecordedItems(dir / "out-keys.txt"), "par1 long 30\npar2 long 40\npar3 long 100\n");
    ASSERT_EQ(Replay(dir, "tonefx41", ReadFile(dir / "out-keys.txt"), {}, "in.pam", "replayed.pam").exitCode, 0);
    EXPECT_EQ(ReadFile(dir / "out.pam"), ReadFile(dir / "replayed.pam"));
}

}  // namespace popart_solarization_brightness_e2e
