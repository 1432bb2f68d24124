// Contrast Only, Brilliance/Warmth, Polarization, the graduated and bicolour
// filters, Lighten/Darken Center, Ink and Color Stylizer through fxhost:
// worked pixels of RGB images (one family through one of its plug-ins),
// grey and CMYK images through the graduated filter, slot values no
// slider gives, registration and recorded defaults of every plug-in, and
// one dialog per family in a real window.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "SingleEffectE2e.h"

using namespace fxe2e;

// Named, so the unity build keeps these helpers apart from other files'.
namespace colourfilters_e2e {

using Pixel = std::array<int, 3>;

PamImage RgbImage(int width, int height, const std::vector<Pixel>& pixels)
{
    PamImage img;
    img.width = width;
    img.height = height;
    img.depth = 3;
    img.tupleType = "RGB";
    for (const Pixel& p : pixels)
        for (int v : p)
            img.samples.push_back(uint16_t(v));
    return img;
}

Pixel PixelAt(const PamImage& img, int x, int y) { return {img.At(x, y, 0), img.At(x, y, 1), img.At(x, y, 2)}; }

struct Probe {
    int x, y;
    Pixel expected;
};

struct WorkedCase {
    const char* name;
    const char* module;
    std::vector<int> slots;
    PamImage in;
    std::vector<std::string> options;
    std::vector<Probe> probes;
};

PamImage Uniform(int width, int height, Pixel p)
{
    return RgbImage(width, height, std::vector<Pixel>(width * height, p));
}

// A row of grey 128 around a coloured pixel at x.
PamImage GreyRowWith(int width, int x, Pixel p)
{
    std::vector<Pixel> pixels(width, Pixel{128, 128, 128});
    pixels[size_t(x)] = p;
    return RgbRow(pixels);
}

TEST(ColourFilterPlugins, WorkedPixels)
{
    const WorkedCase cases[] = {
        {"contrast only centres the mean", "tonefx36", {100, 0}, RgbRow({{200, 100, 0}}), {}, {{0, 0, {228, 128, 28}}}},
        {"warmth on grey", "tonefx50", {200, 100}, RgbRow({{100, 100, 100}}), {}, {{0, 0, {130, 104, 66}}}},
        // Rotate Filter 300 is held to 180: the dark pixel whose target
        // brightness would be -1 comes through.
        {"polarization",
         "tonefx55",
         {100, 90},
         RgbRow({{50, 80, 200}, {128, 128, 128}}),
         {},
         {{0, 0, {0, 0, 149}}, {1, 0, {128, 128, 128}}}},
        {"polarization beyond 180", "tonefx55", {100, 300}, RgbRow({{6, 2, 1}}), {}, {{0, 0, {0, 0, 0}}}},
        // The gradient is placed by the filter rectangle (300 x 200 at
        // 20, 10), not by the image: its top, centre and bottom.
        {"dark blue across the filter rectangle",
         "tonefx28",
         {15, 50, 30, 180},
         Uniform(340, 230, {128, 128, 128}),
         {"--filter-rect", "20,10,300,200"},
         {{170, 10, {60, 76, 95}}, {170, 110, {94, 102, 111}}, {170, 209, {127, 127, 127}}, {5, 5, {128, 128, 128}}}},
        // A rectangle 2499 x 1: half size 1250, so the centre is the
        // worked centre of a 1500 x 1000 one.
        {"lighten center",
         "tonefx22",
         {50, 15, 50},
         GreyRowWith(2499, 1249, {200, 100, 50}),
         {},
         {{1249, 0, {227, 120, 67}}, {1248, 0, {149, 149, 149}}}},
        {"ink set 2", "tonefx18", {50, 2}, RgbRow({{100, 100, 100}}), {}, {{0, 0, {160, 120, 100}}}},
        // A set outside 1..5 takes the nearer end of the table.
        {"ink set 9 is set 5", "tonefx18", {40, 9}, RgbRow({{0, 0, 0}}), {}, {{0, 0, {0, 35, 50}}}},
        {"color stylizer defaults",
         "tonefx23",
         {20, 70, 100, 200, 240},
         RgbRow({{200, 100, 50}, {180, 180, 180}}),
         {},
         {{0, 0, {204, 163, 117}}, {1, 0, {255, 246, 213}}}},
    };
    for (const WorkedCase& c : cases) {
        TempDir dir;
        WritePam(dir / "in.pam", c.in);
        const RunOutput run = Replay(dir, c.module, SlotKeys(c.slots), c.options);
        ASSERT_EQ(run.exitCode, 0) << c.name << run.err;
        EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << c.name << run.err;
        const PamImage out = ReadPam(dir / "out.pam");
        for (const Probe& p : c.probes)
            EXPECT_EQ(PixelAt(out, p.x, p.y), p.expected) << c.name << " at " << p.x << "," << p.y;
    }
}

// The modules are built with the undefined-behaviour sanitizer, which
// reports on standard error.
TEST(ColourFilterPlugins, SlotsOutsideTheSlidersStayDefined)
{
    const int kMin = -2147483647 - 1, kMax = 2147483647;
    const struct {
        const char* module;
        int keys;
    } modules[] = {{"tonefx55", 2}, {"tonefx27", 10}, {"tonefx24", 3}, {"tonefx18", 2}, {"tonefx23", 5}};
    for (const auto& m : modules) {
        TempDir dir;
        WritePam(dir / "in.pam", TestPattern(40, 30, "RGB", 255, 3));
        std::vector<int> slots;
        for (int k = 0; k < m.keys; ++k)
            slots.push_back(k % 3 == 0 ? kMin : k % 3 == 1 ? kMax : -1000);
        const RunOutput run = Replay(dir, m.module, SlotKeys(slots));
        ASSERT_EQ(run.exitCode, 0) << m.module << run.err;
        EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << m.module << run.err;
    }
}

// A grey image gives the first channel of its RGB twin's result; a CMYK
// image the RGB result of the host's conversion, converted back by the
// host. Both span two tiles, across the horizon.
TEST(ColourFilterPlugins, GreyAndCmykFollowTheRgbResult)
{
    TempDir dir;
    ExpectGreyAndCmykFollowTheRgbResult(dir, "tonefx28", SlotKeys({4, 40, 80, 100}),
                                        TestPattern(301, 60, "GRAYSCALE", 255, 11),
                                        TestPattern(301, 60, "CMYK", 255, 21));
}

// Each plug-in as the catalogue lists it: menu name, category, event code,
// its keys, and the defaults it records.
struct CatalogueEntry {
    const char* module;
    const char* menu;
    const char* event;
    std::vector<int> defaults;  // one per key
    bool recordsDefaults = false;
};

const std::vector<int> kGradient = {15, 50, 30, 180};

TEST(ColourFilterPlugins, InfoAndRecordedDefaultsFollowTheCatalogue)
{
    const CatalogueEntry entries[] = {
        {"tonefx18", "Ink...", "tq32", {50, 1}, true},
        {"tonefx22", "Lighten Center...", "tq33", {50, 15, 50}},
        {"tonefx23", "Color Stylizer...", "tq09", {20, 70, 100, 200, 240}, true},
        {"tonefx24", "Darken Center...", "tq17", {50, 15, 50}, true},
        {"tonefx25", "Graduated User Defined...", "tq30", {15, 50, 30, 180, 160, 200, 70}, true},
        {"tonefx27", "Bicolor Filter: User Defined...", "tq04", {15, 50, 30, 180, 240, 170, 36, 35, 100, 150}},
        {"tonefx28", "Graduated 213h (Dark Blue)...", "tq21", kGradient},
        {"tonefx31", "Graduated 0h (Gray)...", "kfe5", kGradient},
        {"tonefx32", "Graduated 335h (Red)...", "tq24", kGradient},
        {"tonefx34", "Graduated 38h (Warm Yellow)...", "tq27", kGradient},
        {"tonefx35", "Bicolor Filter: Moss...", "tq03", kGradient},
        {"tonefx36", "Contrast Only...", "tq16", {100, 100}},
        {"tonefx37", "Bicolor Filter: Green/Brown...", "tq02", kGradient},
        {"tonefx39", "Graduated 33h (Coffee)...", "tq25", kGradient},
        {"tonefx40", "Graduated 220h (Blue)...", "kfe5", kGradient},
        {"tonefx43", "Bicolor Filter: Brown...", "tq01", kGradient},
        {"tonefx45", "Graduated 51h (Yellow)...", "tq28", kGradient},
        {"tonefx46", "Graduated 201h (Sky Blue)...", "tq20", kGradient},
        {"tonefx47", "Bicolor Filter: Violet/Pink...", "tq05", kGradient},
        {"tonefx48", "Graduated 94h (Moss)...", "tq29", kGradient},
        {"tonefx50", "Brilliance/Warmth...", "tq06", {100, 100}, true},
        {"tonefx53", "Graduated 354h (Blood)...", "tq26", kGradient},
        {"tonefx54", "Graduated 32h (Orange)...", "kfe5", kGradient},
        {"tonefx55", "Polarization...", "tq45", {50, 90}},
    };
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(6, 4, "RGB", 255, 3));
    for (const CatalogueEntry& e : entries) {
        const RunOutput info = RunFxhost({"info", ModulePath(e.module)});
        ASSERT_EQ(info.exitCode, 0) << e.module << info.err;
        const std::string event = e.event;
        const int keys = int(e.defaults.size());
        const std::string lastKey = std::string("key: par") + (keys < 10 ? char('0' + keys) : 'a') +
                                    " long Parameter " + std::to_string(keys) + "\n";
        for (const std::string& line :
             {"menu: " + std::string(e.menu) + "\n", std::string("category: zel Tintora! 1.0e\n"),
              "event: class " + event + " id " + event + "\n", lastKey})
            EXPECT_NE(info.out.find(line), std::string::npos) << e.module << " lacks " << line << info.out;
        EXPECT_EQ(info.out.find(std::string("key: par") + (keys < 9 ? char('1' + keys) : 'b')), std::string::npos)
            << e.module << info.out;

        // Defaults recorded, and those keys replayed give the same image:
        // one plug-in per family, the others share its source.
        if (!e.recordsDefaults)
            continue;
        const RunOutput defaults = RunFxhost({"run", "--replay", "--descriptor-out", dir / "keys.txt",
                                              ModulePath(e.module), dir / "in.pam", dir / "out.pam"});
        ASSERT_EQ(defaults.exitCode, 0) << e.module << defaults.err;
        EXPECT_EQ(RecordedItems(dir / "keys.txt"), SlotKeys(e.defaults)) << e.module;
        const RunOutput replayed = RunFxhost({"run", "--replay", "--descriptor-in", dir / "keys.txt",
                                              ModulePath(e.module), dir / "in.pam", dir / "replayed.pam"});
        ASSERT_EQ(replayed.exitCode, 0) << e.module << replayed.err;
        EXPECT_EQ(ReadFile(dir / "replayed.pam"), ReadFile(dir / "out.pam")) << e.module;
    }
}

// One dialog per family in a real window (under Xvfb), on the plug-in's
// test build with the scripted window services: its own controls, a live
// preview that shows what OK applies, colour selectors answered by the
// host's picker, and recorded keys that give the same image through the
// shipped module. Screenshots stay in the build folder for review.

std::string Swatch(int row) { return "click 174 " + std::to_string(row + 11); }

struct WindowCase {
    const char* module;
    std::vector<int> rows;  // rows holding a control
    std::string input;      // clicks before the screenshot
    std::string recorded;
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.module; }

class ColourFilterDialogWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(ColourFilterDialogWindow, OwnControlsLivePreviewAndOkApplyWhatTheDialogRecords)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    const WindowCase& c = GetParam();
    const std::string module = c.module;
    // The bicolour filter also saves its settings and loads them again.
    const bool roundTrip = module == "tonefx27";
    TempDir dir;
    const PamImage in = DialogImage();
    WritePam(dir / "in.pam", in);
    const std::string png = dir / "dialog.png";
    const std::string settings = dir / "settings.zel";
    const std::string save = roundTrip ? std::string(kSaveClick) + "; file " + settings + "; drawn; " : "";
    const RunOutput run =
        RunDialogWindow(dir, module, "drawn; " + c.input + "; drawn; shot " + png + "; " + save + kOkClick, "out",
                        {"--pick-colour", "200,100,50"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string recorded = RecordedItems(dir / "out-keys.txt");
    EXPECT_EQ(recorded, c.recorded);
    const std::vector<LogLine> log = ReadLog(dir / "out-log.txt");
    EXPECT_FALSE(LogOf(log, "advance").empty()) << "the preview fetched nothing";
    EXPECT_TRUE(LogOf(log, "leak").empty());

    ASSERT_TRUE(FileExists(png)) << png;
    KeepPicture(png, "colourfilters_dialog_" + module + ".png");
    const RunOutput converted =
        RunFxhost({"run", "--replay", ModulePath("sfxtest_passthrough"), png, dir / "shot.pam"});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    const PamImage shot = ReadPam(dir / "shot.pam");
    ASSERT_GE(shot.height, kControlRows[5] + 12);
    for (int row : kControlRows)
        EXPECT_EQ(CaptionAt(shot, row), std::find(c.rows.begin(), c.rows.end(), row) != c.rows.end())
            << "caption at row " << row;

    // The live preview at 1:1 shows what OK applied.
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
            for (int ch = 0; ch < 3; ++ch)
                ASSERT_EQ(shot.At(atColumn + x - left, atRow + y - top, ch), out.At(x, y, ch))
                    << "preview differs at " << x << "," << y;

    const RunOutput replay = RunFxhost({"run", "--replay", "--descriptor-in", dir / "out-keys.txt", ModulePath(module),
                                        dir / "in.pam", dir / "replayed.pam"});
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(ReadFile(dir / "out.pam"), ReadFile(dir / "replayed.pam"));

    if (!roundTrip)
        return;
    EXPECT_EQ(ReadFile(settings).substr(0, 31), "zelBicolor Filter: User Defined");
    const RunOutput loaded = RunDialogWindow(
        dir, module, std::string("drawn; ") + kLoadClick + "; file " + settings + "; drawn; " + kOkClick, "loaded",
        {"--pick-colour", "200,100,50"});
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
    EXPECT_EQ(RecordedItems(dir / "loaded-keys.txt"), recorded);
    EXPECT_EQ(ReadFile(dir / "loaded.pam"), ReadFile(dir / "out.pam"));
}

INSTANTIATE_TEST_SUITE_P(
    Families, ColourFilterDialogWindow,
    ::testing::Values(WindowCase{"tonefx55", {245, 275}, SliderEnd(245), SlotKeys({50, 180})},
                      WindowCase{"tonefx27",
                                 {125, 155, 185, 215, 245, 275},
                                 Swatch(125) + "; drawn; " + Swatch(155) + "; drawn; " + SliderEnd(185),
                                 SlotKeys({15, 50, 30, 360, 200, 100, 50, 200, 100, 50})},
                      WindowCase{"tonefx22", {215, 245, 275}, SliderEnd(245), SlotKeys({50, 75, 50})},
                      WindowCase{"tonefx18", {245, 275}, SliderEnd(275), SlotKeys({100, 1})},
                      WindowCase{"tonefx23",
                                 {215, 245, 275},
                                 Swatch(215) + "; drawn; " + SliderEnd(275),
                                 SlotKeys({100, 70, 50, 100, 200})}),
    [](const auto& info) { return std::string(info.param.module); });

}  // namespace colourfilters_e2e
