// The imaging library's colour converter and host services driven through
// fxhost by a test module: CMYK and Lab files go to RGB planes and back and
// must equal fxhost's own colour-space conversions of the same round trip;
// rows wider than the suite can count; the colour picker, colour
// conversion, pixel display and the document's EXIF and title.
#include <gtest/gtest.h>

#include "E2eSupport.h"

using namespace fxe2e;

// Named, so the unity build keeps these helpers apart from other files'.
namespace colourconvert_e2e {

std::string ColourModule() { return ModulePath("fxtest_colourconvert"); }

RunOutput RunModule(const std::string& module, const std::string& in, const std::string& out,
                    std::vector<std::string> options = {},
                    const std::vector<std::pair<std::string, std::string>>& env = {})
{
    std::vector<std::string> args = {"run"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {module, in, out});
    return RunFxhost(args, env);
}

// The round trip as fxhost's own conversions make it: the file read in
// RGB mode, then that result read in the file's mode, both times passed
// through unchanged.
PamImage ReferenceRoundTrip(const TempDir& dir, const std::string& in, const std::string& rgbMode,
                            const std::string& mode)
{
    const std::string pass = ModulePath("fxtest_passthrough");
    RunOutput a = RunModule(pass, in, dir / "rgb.pam", {"--mode", rgbMode});
    EXPECT_EQ(a.exitCode, 0) << a.err;
    RunOutput b = RunModule(pass, dir / "rgb.pam", dir / "back.pam", {"--mode", mode});
    EXPECT_EQ(b.exitCode, 0) << b.err;
    return ReadPam(dir / "back.pam");
}

struct RoundTripCase {
    const char* mode;
    const char* rgbMode;
    const char* tupleType;
    int maxval;
    int16_t space;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.mode; }

class ColourRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(ColourRoundTrip, TiffToRgbPlanesAndBackEqualsTheHostsOwnConversion)
{
    const RoundTripCase& c = GetParam();
    TempDir dir;
    const PamImage source = TestPattern(37, 11, c.tupleType, c.maxval, 7);
    WritePam(dir / "source.pam", source);
    // A real TIFF file of the mode, made by fxhost's writer.
    RunOutput made = RunModule(ModulePath("fxtest_passthrough"), dir / "source.pam", dir / "in.tif");
    ASSERT_EQ(made.exitCode, 0) << made.err;

    RunOutput run = RunModule(ColourModule(), dir / "in.tif", dir / "out.pam", {"--log", dir / "log.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const PamImage out = ReadPam(dir / "out.pam");
    const PamImage reference = ReferenceRoundTrip(dir, dir / "in.tif", c.rgbMode, c.mode);
    EXPECT_EQ(out.tupleType, c.tupleType);
    EXPECT_TRUE(out == reference);
    EXPECT_FALSE(out == source);  // the round trip is not lossless, so the host did convert

    // One suite call per row each way, at the file's depth, and every
    // suite acquired was released.
    const std::string kind = c.maxval == 255 ? "convert8" : "convert16";
    int toRgb = 0, fromRgb = 0;
    for (const LogLine& l : LogOf(ReadLog(dir / "log.txt"), "colourspace")) {
        EXPECT_TRUE(l.fields.count(kind)) << l.text;
        EXPECT_TRUE(l.Has("result", "0")) << l.text;
        EXPECT_TRUE(l.Has("count", "37")) << l.text;
        if (l.Has("src", std::to_string(c.space)) && l.Has("dst", "0"))
            ++toRgb;
        if (l.Has("src", "0") && l.Has("dst", std::to_string(c.space)))
            ++fromRgb;
    }
    EXPECT_EQ(toRgb, 11);
    EXPECT_EQ(fromRgb, 11);
    EXPECT_EQ(LogOf(ReadLog(dir / "log.txt"), "leak").size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Modes, ColourRoundTrip,
                         ::testing::Values(RoundTripCase{"cmyk8", "rgb8", "CMYK", 255, 2},
                                           RoundTripCase{"lab8", "rgb8", "LAB", 255, 3},
                                           RoundTripCase{"cmyk16", "rgb16", "CMYK", 32768, 2},
                                           RoundTripCase{"lab16", "rgb16", "LAB", 32768, 3}));

// fxhost's suite refuses counts it cannot hold; a row of 40000 pixels must
// reach it in pieces and still come back whole.
TEST(ColourConvertE2e, RowsWiderThanTheSuiteCountAreConvertedInPieces)
{
    TempDir dir;
    WritePam(dir / "wide.pam", TestPattern(40000, 2, "CMYK", 255, 3));
    RunOutput run = RunModule(ColourModule(), dir / "wide.pam", dir / "out.pam", {"--log", dir / "log.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> counts;
    for (const LogLine& l : LogOf(ReadLog(dir / "log.txt"), "colourspace")) {
        EXPECT_TRUE(l.Has("result", "0")) << l.text;
        counts.push_back(l.fields.at("count"));
    }
    const std::vector<std::string> row = {"32767", "7233"};
    std::vector<std::string> expected;
    for (int i = 0; i < 4; ++i)
        expected.insert(expected.end(), row.begin(), row.end());  // 2 rows, both ways
    EXPECT_EQ(counts, expected);
    EXPECT_TRUE(ReadPam(dir / "out.pam") == ReferenceRoundTrip(dir, dir / "wide.pam", "rgb8", "cmyk8"));
}

// Eight-bit images through 16-bit RGB planes: the conversion widens and
// narrows around the host's 16-bit conversion.
TEST(ColourConvertE2e, EightBitImageThroughSixteenBitPlanes)
{
    TempDir dir;
    PamImage grey;
    grey.width = 256;
    grey.height = 1;
    grey.depth = 1;
    grey.tupleType = "GRAYSCALE";
    for (int v = 0; v < 256; ++v)
        grey.samples.push_back(static_cast<uint16_t>(v));
    WritePam(dir / "grey.pam", grey);
    RunOutput run = RunModule(ColourModule(), dir / "grey.pam", dir / "out.pam", {"--log", dir / "log.txt"},
                              {{"FXTEST_PLANE_KIND", "2"}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const LogLine& l : LogOf(ReadLog(dir / "log.txt"), "colourspace"))
        EXPECT_TRUE(l.fields.count("convert16")) << l.text;
    // Grey survives RGB within the truncation of the two scalings.
    const PamImage out = ReadPam(dir / "out.pam");
    ASSERT_EQ(out.samples.size(), 256u);
    for (int v = 0; v < 256; ++v)
        EXPECT_NEAR(out.samples[v], v, 1) << v;
}

// The report the module writes at Start, as key -> value.
std::map<std::string, std::string> RunReport(const TempDir& dir, std::vector<std::string> options,
                                             const std::string& input = "")
{
    std::string in = input;
    if (in.empty()) {
        in = dir / "small.pam";
        WritePam(in, TestPattern(6, 4, "RGB", 255));
    }
    options.insert(options.end(), {"--log", dir / "log.txt"});
    RunOutput run =
        RunModule(ColourModule(), in, dir / "out.pam", options, {{"FXTEST_COLOUR_REPORT", dir / "report.txt"}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::map<std::string, std::string> report;
    std::istringstream lines(ReadFile(dir / "report.txt"));
    std::string line;
    while (std::getline(lines, line)) {
        const size_t eq = line.find('=');
        report[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return report;
}

TEST(ColourConvertE2e, PickerAndConversionResultsThroughTheHost)
{
    struct Case {
        std::vector<std::string> options;
        std::string pick, convertCode, unknown;
    };
    const Case cases[] = {
        // No window shown to put the chooser over: cancelled; a chosen
        // colour; a cancelled picker.
        {{}, "-128 10,20,30,0", "0", "-30100 1,2,3,4"},
        {{"--pick-colour", "200,100,50"}, "0 200,100,50,0", "0", "-30100 1,2,3,4"},
        {{"--pick-cancel"}, "-128 10,20,30,0", "0", "-30100 1,2,3,4"},
        // A host without colour services.
        {{"--no-colour-services"}, "-1715 10,20,30,0", "-1715", "-1715 1,2,3,4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.empty() ? "plain" : c.options[0]);
        TempDir dir;
        auto report = RunReport(dir, c.options);
        EXPECT_EQ(report["pick"], c.pick);
        EXPECT_EQ(report["convert"].substr(0, report["convert"].find(' ')), c.convertCode);
        EXPECT_EQ(report["convert-unknown"], c.unknown);
        if (c.convertCode == "0") {
            EXPECT_NE(report["convert"], "0 255,0,0,0");  // converted to Lab
        } else {
            EXPECT_EQ(report["convert"], "-1715 255,0,0,0");
        }
        const auto colourCalls = LogOf(ReadLog(dir / "log.txt"), "colour");
        EXPECT_EQ(colourCalls.size(), c.convertCode == "0" ? 3u : 0u);
    }
}

TEST(ColourConvertE2e, PixelDisplayReachesTheHost)
{
    TempDir dir;
    RunReport(dir, {});
    const auto display = LogOf(ReadLog(dir / "log.txt"), "display");
    ASSERT_EQ(display.size(), 1u);
    EXPECT_TRUE(display[0].Has("bounds", "0,0,2,1")) << display[0].text;
    EXPECT_TRUE(display[0].Has("rect", "0,0,2,1")) << display[0].text;
    EXPECT_TRUE(display[0].Has("mode", "3")) << display[0].text;
    EXPECT_TRUE(display[0].Has("at", "7,5")) << display[0].text;
}

enum class ExifDamage { kNone, kLoop, kHugeCount };

// A little-endian EXIF block: IFD0 with the camera model and a pointer to
// the Exif directory holding ISO 400. kLoop links both back to IFD0;
// kHugeCount gives the model a count that, added to its offset, wraps to 8
// in 32 bits.
std::string ExifBlock(ExifDamage damage)
{
    const bool loop = damage == ExifDamage::kLoop;
    const uint32_t modelCount = damage == ExifDamage::kHugeCount ? 0xFFFFFFD0u : 8;
    std::string b = {'I', 'I', 42, 0, 8, 0, 0, 0};
    auto put16 = [&b](uint16_t v) { b.push_back(char(v & 0xFF)), b.push_back(char(v >> 8)); };
    auto put32 = [&b](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(char((v >> (8 * i)) & 0xFF));
    };
    const uint32_t exif = 8 + 2 + 24 + 4, model = exif + 2 + 12 + 4;
    put16(2);                                                  // IFD0 at 8
    put16(0x0110), put16(2), put32(modelCount), put32(model);  // model at `model`
    put16(0x8769), put16(4), put32(1), put32(exif);            // Exif directory
    put32(loop ? 8 : 0);
    put16(1);  // Exif directory
    put16(0x8827), put16(3), put32(1), put16(400), put16(0);
    put32(loop ? 8 : 0);
    b += std::string("Cam 5D2\0", 8);
    return b;
}

TEST(ColourConvertE2e, ImageInformationFromTheDocumentsExifAndTitle)
{
    TempDir dir;
    WriteFile(dir / "exif.bin", ExifBlock(ExifDamage::kNone));
    auto report = RunReport(dir, {"--exif", dir / "exif.bin", "--title", "C:\\Fotos\\sommer.tif"});
    EXPECT_EQ(report["title"], "C:\\Fotos\\sommer.tif");
    EXPECT_EQ(report["file"], "sommer.tif");
    EXPECT_EQ(report["iso"], "400");
    EXPECT_EQ(report["model"], "Cam 5D2");
    EXPECT_EQ(report["size"], "6x4");
    EXPECT_EQ(LogOf(ReadLog(dir / "log.txt"), "leak").size(), 0u);
}

TEST(ColourConvertE2e, LoopingExifDirectoriesEndQuietly)
{
    TempDir dir;
    WriteFile(dir / "exif.bin", ExifBlock(ExifDamage::kLoop));
    auto report = RunReport(dir, {"--exif", dir / "exif.bin"});
    EXPECT_EQ(report["iso"], "400");
    EXPECT_EQ(report["model"], "Cam 5D2");
}

TEST(ColourConvertE2e, ExifValuesReachingPastTheBlockAreLeftEmpty)
{
    TempDir dir;
    WriteFile(dir / "exif.bin", ExifBlock(ExifDamage::kHugeCount));
    auto report = RunReport(dir, {"--exif", dir / "exif.bin"});
    EXPECT_EQ(report["iso"], "400");
    EXPECT_EQ(report["model"], "");
}

TEST(ColourConvertE2e, WithoutExifOnlyTheTitleAndSizeAreKnown)
{
    TempDir dir;
    const std::string in = dir / "holiday.pam";
    WritePam(in, TestPattern(9, 3, "RGB", 255));
    auto report = RunReport(dir, {}, in);
    EXPECT_EQ(report["file"], "holiday.pam");
    EXPECT_EQ(report["iso"], "");
    EXPECT_EQ(report["model"], "");
    EXPECT_EQ(report["size"], "9x3");
}

TEST(ColourConvertE2e, ExifComesFromTheImageFileItself)
{
    TempDir dir;
    // A JPEG written by the host, then given an APP1 EXIF segment after its start mark.
    WritePam(dir / "small.pam", TestPattern(6, 4, "RGB", 255));
    RunOutput made = RunFxhost({"run", ModulePath("fxtest_passthrough"), dir / "small.pam", dir / "plain.jpg"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string jpeg = ReadFile(dir / "plain.jpg");
    const std::string body = std::string("Exif\0\0", 6) + ExifBlock(ExifDamage::kNone);
    const size_t length = body.size() + 2;
    std::string app1 = {char(0xFF), char(0xE1), char(length >> 8), char(length & 0xFF)};
    WriteFile(dir / "camera.jpg", jpeg.substr(0, 2) + app1 + body + jpeg.substr(2));

    auto report = RunReport(dir, {}, dir / "camera.jpg");
    EXPECT_EQ(report["iso"], "400");
    EXPECT_EQ(report["model"], "Cam 5D2");
    EXPECT_EQ(report["file"], "camera.jpg");
}

}  // namespace colourconvert_e2e
