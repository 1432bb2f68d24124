// The six contrast filters and B/W Conversion through fxhost: worked pixels
// of RGB images under recorded keys, grey images as the first channel of
// the RGB result, CMYK and Lab images as the RGB result through the host's
// colour conversions, registration, slot values no slider gives, and a
// working buffer the host cannot give.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "E2eSupport.h"

using namespace fxe2e;

namespace {

struct Plugin {
    const char* module;
    const char* menu;
};

const Plugin kPlugins[] = {
    {"tonefx29", "Contrast Filter: Green..."}, {"tonefx33", "Contrast Filter: Yellow..."},
    {"tonefx38", "Contrast Filter: Magenta..."}, {"tonefx42", "Contrast Filter: Blue..."},
    {"tonefx44", "Contrast Filter: Red..."},   {"tonefx52", "Contrast Filter: Cyan..."},
    {"tonefx49", "B/W Conversion..."},
};

using Pixel = std::array<int, 3>;

PamImage RgbRow(const std::vector<Pixel>& pixels)
{
    PamImage img;
    img.width = int(pixels.size());
    img.height = 1;
    img.depth = 3;
    img.tupleType = "RGB";
    for (const Pixel& p : pixels)
        for (int v : p)
            img.samples.push_back(uint16_t(v));
    return img;
}

std::string Keys(int s1, int s2, int s3)
{
    return "par1 long " + std::to_string(s1) + "\npar2 long " + std::to_string(s2) + "\npar3 long " +
           std::to_string(s3) + "\n";
}

// Replays the module over in.pam with the slots given as recorded keys.
RunOutput Replay(const TempDir& dir, const std::string& module, const std::string& keys,
                 std::vector<std::string> options = {}, const std::string& in = "in.pam",
                 const std::string& out = "out.pam")
{
    WriteFile(dir / "keys.txt", keys);
    std::vector<std::string> args = {"run", "--replay", "--descriptor-in", dir / "keys.txt"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {ModulePath(module), dir / in, dir / out});
    return RunFxhost(args);
}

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
        EXPECT_EQ(ReadFile(dir / "keys.txt"), std::string(p.module) == "tonefx49" ? Keys(100, 50, 100)
                                                                                 : Keys(100, 100, 100));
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
        const PamImage grey = TestPattern(230, 120, "GRAYSCALE", 255, 11);
        PamImage rgb = RgbRow({});
        rgb.width = grey.width;
        rgb.height = grey.height;
        for (uint16_t v : grey.samples)
            rgb.samples.insert(rgb.samples.end(), {v, v, v});
        WritePam(dir / "grey.pam", grey);
        WritePam(dir / "rgb.pam", rgb);
        const std::string keys = Keys(30, 150, 120);
        ASSERT_EQ(Replay(dir, p.module, keys, {}, "grey.pam", "grey-out.pam").exitCode, 0) << p.module;
        ASSERT_EQ(Replay(dir, p.module, keys, {}, "rgb.pam", "rgb-out.pam").exitCode, 0) << p.module;
        const PamImage greyOut = ReadPam(dir / "grey-out.pam");
        const PamImage rgbOut = ReadPam(dir / "rgb-out.pam");
        ASSERT_EQ(greyOut.samples.size() * 3, rgbOut.samples.size());
        bool changed = false;
        for (size_t i = 0; i < greyOut.samples.size(); ++i) {
            ASSERT_EQ(greyOut.samples[i], rgbOut.samples[3 * i]) << p.module << " sample " << i;
            changed = changed || greyOut.samples[i] != grey.samples[i];
        }
        EXPECT_TRUE(changed) << p.module;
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
            if (m.tupleType == std::string("CMYK"))
                EXPECT_GT(blacks, 0) << p.module << ": the pattern has no RGB black to check";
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

// The green filter's dialog in a real window (under Xvfb), built from the
// same source with the test module's scripted services: a click on the
// Brightness track changes the slot, the preview follows, OK applies what
// the dialog recorded. The screenshot stays in the build folder for review.
TEST(ContrastFilterDialog, SliderAndOkApplyWhatTheDialogRecords)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    TempDir dir;
    PamImage in = RgbRow({});
    in.width = 300;
    in.height = 200;
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x)
            in.samples.insert(in.samples.end(), {uint16_t(x * 255 / 299), uint16_t(40 + y), uint16_t((x * y) % 256)});
    WritePam(dir / "in.pam", in);
    const std::string shot = (fs::path(FX_MODULE_DIR).parent_path() / "contrastfilter_dialog.png").string();
    fs::remove(shot);
    const RunOutput run = RunFxhost(
        {"run", "--log", dir / "log.txt", "--descriptor-out", dir / "recorded.txt",
         ModulePath("sfxtest_tonefx29_window"), dir / "in.pam", dir / "out.pam"},
        {{"SFX_TEST_DIALOG", "window"},
         {"SFX_TEST_INPUT", "wait 300; click 60 233; wait 300; shot " + shot + "; click 465 334"}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(FileExists(shot)) << shot;
    const std::string recorded = ReadFile(dir / "recorded.txt");
    EXPECT_EQ(recorded.find("par3 long 100"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("par1 long 100\npar2 long 100\n"), std::string::npos) << recorded;
    // The preview fetched the image when the dialog opened.
    EXPECT_FALSE(LogOf(ReadLog(dir / "log.txt"), "advance").empty());

    const RunOutput replay = RunFxhost({"run", "--replay", "--descriptor-in", dir / "recorded.txt",
                                        ModulePath("tonefx29"), dir / "in.pam", dir / "replayed.pam"});
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(ReadFile(dir / "out.pam"), ReadFile(dir / "replayed.pam"));
    EXPECT_NE(ReadFile(dir / "out.pam"), ReadFile(dir / "in.pam"));
}

}  // namespace
