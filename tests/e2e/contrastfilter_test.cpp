// The six contrast filters and B/W Conversion through fxhost: worked pixels
// of RGB images under recorded keys, grey images as the first channel of
// the RGB result, CMYK and Lab images (and grey pixels in HSL and HSB) as
// the RGB result through the host's colour conversions, registration, slot
// values no slider gives, a working buffer the host cannot give, and each
// dialog in a real window.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "SingleEffectE2e.h"

using namespace fxe2e;

// Named, so the unity build keeps these helpers apart from other files'.
namespace contrastfilter_e2e {

struct Plugin {
    const char* module;
    const char* menu;
};

const Plugin kPlugins[] = {
    {"tonefx29", "Contrast Filter: Green..."},   {"tonefx33", "Contrast Filter: Yellow..."},
    {"tonefx38", "Contrast Filter: Magenta..."}, {"tonefx42", "Contrast Filter: Blue..."},
    {"tonefx44", "Contrast Filter: Red..."},     {"tonefx52", "Contrast Filter: Cyan..."},
    {"tonefx49", "B/W Conversion..."},
};

void PrintTo(const Plugin& p, std::ostream* os) { *os << p.module; }

using Pixel = std::array<int, 3>;

std::string Keys(int s1, int s2, int s3) { return SlotKeys({s1, s2, s3}); }

struct WorkedCase {
    const char* module;
    int s1, s2, s3;
    std::vector<Pixel> in;
    std::vector<Pixel> out;
};

TEST(ContrastFilterPlugins, WorkedPixels)
{
    const WorkedCase cases[] = {
        // The green filter passes green: (200, 100, 50) takes brightness 100.
        {"tonefx29", 100, 100, 100, {{200, 100, 50}, {90, 90, 90}}, {{168, 56, 0}, {90, 90, 90}}},
        // Greys are kept by every filter at its defaults.
        {"tonefx33", 100, 100, 100, {{17, 17, 17}, {255, 255, 255}}, {{17, 17, 17}, {255, 255, 255}}},
        {"tonefx38", 100, 100, 100, {{0, 0, 0}, {128, 128, 128}}, {{0, 0, 0}, {128, 128, 128}}},
        // No contrast: only the brightness factor acts, doubling up to 255.
        {"tonefx42", 40, 0, 200, {{100, 20, 200}}, {{200, 40, 255}}},
        // The red filter turned halfway toward magenta.
        {"tonefx44", 150, 100, 100, {{200, 100, 50}}, {{243, 134, 79}}},
        // Black stays black whatever the spectrum and contrast.
        {"tonefx52", 0, 200, 100, {{0, 0, 0}, {255, 255, 255}}, {{0, 0, 0}, {255, 255, 255}}},
        // B/W Conversion at 50 weighs red alone; at 0 red and at 360 blue weigh 210.
        {"tonefx49", 50, 100, 100, {{255, 0, 0}, {0, 255, 0}}, {{255, 255, 255}, {0, 0, 0}}},
        {"tonefx49", 0, 100, 100, {{255, 0, 0}, {0, 0, 255}}, {{148, 148, 148}, {0, 0, 0}}},
        {"tonefx49", 360, 100, 100, {{0, 0, 255}, {255, 0, 0}}, {{148, 148, 148}, {0, 0, 0}}},
    };
    for (const WorkedCase& c : cases) {
        TempDir dir;
        WritePam(dir / "in.pam", RgbRow(c.in));
        const RunOutput run = Replay(dir, c.module, Keys(c.s1, c.s2, c.s3));
        ASSERT_EQ(run.exitCode, 0) << c.module << run.err;
        EXPECT_TRUE(ReadPam(dir / "out.pam") == RgbRow(c.out)) << c.module << " " << c.s1 << "/" << c.s2 << "/" << c.s3;
    }
}

TEST(ContrastFilterPlugins, DefaultsAreRecordedAndSlotsOutsideTheSlidersStayDefined)
{
    for (const Plugin& p : kPlugins) {
        TempDir dir;
        WritePam(dir / "in.pam", TestPattern(40, 30, "RGB", 255, 3));
        const RunOutput defaults = RunFxhost({"run", "--replay", "--descriptor-out", dir / "keys.txt",
                                              ModulePath(p.module), dir / "in.pam", dir / "out.pam"});
        ASSERT_EQ(defaults.exitCode, 0) << p.module << defaults.err;
        EXPECT_EQ(RecordedItems(dir / "keys.txt"),
                  std::string(p.module) == "tonefx49" ? Keys(100, 50, 100) : Keys(100, 100, 100));
        // The modules are built with the undefined-behaviour sanitizer,
        // which reports on standard error.
        for (const std::string& keys : {Keys(-2147483647 - 1, 2147483647, -2147483647 - 1),
                                        Keys(2147483647, -2147483647 - 1, 2147483647), Keys(100000, -3, 999)}) {
            const RunOutput run = Replay(dir, p.module, keys);
            ASSERT_EQ(run.exitCode, 0) << p.module << run.err;
            EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << p.module << run.err;
        }
    }
}

// A grey image gives the first channel of what its RGB twin gives.
TEST(ContrastFilterPlugins, GreyIsTheFirstChannelOfTheRgbResult)
{
    for (const Plugin& p : kPlugins) {
        TempDir dir;
        ExpectGreyIsTheFirstChannelOfTheRgbResult(dir, p.module, Keys(30, 150, 120),
                                                  TestPattern(230, 120, "GRAYSCALE", 255, 11));
    }
}

struct ColourMode {
    const char* mode;
    const char* tupleType;
};

// CMYK and Lab images: the RGB result of the host's conversion to RGB,
// converted back by the host. The image spans two tiles, so a frame that
// wrote its margins would put unprocessed pixels over processed ones.
TEST(ContrastFilterPlugins, CmykAndLabAreTheRgbResultThroughTheHostsConversions)
{
    for (const ColourMode m : {ColourMode{"cmyk8", "CMYK"}, ColourMode{"lab8", "LAB"}}) {
        for (const Plugin& p : kPlugins) {
            TempDir dir;
            WritePam(dir / "in.pam", TestPattern(301, 60, m.tupleType, 255, 21));
            const std::string keys = Keys(70, 160, 110);
            ASSERT_EQ(Replay(dir, p.module, keys).exitCode, 0) << p.module;
            const RunOutput viaRgb = Replay(dir, p.module, keys, {"--mode", "rgb8"}, "in.pam", "rgb.pam");
            ASSERT_EQ(viaRgb.exitCode, 0) << viaRgb.err;
            const RunOutput back = RunFxhost({"run", "--replay", "--mode", m.mode, ModulePath("sfxtest_passthrough"),
                                              dir / "rgb.pam", dir / "reference.pam"});
            ASSERT_EQ(back.exitCode, 0) << back.err;
            const PamImage out = ReadPam(dir / "out.pam");
            const PamImage reference = ReadPam(dir / "reference.pam");
            const PamImage rgb = ReadPam(dir / "rgb.pam");
            ASSERT_EQ(out.tupleType, m.tupleType);
            ASSERT_EQ(out.samples.size(), reference.samples.size());
            // Every pixel, RGB black too: it goes back as the host converts it.
            int blacks = 0;
            for (int y = 0; y < out.height; ++y)
                for (int x = 0; x < out.width; ++x) {
                    blacks += rgb.At(x, y, 0) == 0 && rgb.At(x, y, 1) == 0 && rgb.At(x, y, 2) == 0;
                    for (int c = 0; c < out.depth; ++c)
                        ASSERT_EQ(out.At(x, y, c), reference.At(x, y, c))
                            << m.mode << " " << p.module << " at " << x << "," << y << " channel " << c;
                }
            if (m.tupleType == std::string("CMYK")) {
                EXPECT_GT(blacks, 0) << p.module << ": the pattern has no RGB black to check";
            }
        }
    }
}

// HSL and HSB, an RGB file presented in them: the same chain, from the
// image as the host shows it in that mode. Grey pixels only (hue 0), for
// which the chain is exact: coloured pixels reach the host's colour
// services with hue in whole degrees.
TEST(ContrastFilterPlugins, HslAndHsbGreysAreTheRgbResultThroughTheHostsConversions)
{
    for (const char* mode : {"hsl8", "hsb8"}) {
        for (const Plugin& p : kPlugins) {
            TempDir dir;
            PamImage grey = TestPattern(301, 60, "RGB", 255, 23);
            for (size_t i = 0; i < grey.samples.size(); i += 3)
                grey.samples[i + 1] = grey.samples[i + 2] = grey.samples[i];
            WritePam(dir / "in.pam", grey);
            const std::string keys = Keys(70, 160, 110);
            const RunOutput run = Replay(dir, p.module, keys, {"--mode", mode});
            ASSERT_EQ(run.exitCode, 0) << run.err;
            const auto viaHost = [&](const std::string& in, const std::string& out) {
                const RunOutput r = RunFxhost(
                    {"run", "--replay", "--mode", mode, ModulePath("fxtest_passthrough"), dir / in, dir / out});
                ASSERT_EQ(r.exitCode, 0) << r.err;
            };
            viaHost("in.pam", "shown.pam");
            const RunOutput viaRgb = Replay(dir, p.module, keys, {}, "shown.pam", "rgb.pam");
            ASSERT_EQ(viaRgb.exitCode, 0) << viaRgb.err;
            viaHost("rgb.pam", "reference.pam");
            const PamImage out = ReadPam(dir / "out.pam");
            EXPECT_TRUE(out == ReadPam(dir / "reference.pam")) << mode << " " << p.module;
            EXPECT_FALSE(out == grey) << mode << " " << p.module << ": the keys change greys";
        }
    }
}

// Outside the filter rectangle nothing changes, not even by the lossy
// round trip through RGB.
TEST(ContrastFilterPlugins, OnlyTheFilterRectangleIsWritten)
{
    for (const char* type : {"CMYK", "LAB", "GRAYSCALE", "RGB_ALPHA"}) {
        TempDir dir;
        const PamImage in = TestPattern(260, 180, type, 255, 5);
        WritePam(dir / "in.pam", in);
        // Left, top, width and height: columns 40..229, rows 30..149.
        ASSERT_EQ(Replay(dir, "tonefx44", Keys(60, 180, 90), {"--filter-rect", "40,30,190,120"}).exitCode, 0) << type;
        const PamImage out = ReadPam(dir / "out.pam");
        int changedInside = 0;
        for (int y = 0; y < in.height; ++y)
            for (int x = 0; x < in.width; ++x) {
                const bool inside = x >= 40 && x < 230 && y >= 30 && y < 150;
                for (int c = 0; c < in.depth; ++c) {
                    if (!inside)
                        ASSERT_EQ(out.At(x, y, c), in.At(x, y, c)) << type << " " << x << "," << y;
                    else
                        changedInside += out.At(x, y, c) != in.At(x, y, c);
                }
            }
        EXPECT_GT(changedInside, 0) << type;
    }
}

TEST(ContrastFilterPlugins, InfoShowsMenuNameCategoryAndKeys)
{
    for (const Plugin& p : kPlugins) {
        const RunOutput info = RunFxhost({"info", ModulePath(p.module)});
        ASSERT_EQ(info.exitCode, 0) << info.err;
        for (const std::string& line : {std::string("menu: ") + p.menu, std::string("category: zel Tintora! 1.0e"),
                                        std::string("key: par3 long Parameter 3")})
            EXPECT_NE(info.out.find(line), std::string::npos) << p.module << "\n" << info.out;
        EXPECT_EQ(info.out.find("par4"), std::string::npos);
    }
}

// A working buffer the host cannot give ends the run with -108 and leaves
// no handle behind.
TEST(ContrastFilterPlugins, AFailedWorkingBufferStopsWithOutOfMemory)
{
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(64, 48, "CMYK", 255, 8));
    for (const char* n : {"5", "6", "7"}) {
        const RunOutput run = RunFxhost({"run", "--replay", "--fail-alloc", n, "--log", dir / "log.txt",
                                         ModulePath("tonefx42"), dir / "in.pam", dir / "out.pam"});
        EXPECT_EQ(run.exitCode, 3) << n << run.err;
        EXPECT_NE(run.err.find("continue returned -108"), std::string::npos) << n << run.err;
        EXPECT_FALSE(FileExists(dir / "out.pam"));
        EXPECT_TRUE(LogOf(ReadLog(dir / "log.txt"), "leak").empty()) << n;
        EXPECT_EQ(run.err.find("not disposed"), std::string::npos) << run.err;
    }
}

// The dialogs in a real window (under Xvfb). The shipped modules take no
// scripted input, so each plug-in is also built with the test module's
// scripted services; its recorded keys are then replayed through the
// shipped module. Screenshots stay in the build folder for review.

// The shared layout: the rows of the three sliders (Brightness, Contrast
// or Filter Strength, Spectrum), each 200 pixels wide from x = 10, caption
// on the left half and value on the right half of the row's first 12 lines.
constexpr int kSliderRows[] = {215, 245, 275};

// Clicks on the three tracks: Brightness at 46, the middle slider at 14,
// and Spectrum past its track's end, so it takes its last position.
constexpr const char* kSliderClicks = "click 60 233; click 30 263; click 205 293";

// Dark text on the white settings panel.
bool Ink(const PamImage& shot, int x, int y)
{
    return std::max({shot.At(x, y, 0), shot.At(x, y, 1), shot.At(x, y, 2)}) < 200;
}

bool InkInColumn(const PamImage& shot, int x, int row)
{
    for (int y = row; y < row + 12; ++y)
        if (Ink(shot, x, y))
            return true;
    return false;
}

// Where a slider's caption ends on the right.
int CaptionEnd(const PamImage& shot, int row)
{
    for (int x = 116; x >= 17; --x)
        if (InkInColumn(shot, x, row))
            return x;
    return -1;
}

// The lowest line, from the row's top, of the last glyph of a slider's
// value: the unit sign.
int UnitBottom(const PamImage& shot, int row)
{
    int x = 209;
    while (x > 110 && !InkInColumn(shot, x, row))
        --x;
    int bottom = -1;
    for (; x > 110 && InkInColumn(shot, x, row); --x)
        for (int y = row; y < row + 12; ++y)
            if (Ink(shot, x, y))
                bottom = std::max(bottom, y - row);
    return bottom;
}

class ContrastFilterDialogWindow : public ::testing::TestWithParam<Plugin> {};

// Each dialog shows its own sliders and labels, its live preview shows
// what OK then applies, and the recorded keys give the same image through
// the shipped module. The first plug-in of each family also saves its
// settings, and a second opening that loads them records the same keys.
TEST_P(ContrastFilterDialogWindow, OwnControlsLivePreviewAndOkApplyWhatTheDialogRecords)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    const Plugin& p = GetParam();
    const std::string module = p.module;
    const bool bw = module == "tonefx49";
    const bool roundTrip = bw || module == "tonefx29";
    TempDir dir;
    const PamImage in = DialogImage();
    WritePam(dir / "in.pam", in);
    const std::string png = dir / "dialog.png";
    const std::string settings = dir / "settings.zel";
    const std::string save = roundTrip ? std::string(kSaveClick) + "; file " + settings + "; drawn; " : "";
    const RunOutput run = RunDialogWindow(
        dir, module, std::string("drawn; ") + kSliderClicks + "; drawn; shot " + png + "; " + save + kOkClick, "out");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // Three sliders on their slots; Spectrum has 360 positions in B/W
    // Conversion, 200 in the contrast filters.
    const std::string recorded = RecordedItems(dir / "out-keys.txt");
    EXPECT_EQ(recorded, Keys(bw ? 360 : 200, 14, 46));
    const std::vector<LogLine> log = ReadLog(dir / "out-log.txt");
    EXPECT_FALSE(LogOf(log, "advance").empty()) << "the preview fetched nothing";
    EXPECT_TRUE(LogOf(log, "leak").empty());

    ASSERT_TRUE(FileExists(png)) << png;
    KeepPicture(png, "contrastfilter_dialog_" + module + ".png");
    const RunOutput converted =
        RunFxhost({"run", "--replay", ModulePath("sfxtest_passthrough"), png, dir / "shot.pam"});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    const PamImage shot = ReadPam(dir / "shot.pam");
    ASSERT_GE(shot.width, 210);
    ASSERT_GE(shot.height, kSliderRows[2] + 12);
    // "Filter Strength" runs past "Brightness" above it, "Contrast" stops short.
    const int brightnessEnd = CaptionEnd(shot, kSliderRows[0]);
    const int middleEnd = CaptionEnd(shot, kSliderRows[1]);
    ASSERT_GT(brightnessEnd, 17);
    ASSERT_GT(middleEnd, 17);
    EXPECT_EQ(middleEnd > brightnessEnd, bw) << "caption ends at " << middleEnd << ", Brightness at " << brightnessEnd;
    // Spectrum's unit: the degree sign stands above the line the "%" of
    // Brightness sits on, the "c" of the contrast filters sits on it.
    const int percentBottom = UnitBottom(shot, kSliderRows[0]);
    const int spectrumBottom = UnitBottom(shot, kSliderRows[2]);
    ASSERT_GT(percentBottom, 3);
    if (bw) {
        EXPECT_LE(spectrumBottom, percentBottom - 2);
    } else {
        // A round glyph may dip one anti-aliased row below the line.
        EXPECT_NEAR(spectrumBottom, percentBottom, 1);
    }

    // The live preview at 1:1 shows what OK applied: its last display, at
    // its place in the window, holds the output's pixels.
    const PamImage out = ReadPam(dir / "out.pam");
    EXPECT_NE(out.samples, in.samples);
    const std::vector<LogLine> displays = LogOf(log, "display");
    ASSERT_FALSE(displays.empty());
    int left = 0, top = 0, right = 0, bottom = 0, atRow = 0, atColumn = 0;
    ASSERT_EQ(std::sscanf(displays.back().fields.at("bounds").c_str(), "%d,%d,%d,%d", &left, &top, &right, &bottom), 4);
    ASSERT_EQ(std::sscanf(displays.back().fields.at("at").c_str(), "%d,%d", &atRow, &atColumn), 2);
    ASSERT_TRUE(left >= 0 && right <= out.width && top >= 0 && bottom <= out.height && right > left && bottom > top)
        << displays.back().text;
    ASSERT_TRUE(atColumn + right - left <= shot.width && atRow + bottom - top <= shot.height) << displays.back().text;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(shot.At(atColumn + x - left, atRow + y - top, c), out.At(x, y, c))
                    << "preview differs at " << x << "," << y;

    const RunOutput replay = RunFxhost({"run", "--replay", "--descriptor-in", dir / "out-keys.txt", ModulePath(module),
                                        dir / "in.pam", dir / "replayed.pam"});
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(ReadFile(dir / "out.pam"), ReadFile(dir / "replayed.pam"));

    if (!roundTrip)
        return;
    const std::string name = std::string(p.menu).substr(0, std::strlen(p.menu) - 3);
    EXPECT_EQ(ReadFile(settings).substr(0, 3 + name.size()), "zel" + name);
    const RunOutput loaded = RunDialogWindow(
        dir, module, std::string("drawn; ") + kLoadClick + "; file " + settings + "; drawn; " + kOkClick, "loaded");
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
    EXPECT_EQ(RecordedItems(dir / "loaded-keys.txt"), recorded);
    EXPECT_EQ(ReadFile(dir / "loaded.pam"), ReadFile(dir / "out.pam"));
}

INSTANTIATE_TEST_SUITE_P(Plugins, ContrastFilterDialogWindow, ::testing::ValuesIn(kPlugins),
                         [](const auto& info) { return std::string(info.param.module); });

}  // namespace contrastfilter_e2e
