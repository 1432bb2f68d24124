// The five output-sharpening plug-ins through fxhost: the scan's histogram
// and edge level as the parameters handle keeps them, the scan's tile
// requests before the tiling, sharpened RGB, grey and CMYK images, a tall
// one-pixel-wide image, HSL and HSB through the host's conversions, what
// info shows and the keys they record.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "SingleEffectE2e.h"
#include "XSession.h"

using namespace fxe2e;

namespace sharpening_e2e {

struct Plugin {
    const char* module;
    const char* menu;
    const char* event;
    const char* modes;
    int keys;
};

const Plugin kPlugins[] = {
    {"edgefx1", "Inkjet / Autoscan...", "kfe2", "1(grey8) 3(rgb8) 4(cmyk8) 9(lab8)", 4},
    {"edgefx2", "Offset...", "kfe7", "1(grey8) 3(rgb8) 4(cmyk8) 9(lab8)", 6},
    {"edgefx3", "Color Laser / Autoscan...", "kfe1", "1(grey8) 3(rgb8) 4(cmyk8) 5(hsl8) 6(hsb8) 9(lab8)", 4},
    {"edgefx4", "Offset / Autoscan...", "kfe4", "1(grey8) 3(rgb8) 4(cmyk8) 9(lab8)", 4},
    {"edgefx5", "Internet / Autoscan...", "kfe3", "1(grey8) 3(rgb8) 4(cmyk8) 9(lab8)", 1},
};

// Effect words: six slots, print width and height, edge level, the 256
// counts; the evaluated flag is the low byte of word 2060.
constexpr size_t kEdgeLevelWord = 8;
constexpr size_t kHistogramWord = 9;
constexpr size_t kFlagWord = 2060;

std::vector<int32_t> Words(const std::string& bytes)
{
    std::vector<int32_t> words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    return words;
}

// Where the effect area starts in the handle: the one place that holds
// these first words (the slots, and the print size where it is known).
size_t EffectArea(const std::vector<int32_t>& words, const std::vector<int32_t>& head)
{
    size_t found = words.size();
    for (size_t i = 0; i + head.size() <= words.size(); ++i)
        if (std::equal(head.begin(), head.end(), words.begin() + long(i))) {
            EXPECT_EQ(found, words.size()) << "the slots and print size stand twice";
            found = i;
        }
    return found;
}

// Columns alternate between two greys 10 levels apart, and each 200-wide
// tile is 30 levels brighter than the one on its left.
PamImage Stripes(int width, int height)
{
    PamImage img = RgbRow({});
    img.width = width;
    img.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint16_t v = uint16_t((x % 2) * 10 + (x / 200) * 30);
            img.samples.insert(img.samples.end(), {v, v, v});
        }
    return img;
}

// A 450 x 30 image scans as three tiles a row: 200, 200 and 50 wide. Each
// row of a tile counts its left pixel against itself (level 0) and the
// pairs up to its second-last column at level 10; pairs across tile
// borders (level 20 or 40) are not counted.
TEST(SharpeningPlugins, ScanCountsEachTileApartBeforeTheTiling)
{
    TempDir dir;
    WritePam(dir / "in.pam", Stripes(450, 30));
    const RunOutput run = Replay(dir, "edgefx1", SlotKeys({2, 1, 2, 4}),
                                 {"--log", dir / "log.txt", "--params-out", dir / "params.bin", "--resolution", "300"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const std::vector<int32_t> words = Words(ReadFile(dir / "params.bin"));
    // 450 x 30 at 300 pixels per inch: 1.5 x 0.1 inches.
    const size_t area = EffectArea(words, {2, 1, 2, 4, 2, 1, 15, 1});
    ASSERT_LT(area + kFlagWord, words.size());
    std::array<int32_t, 256> expected{};
    expected[0] = 3 * 30;
    expected[10] = (198 + 198 + 48) * 30;
    for (size_t bin = 0; bin < 256; ++bin)
        EXPECT_EQ(words[area + kHistogramWord + bin], expected[bin]) << "bin " << bin;
    // 12 pairs are a 1050th of the pixels: reached at bin 10.
    EXPECT_EQ(words[area + kEdgeLevelWord], 9);
    EXPECT_EQ(words[area + kFlagWord] & 0xFF, 1);

    // The scan asks for each tile with no margin, all before the tiling.
    const std::vector<LogLine> log = ReadLog(dir / "log.txt");
    std::vector<std::string> scanned;
    for (const LogLine& line : log) {
        if (line.kind == "call" && line.Has("selector", "continue"))
            break;
        if (line.kind == "advance") {
            EXPECT_EQ(line.fields.at("in"), line.fields.at("out"));
            scanned.push_back(line.fields.at("in"));
        }
    }
    EXPECT_EQ(scanned, (std::vector<std::string>{"0,0,200,30", "200,0,400,30", "400,0,450,30"}));
}

// A grey image gives the first channel of what its RGB twin gives.
PamImage RgbOfGrey(const PamImage& grey)
{
    PamImage rgb = RgbRow({});
    rgb.width = grey.width;
    rgb.height = grey.height;
    for (uint16_t v : grey.samples)
        rgb.samples.insert(rgb.samples.end(), {v, v, v});
    return rgb;
}

bool Differs(const PamImage& a, const PamImage& b) { return a.samples != b.samples; }

TEST(SharpeningPlugins, SharpenRgbGreyAndCmyk)
{
    TempDir dir;
    const PamImage rgb = TestPattern(260, 120, "RGB", 255, 31);
    WritePam(dir / "rgb.pam", rgb);
    for (const char* module : {"edgefx1", "edgefx2"}) {
        const RunOutput run = Replay(dir, module, SlotKeys({3, 2, 2, 4}), {"--resolution", "150"}, "rgb.pam",
                                     std::string(module) + ".pam");
        ASSERT_EQ(run.exitCode, 0) << module << run.err;
        EXPECT_TRUE(Differs(ReadPam(dir / (std::string(module) + ".pam")), rgb)) << module;
    }

    const PamImage grey = TestPattern(260, 120, "GRAYSCALE", 255, 32);
    WritePam(dir / "grey.pam", grey);
    WritePam(dir / "twin.pam", RgbOfGrey(grey));
    const std::string keys = SlotKeys({2, 3, 1, 6});
    ASSERT_EQ(Replay(dir, "edgefx1", keys, {}, "grey.pam", "grey-out.pam").exitCode, 0);
    ASSERT_EQ(Replay(dir, "edgefx1", keys, {}, "twin.pam", "twin-out.pam").exitCode, 0);
    const PamImage greyOut = ReadPam(dir / "grey-out.pam");
    const PamImage twinOut = ReadPam(dir / "twin-out.pam");
    ASSERT_EQ(greyOut.samples.size() * 3, twinOut.samples.size());
    for (size_t i = 0; i < greyOut.samples.size(); ++i)
        ASSERT_EQ(greyOut.samples[i], twinOut.samples[3 * i]) << "sample " << i;
    EXPECT_TRUE(Differs(greyOut, grey));

    const PamImage cmyk = TestPattern(260, 120, "CMYK", 255, 33);
    WritePam(dir / "cmyk.pam", cmyk);
    const RunOutput run = Replay(dir, "edgefx1", keys, {}, "cmyk.pam", "cmyk-out.pam");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const PamImage cmykOut = ReadPam(dir / "cmyk-out.pam");
    EXPECT_EQ(cmykOut.tupleType, "CMYK");
    EXPECT_TRUE(Differs(cmykOut, cmyk));
}

// A one-pixel-wide image counts no pairs at all, fewer than its threshold;
// the modules are built with the sanitizers, which report on standard error.
TEST(SharpeningPlugins, OnePixelWideTallImageAndSlotsNoDialogGives)
{
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(1, 1100, "RGB", 255, 34));
    for (const char* module : {"edgefx1", "edgefx4", "edgefx5"}) {
        const RunOutput run = Replay(dir, module, SlotKeys({2, 1, 2, 4}));
        ASSERT_EQ(run.exitCode, 0) << module << run.err;
        EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << module << run.err;
        EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << module << run.err;
    }
    WritePam(dir / "in.pam", TestPattern(40, 30, "RGB", 255, 35));
    for (const Plugin& p : kPlugins)
        for (int32_t v : {-2147483647 - 1, -40, 9, 2147483647}) {
            const RunOutput run = Replay(dir, p.module, SlotKeys({v, v, v, v, v, v}));
            ASSERT_EQ(run.exitCode, 0) << p.module << " " << v << run.err;
            EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << p.module << " " << v << run.err;
        }
}

TEST(SharpeningPlugins, InfoShowsNamesModesAndKeys)
{
    for (const Plugin& p : kPlugins) {
        const RunOutput info = RunFxhost({"info", ModulePath(p.module)});
        ASSERT_EQ(info.exitCode, 0) << info.err;
        const std::string lastKey = "key: par" + std::to_string(p.keys) + " long Parameter " + std::to_string(p.keys);
        for (const std::string& line :
             {std::string("menu: ") + p.menu, std::string("category: zel Kerfline 1.0e"),
              std::string("modes: ") + p.modes + "\n", std::string("event: class ") + p.event + " id " + p.event,
              std::string("description: zel Kerfline Filter plug-in"), lastKey})
            EXPECT_NE(info.out.find(line), std::string::npos) << p.module << " lacks " << line << "\n" << info.out;
        EXPECT_EQ(info.out.find("par" + std::to_string(p.keys + 1)), std::string::npos) << p.module;
    }
}

// The recorded keys are the slots, and the print size where a run leaves
// it otherwise than the image gives (60 x 40 at 72 pixels per inch: 8 x 5
// tenths of an inch); the Internet plug-in, which shows no print size,
// neither reads nor writes it.
TEST(SharpeningPlugins, KeysRoundTripWithThePrintSizeOnlyWhereItDiffersFromTheImage)
{
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(60, 40, "RGB", 255, 36));
    struct Case {
        const char* printSize;  // recorded besides the slots
        bool kept;
    };
    const Case cases[] = {{"", false}, {"par7 long 8\npar8 long 5\n", false}, {"par7 long 5\npar8 long 5\n", true}};
    for (const Plugin& p : kPlugins)
        for (const Case& c : cases) {
            const std::vector<int> values = {3, 4, 1, 200, 0, 9};
            const std::string keys = SlotKeys(std::vector<int>(values.begin(), values.begin() + p.keys));
            const RunOutput run = Replay(dir, p.module, keys + c.printSize, {"--descriptor-out", dir / "recorded.txt"});
            ASSERT_EQ(run.exitCode, 0) << p.module << run.err;
            const bool kept = c.kept && std::string(p.module) != "edgefx5";
            EXPECT_EQ(RecordedItems(dir / "recorded.txt"), keys + (kept ? c.printSize : ""))
                << p.module << " given " << c.printSize;
        }
}

// Pixels whose hue is red, green or blue: the host's colour services,
// which count hue in whole degrees, show them exactly as fxhost does.
PamImage PrimaryHues(int width, int height)
{
    PamImage img = RgbRow({});
    img.width = width;
    img.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::array<uint16_t, 3> p;
            p.fill(uint16_t((x * 5 + y * 23) % 256));
            p[size_t((x / 3 + y / 2) % 3)] = uint16_t((x * 37 + y * 11) % 256);
            img.samples.insert(img.samples.end(), p.begin(), p.end());
        }
    return img;
}

// HSL and HSB (offered by the colour laser plug-in alone): the RGB result
// of the image as the host shows it, converted back by the host. The way
// back goes through whole degrees, so a pixel may land one hue level off:
// up to chroma x 6 / 255 levels of a channel, and one more for rounding.
TEST(SharpeningPlugins, ColorLaserInHslAndHsbIsTheRgbResultThroughTheHost)
{
    for (const char* mode : {"hsl8", "hsb8"}) {
        TempDir dir;
        WritePam(dir / "in.pam", PrimaryHues(230, 70));
        const std::string keys = SlotKeys({3, 1, 2, 2});
        const RunOutput run = Replay(dir, "edgefx3", keys, {"--mode", mode});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto viaHost = [&](const std::string& in, const std::string& out) {
            const RunOutput r =
                RunFxhost({"run", "--replay", "--mode", mode, ModulePath("fxtest_passthrough"), dir / in, dir / out});
            ASSERT_EQ(r.exitCode, 0) << r.err;
        };
        viaHost("in.pam", "shown.pam");
        ASSERT_EQ(Replay(dir, "edgefx3", keys, {}, "shown.pam", "rgb.pam").exitCode, 0);
        viaHost("rgb.pam", "reference.pam");
        const PamImage out = ReadPam(dir / "out.pam");
        const PamImage reference = ReadPam(dir / "reference.pam");
        ASSERT_EQ(out.samples.size(), reference.samples.size());
        ASSERT_EQ(out.depth, 3);
        int exact = 0;
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                const int high = std::max({reference.At(x, y, 0), reference.At(x, y, 1), reference.At(x, y, 2)});
                const int low = std::min({reference.At(x, y, 0), reference.At(x, y, 1), reference.At(x, y, 2)});
                const int tolerance = 1 + ((high - low) * 6 + 254) / 255;
                bool same = true;
                for (int c = 0; c < 3; ++c) {
                    ASSERT_NEAR(out.At(x, y, c), reference.At(x, y, c), tolerance)
                        << mode << " at " << x << "," << y << " channel " << c;
                    same = same && out.At(x, y, c) == reference.At(x, y, c);
                }
                exact += same;
            }
        EXPECT_GT(exact, out.width * out.height * 9 / 10) << mode;
        EXPECT_TRUE(Differs(out, ReadPam(dir / "shown.pam"))) << mode;
    }
}

// A working buffer the host cannot give ends the run with -108 and leaves
// no handle behind: the blurred companion of an RGB tile, the conversions
// and the companion of a CMYK one.
TEST(SharpeningPlugins, AFailedWorkingBufferStopsWithOutOfMemory)
{
    TempDir dir;
    for (const char* type : {"RGB", "CMYK"}) {
        WritePam(dir / "in.pam", TestPattern(64, 48, type, 255, 38));
        for (const char* n : {"5", "6", "7"}) {
            if (std::string(type) == "RGB" && std::string(n) != "5")
                continue;
            fs::remove(dir / "out.pam");
            const RunOutput run = RunFxhost({"run", "--replay", "--fail-alloc", n, "--log", dir / "log.txt",
                                             ModulePath("edgefx2"), dir / "in.pam", dir / "out.pam"});
            EXPECT_EQ(run.exitCode, 3) << type << " " << n << run.err;
            EXPECT_NE(run.err.find("continue returned -108"), std::string::npos) << type << " " << n << run.err;
            EXPECT_FALSE(FileExists(dir / "out.pam"));
            EXPECT_TRUE(LogOf(ReadLog(dir / "log.txt"), "leak").empty()) << type << " " << n;
        }
    }
}

// The dialogs in a real window (under Xvfb), through each plug-in's test
// build with scripted input. Screenshots stay in the build folder.
struct Layout {
    const char* module;
    int widthRow;  // top of the Image Width slider; 0 where there is none
    std::vector<int> keys;
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.module; }

// Dark text on the light info panel under the settings.
int InfoInk(const PamImage& shot)
{
    int ink = 0;
    for (int y = 360; y < 412 && y < shot.height; ++y)
        for (int x = 28; x < 480 && x < shot.width; ++x)
            ink += std::max({shot.At(x, y, 0), shot.At(x, y, 1), shot.At(x, y, 2)}) < 160;
    return ink;
}

class SharpeningDialogWindow : public ::testing::TestWithParam<Layout> {};

// Each layout opens with its controls, a live preview and its info lines;
// a click on Image Width's track moves Image Height to the image's aspect
// (600 x 400 at 300 pixels per inch starts at 2.0 x 1.3 inches), and OK
// applies what the recorded keys then give through the shipped module.
TEST_P(SharpeningDialogWindow, OpensWithPreviewAndInfoLinesAndKeepsTheAspect)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    const Layout& layout = GetParam();
    const std::string module = layout.module;
    TempDir dir;
    PamImage in = RgbRow({});
    in.width = 600;
    in.height = 400;
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x)
            in.samples.insert(in.samples.end(), {uint16_t(std::min(255, x / 3 + 20)), uint16_t((y * 3) % 256),
                                                 uint16_t(((x / 25 + y / 25) % 2) * 200)});
    WritePam(dir / "in.pam", in);
    const std::string png = dir / "dialog.png";
    const std::string widthClick =
        layout.widthRow > 0 ? "click 120 " + std::to_string(layout.widthRow + 18) + "; drawn; " : "";
    const RunOutput run = RunDialogWindow(dir, module, "drawn; " + widthClick + "shot " + png + "; " + kOkClick, "out",
                                          {"--resolution", "300", "--params-out", dir / "params.bin"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(RecordedItems(dir / "out-keys.txt").substr(0, SlotKeys(layout.keys).size()), SlotKeys(layout.keys));
    const std::vector<LogLine> log = ReadLog(dir / "out-log.txt");
    EXPECT_FALSE(LogOf(log, "display").empty()) << "the preview showed nothing";
    EXPECT_TRUE(LogOf(log, "leak").empty());

    const std::vector<int32_t> words = Words(ReadFile(dir / "params.bin"));
    std::vector<int32_t> head(layout.keys.begin(), layout.keys.end());
    const std::vector<int32_t> defaults = {2, 1, 2, 150, 2, 1};
    head.insert(head.end(), defaults.begin() + long(head.size()), defaults.end());
    const size_t area = EffectArea(words, head);
    ASSERT_LT(area + 8, words.size());
    const int32_t width = words[area + 6];
    const int32_t height = words[area + 7];
    if (layout.widthRow > 0) {
        EXPECT_NE(width, 20) << "the click left Image Width where it started";
        EXPECT_EQ(height, int32_t(width * (400.0 / 600.0)));
    } else {
        EXPECT_EQ(width, 20);
        EXPECT_EQ(height, 13);
    }

    ASSERT_TRUE(FileExists(png)) << png;
    KeepPicture(png, "sharpening_dialog_" + module + ".png");
    const RunOutput converted =
        RunFxhost({"run", "--replay", ModulePath("sfxtest_passthrough"), png, dir / "shot.pam"});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    EXPECT_GT(InfoInk(ReadPam(dir / "shot.pam")), 500) << "no info lines under the settings";

    const RunOutput replay =
        RunFxhost({"run", "--replay", "--resolution", "300", "--descriptor-in", dir / "out-keys.txt",
                   ModulePath(module), dir / "in.pam", dir / "replayed.pam"});
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(ReadFile(dir / "out.pam"), ReadFile(dir / "replayed.pam")) << "the recorded keys give another image";
    EXPECT_NE(ReadPam(dir / "out.pam").samples, in.samples);
}

INSTANTIATE_TEST_SUITE_P(Layouts, SharpeningDialogWindow,
                         ::testing::Values(Layout{"edgefx1", 125, {2, 1, 2, 4}},
                                           Layout{"edgefx2", 93, {2, 1, 2, 150, 2, 1}},
                                           Layout{"edgefx4", 125, {2, 1, 2, 150}}, Layout{"edgefx5", 0, {2}}),
                         [](const auto& info) { return std::string(info.param.module); });

// The shipped module's dialog driven from outside by real X input
// (xdotool) on an X server of its own, so that no other test's window is
// clicked: a click on Image Width's track moves Image Height with it, a
// click on OK applies, and the recording gives the same image again.
TEST(SharpeningXInputWindow, ImageWidthClickKeepsTheAspectInTheShippedDialog)
{
    if (const std::string missing = fxtest::XSession::Missing(); !missing.empty())
        GTEST_SKIP() << "needs " << missing << " to drive the window from outside";
    TempDir dir;
    fxtest::XSession session(dir.Path());
    ASSERT_FALSE(session.Display().empty()) << ReadFile(dir / "xvfb.log");
    WritePam(dir / "in.pam", Stripes(600, 400));
    session.StartFxhost({"run", "--resolution", "300", "--params-out", dir / "params.bin", "--descriptor-out",
                         dir / "keys.txt", ModulePath("edgefx1"), dir / "in.pam", dir / "out.pam"},
                        {{"GSETTINGS_BACKEND", "memory"}});
    const std::string dialog = session.AwaitWindow("MAINDIALOG");
    ASSERT_FALSE(dialog.empty()) << session.Report();

    // Image Height's row (label, value and thumb) follows the click on Image Width's track.
    constexpr int kHeightX = 12, kHeightY = 150, kHeightW = 200, kHeightH = 40;
    const fxtest::ScreenPixels before = session.Shot(dialog);
    ASSERT_FALSE(before.Empty()) << session.Report();
    session.Click(dialog, 120, 143);
    EXPECT_FALSE(session.AwaitChange(dialog, before, kHeightX, kHeightY, kHeightW, kHeightH).Empty())
        << "Image Height did not move; " << session.Report();
    session.Click(dialog, 465, 334);
    ASSERT_EQ(session.WaitForExit(), 0) << session.Report();

    const std::vector<int32_t> words = Words(ReadFile(dir / "params.bin"));
    const size_t area = EffectArea(words, {2, 1, 2, 4, 2, 1});
    ASSERT_LT(area + 8, words.size());
    EXPECT_NE(words[area + 6], 20) << "the click left Image Width at 2.0 inches";
    EXPECT_EQ(words[area + 7], int32_t(words[area + 6] * (400.0 / 600.0)));
    EXPECT_EQ(RecordedItems(dir / "keys.txt"), SlotKeys({2, 1, 2, 4}) + "par7 long " + std::to_string(words[area + 6]) +
                                                   "\npar8 long " + std::to_string(words[area + 7]) + "\n");
    EXPECT_NE(ReadPam(dir / "out.pam").samples, Stripes(600, 400).samples);

    const RunOutput replay = RunFxhost({"run", "--replay", "--resolution", "300", "--descriptor-in", dir / "keys.txt",
                                        ModulePath("edgefx1"), dir / "in.pam", dir / "replayed.pam"});
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_TRUE(ReadFile(dir / "out.pam") == ReadFile(dir / "replayed.pam"))
        << "a replay of " << ReadFile(dir / "keys.txt") << "gives another image than OK gave";
}

}  // namespace sharpening_e2e

// The acceleration a dialog's OK rendered with is the one its replay renders
// with: a sharpening plug-in opens with it on and a general one with it
// off, a recording holds `pacc` only where the button left it otherwise,
// and a replay in a new process starts where the dialog starts. With the
// flag on, a sharpener's CMYK tiles keep their yellow and a general
// plug-in's caches take nearby colours as one.
struct AccelerationCase {
    const char* module;
    const char* mode;
    bool toggled;        // the acceleration button clicked once
    const char* record;  // what the recording holds besides the slots
};

void PrintTo(const AccelerationCase& c, std::ostream* os)
{
    *os << c.module << " " << c.mode << (c.toggled ? " toggled" : "");
}

TEST(SharpeningXInputWindow, OkAndItsReplayRenderWithTheSameAcceleration)
{
    if (const std::string missing = fxtest::XSession::Missing(); !missing.empty())
        GTEST_SKIP() << "needs " << missing << " to drive the window from outside";
    TempDir dir;
    fxtest::XSession session(dir.Path());
    ASSERT_FALSE(session.Display().empty()) << ReadFile(dir / "xvfb.log");
    WritePam(dir / "in.pam", TestPattern(200, 150, "RGB", 255, 41));
    // The acceleration button, in the window's frame, and OK.
    constexpr struct {
        int x, y, w, h;
    } kButton{173, 331, 37, 18};
    constexpr std::pair<int, int> kOkButton{465, 334};
    const AccelerationCase cases[] = {
        {"edgefx1", "cmyk8", false, ""},
        {"edgefx1", "cmyk8", true, "pacc long 0\n"},
        {"edgefx1", "rgb8", false, ""},
        {"tonefx29", "cmyk8", true, "pacc long 1\n"},
        {"tonefx29", "lab8", true, "pacc long 1\n"},
    };
    int aside = 0;
    for (const AccelerationCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        const std::string keys = dir / "keys.txt", ok = dir / "ok.pam", replayed = dir / "replayed.pam";
        std::filesystem::remove(keys);
        session.StartFxhost({"run", "--mode", c.mode, "--resolution", "300", "--descriptor-out", keys,
                             ModulePath(c.module), dir / "in.pam", ok},
                            {{"GSETTINGS_BACKEND", "memory"}});
        const std::string dialog = session.AwaitWindow("MAINDIALOG");
        ASSERT_FALSE(dialog.empty()) << session.Report();
        // The button is drawn once its face shows more than one colour.
        fxtest::ScreenPixels shown;
        ASSERT_TRUE(fxtest::WaitUntil([&] {
            shown = session.Shot(dialog);
            if (shown.Empty())
                return false;
            for (int x = kButton.x; x < kButton.x + kButton.w; ++x)
                if (shown.Pixel(x, kButton.y + kButton.h / 2) != shown.Pixel(kButton.x, kButton.y + kButton.h / 2))
                    return true;
            return false;
        })) << "no acceleration button drawn; "
            << session.Report();
        if (c.toggled) {
            session.Click(dialog, kButton.x + kButton.w / 2, kButton.y + kButton.h / 2);
            ASSERT_FALSE(session.AwaitChange(dialog, shown, kButton.x, kButton.y, kButton.w, kButton.h).Empty())
                << "the acceleration button kept its look; " << session.Report();
        }
        // The pointer still rests where the last run's OK was clicked, and
        // xdotool's move to where it already is waits for a motion that
        // never comes: each OK is clicked at another point of the button.
        aside = 8 - aside;
        session.Click(dialog, kOkButton.first - 4 + aside, kOkButton.second);
        ASSERT_EQ(session.WaitForExit(), 0) << session.Report();
        ASSERT_EQ(session.AwaitWindow("MAINDIALOG", false), "gone") << session.Report();

        const std::string recorded = RecordedItems(keys);
        const size_t extra = recorded.find("pacc");
        EXPECT_EQ(extra == std::string::npos ? "" : recorded.substr(extra), c.record) << recorded;
        const RunOutput replay = RunFxhost({"run", "--replay", "--mode", c.mode, "--resolution", "300",
                                            "--descriptor-in", keys, ModulePath(c.module), dir / "in.pam", replayed});
        ASSERT_EQ(replay.exitCode, 0) << replay.err;
        EXPECT_EQ(replay.err, "") << "the module left a recorded key unread";
        EXPECT_TRUE(ReadFile(ok) == ReadFile(replayed)) << "a replay of " << recorded << "gives another image than OK";
    }
}
