// Image files through fxhost: every format in every mode it can hold, the
// 16-bit rounding rule, files made by another program, and --mode.
#include <gtest/gtest.h>

#include <cstdlib>

#include "E2eSupport.h"
#include "imagefile/testing/JpegFixtures.h"

using namespace fxe2e;

// Named, so the unity build keeps these helpers apart from other files'.
namespace fxhostformats_e2e {

// Runs images through fxhost with a pass-through module, so that a difference between what goes in
// and what comes out is put down to reading, writing or converting the image. The runs go through
// RunPassThrough in a temporary folder, and a run's exit code is asserted before its output is
// opened. PAM is the common ground: samples are set up with WritePam or checked with ReadPam,
// while the format under test sits on the other side of a run. ImageMagick serves as the second
// opinion where it is installed, and libjpeg for damaged JPEG data.
std::string FormatsPass() { return ModulePath("fxtest_passthrough"); }

// Options in extra go between "run" and the module path, as in run --mode lab8 module in out.
RunOutput RunPassThrough(const std::string& in, const std::string& out, std::vector<std::string> extra = {})
{
    std::vector<std::string> args = {"run"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), {FormatsPass(), in, out});
    return RunFxhost(args);
}

// Smooth content, so lossy files stay close.
PamImage Smooth(int w, int h, const std::string& type, int maxval)
{
    // TestPattern supplies the size, depth, tuple type and maxval; the loop then replaces every
    // sample with a ramp. For 40x24 and maxval 255, channel 0 at (39, 23) is 255 * 85 / 88 = 246,
    // so the ramp stays below maxval. The factor c + 1 gives each channel its own slope, so
    // swapped channels would show.
    PamImage img = TestPattern(w, h, type, maxval);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < img.depth; ++c)
                img.At(x, y, c) = static_cast<uint16_t>(maxval * (x * (c + 1) + y * 2) / (w * (c + 1) + h * 2));
    return img;
}

struct FormatCase {
    const char* ext;
    ModeCase mode;
    int tolerance;  // 0: exact
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in FormatCase's namespace;
// without it a failing case would be printed as raw bytes.
void PrintTo(const FormatCase& f, std::ostream* os) { *os << f.ext << "_" << f.mode.name; }

std::vector<FormatCase> FormatCases()
{
    std::vector<FormatCase> cases;
    for (const ModeCase& m : AllModeCases()) {
        std::string t = m.tupleType;
        cases.push_back({"tif", m, 0});
        cases.push_back({"pam", m, 0});
        // PNG and the PNM family are tried for grey and RGB alone; the other tuple types get TIFF,
        // PAM and, at 8 bits, perhaps JPEG.
        if (t == "GRAYSCALE" || t == "RGB") {
            // The 8-bit modes use the neutral pnm name and the deeper ones the specific name, so
            // grey at 32768 becomes a pgm and RGB at 32768 a ppm.
            cases.push_back({"png", m, 0});
            // A .ppm holds colour, a .pgm grey; .pnm either.
            cases.push_back({m.maxval == 255 ? "pnm" : t == "GRAYSCALE" ? "pgm" : "ppm", m, 0});
        }
        if (m.maxval == 255 && t != "LAB")
            cases.push_back({"jpg", m, 6});
    }
    return cases;
}

class FormatRoundTrip : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatRoundTrip, WrittenAndReadBack)
{
    const FormatCase& f = GetParam();
    TempDir dir;
    // Lossy cases need the smooth ramp, since sharp changes between neighbours would exceed the
    // tolerance; exact cases can take the harsher pattern.
    PamImage in = f.tolerance ? Smooth(40, 24, f.mode.tupleType, f.mode.maxval)
                              : TestPattern(40, 24, f.mode.tupleType, f.mode.maxval, 11);
    WritePam(dir / "in.pam", in);
    // No format option is passed, so the file name's extension is what asks for the format.
    const std::string mid = dir / (std::string("mid.") + f.ext);
    RunOutput a = RunPassThrough(dir / "in.pam", mid);
    ASSERT_EQ(a.exitCode, 0) << a.err;
    RunOutput b = RunPassThrough(mid, dir / "back.pam");
    ASSERT_EQ(b.exitCode, 0) << b.err;
    PamImage back = ReadPam(dir / "back.pam");
    // The header has to match before samples are compared, because the loop below indexes
    // back.samples by the size of in.samples.
    ASSERT_EQ(back.width, in.width);
    ASSERT_EQ(back.height, in.height);
    ASSERT_EQ(back.tupleType, in.tupleType);
    ASSERT_EQ(back.maxval, in.maxval);
    if (f.tolerance == 0) {
        EXPECT_TRUE(back.samples == in.samples);
    } else {
        // Samples are unsigned 16-bit but are subtracted as int, so 100 - 104 gives -4 and counts
        // as 4 instead of wrapping.
        int worst = 0;
        for (size_t i = 0; i < in.samples.size(); ++i)
            worst = std::max(worst, std::abs(back.samples[i] - in.samples[i]));
        EXPECT_LE(worst, f.tolerance);
    }
}

// GoogleTest needs unique names of letters, digits and underscores. Extension plus mode name is
// unique as long as FormatCases adds an extension at most once per mode.
INSTANTIATE_TEST_SUITE_P(Fxhost, FormatRoundTrip, ::testing::ValuesIn(FormatCases()),
                         [](const auto& info) { return std::string(info.param.ext) + "_" + info.param.mode.name; });

// Every host value 0..32768 written to a 16-bit file and read back is unchanged.
TEST(SixteenBit, EveryHostValueSurvivesTiffAndPng)
{
    for (const char* ext : {"tif", "png"}) {
        TempDir dir;
        PamImage in;
        // 257 * 128 is 32896 samples, enough for the 32769 values from 0 to 32768; the last 127
        // samples start again at 0 to 126.
        in.width = 257;
        in.height = 128;
        in.depth = 1;
        in.maxval = 32768;
        in.tupleType = "GRAYSCALE";
        in.samples.resize(static_cast<size_t>(in.width) * in.height);
        for (size_t i = 0; i < in.samples.size(); ++i)
            in.samples[i] = static_cast<uint16_t>(i % 32769);
        WritePam(dir / "in.pam", in);
        const std::string mid = dir / (std::string("mid.") + ext);
        ASSERT_EQ(RunPassThrough(dir / "in.pam", mid).exitCode, 0);
        RunOutput back = RunPassThrough(mid, dir / "back.pam");
        ASSERT_EQ(back.exitCode, 0) << back.err;
        EXPECT_TRUE(ReadPam(dir / "back.pam").samples == in.samples) << ext;
    }
}

bool HaveImageMagick()
{
    // The shell returns 0 only when both tools are found: convert makes the input files and
    // identify reads fxhost's output.
    return std::system("command -v convert >/dev/null 2>&1 && command -v identify >/dev/null 2>&1") == 0;
}

// Returns what the command prints, joined from pieces of up to 255 characters. If the pipe can't
// be opened the result is empty, which then fails the caller's comparison.
std::string Shell(const std::string& command)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p))
        out += buf;
    pclose(p);
    return out;
}

// Files made by another program are read with the documented ranges, and
// the files fxhost writes are understood by it.
TEST(OtherPrograms, FilesAreInterchangeable)
{
    if (!HaveImageMagick())
        GTEST_SKIP() << "ImageMagick not installed";
    TempDir dir;
    struct Case {
        const char* file;
        const char* make;  // convert arguments before the file
        const char* tupleType;
        int maxval;
    } cases[] = {
        {"g16.png", "-size 8x4 xc:white -depth 16 -define png:bit-depth=16 -define png:color-type=0", "GRAYSCALE",
         32768},
        {"rgb8.png", "-size 8x4 xc:white -depth 8 -define png:color-type=2", "RGB", 255},
        {"rgb16.tif", "-size 8x4 xc:white -depth 16 -type TrueColor", "RGB", 32768},
        {"cmyk8.tif", "-size 8x4 xc:white -colorspace CMYK -depth 8", "CMYK", 255},
        {"cmyk8.jpg", "-size 8x4 xc:white -colorspace CMYK -depth 8", "CMYK", 255},
        {"grey8.jpg", "-size 8x4 xc:white -colorspace Gray -depth 8", "GRAYSCALE", 255},
    };
    for (const Case& c : cases) {
        std::string file = dir / c.file;
        ASSERT_EQ(std::system(("convert " + std::string(c.make) + " '" + file + "'").c_str()), 0) << c.file;
        RunOutput run = RunPassThrough(file, dir / "out.pam");
        ASSERT_EQ(run.exitCode, 0) << c.file << ": " << run.err;
        // Pixel (3, 2) stands for the whole white image. The allowed difference is 1 percent in
        // whole numbers: 2 for maxval 255, 327 for 32768.
        PamImage img = ReadPam(dir / "out.pam");
        EXPECT_EQ(img.tupleType, c.tupleType) << c.file;
        EXPECT_EQ(img.maxval, c.maxval) << c.file;
        // White: full value, or no ink (the host's CMYK 255) for CMYK.
        for (int ch = 0; ch < img.depth; ++ch)
            EXPECT_NEAR(img.At(3, 2, ch), c.maxval, c.maxval / 100) << c.file;
    }
    // A palette with transparency becomes RGB with a transparency plane.
    std::string palette = dir / "palette.png";
    // +append sets the two 4x4 tiles side by side, so x 0 to 3 is opaque red and x 4 to 7
    // transparent. That is why (1, 1) must have alpha 255 and (5, 1) alpha 0. The PNG8: prefix
    // forces a palette file.
    ASSERT_EQ(std::system(("convert -size 4x4 xc:red -size 4x4 xc:none +append 'PNG8:" + palette + "'").c_str()), 0);
    RunOutput run = RunPassThrough(palette, dir / "palette.pam");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    PamImage pal = ReadPam(dir / "palette.pam");
    EXPECT_EQ(pal.tupleType, "RGB_ALPHA");
    EXPECT_EQ(pal.At(1, 1, 0), 255);
    EXPECT_EQ(pal.At(1, 1, 1), 0);
    EXPECT_EQ(pal.At(1, 1, 3), 255);
    EXPECT_EQ(pal.At(5, 1, 3), 0);

    // Files written by fxhost, as another program reads them.
    struct Written {
        const char* in;
        const char* out;
        const char* expect;
    } written[] = {
        {"LAB", "lab.tif", "CIELab"}, {"CMYK", "cmyk.tif", "CMYK"},      {"CMYK", "cmyk.jpg", "CMYK"},
        {"RGB", "rgb.png", "sRGB"},   {"GRAYSCALE", "grey.jpg", "Gray"},
    };
    for (const Written& w : written) {
        WritePam(dir / "src.pam", TestPattern(8, 4, w.in, 255));
        ASSERT_EQ(RunPassThrough(dir / "src.pam", dir / w.out).exitCode, 0) << w.out;
        // The format string ends without a newline, so the text must be exactly, say, "CIELab 8
        // 4". Standard error is merged in, so a warning about the file fails the comparison as
        // well.
        std::string info = Shell("identify -format '%[colorspace] %w %h' '" + dir / w.out + "' 2>&1");
        EXPECT_EQ(info, std::string(w.expect) + " 8 4") << w.out;
    }
}

// Bytes libjpeg skips before a restart marker, as video frames carry them:
// the picture is read as libjpeg reads it, and one line says so.
TEST(OtherPrograms, StrayBytesInAJpegAreSaidInOneLine)
{
    using namespace fxhost::testfiles;
    TempDir dir;
    const std::string jpeg = BeforeRestart(RestartJpeg(24, 24), 1, std::string(30, '\x55'));
    // Checks the fixture against libjpeg first, so that the count expected from fxhost below is
    // libjpeg's own.
    ASSERT_EQ(LibjpegStrayBytes(jpeg), 30u);
    WriteFile(dir / "in.jpg", jpeg);
    RunOutput run = RunPassThrough(dir / "in.jpg", dir / "out.pam");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The first newline must be the last character, which means one line. Empty text would also
    // pass, as both sides are then npos, so the next check is needed to require the message
    // itself.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_NE(run.err.find("30 stray bytes before a restart marker"), std::string::npos) << run.err;
    EXPECT_EQ(ReadPam(dir / "out.pam").width, 24);
}

// --mode converts the file's image into the mode the module runs in.
TEST(ModeOption, ConvertsTheImage)
{
    TempDir dir;
    PamImage in;
    in.width = 3;
    in.height = 1;
    in.depth = 3;
    in.maxval = 255;
    in.tupleType = "RGB";
    in.samples = {255, 255, 255, 255, 0, 0, 0, 0, 0};  // white, red, black
    WritePam(dir / "in.pam", in);
    struct Case {
        // Either a name or a number: "4" must give the same result as "cmyk8".
        const char* mode;
        const char* tupleType;
        int maxval;
        // Expected values pixel by pixel, in the order white, red, black. CMYK is stored inverted,
        // so red is 255, 0, 0, 255: no cyan, full magenta and yellow, no black. Lab keeps neutral
        // a and b at 128. Grey weighs red at 0.299, and 0.299 * 32768 rounds to 9798.
        std::vector<uint16_t> samples;
        int tolerance;
    } cases[] = {
        {"lab8", "LAB", 255, {255, 128, 128, 138, 208, 195, 0, 128, 128}, 3},
        {"cmyk8", "CMYK", 255, {255, 255, 255, 255, 255, 0, 0, 255, 255, 255, 255, 0}, 0},
        {"grey16", "GRAYSCALE", 32768, {32768, 9798, 0}, 3},
        {"rgb16", "RGB", 32768, {32768, 32768, 32768, 32768, 0, 0, 0, 0, 0}, 0},
        {"4", "CMYK", 255, {255, 255, 255, 255, 255, 0, 0, 255, 255, 255, 255, 0}, 0},
    };
    for (const Case& c : cases) {
        RunOutput run = RunPassThrough(dir / "in.pam", dir / "out.pam", {"--mode", c.mode});
        ASSERT_EQ(run.exitCode, 0) << c.mode << ": " << run.err;
        PamImage out = ReadPam(dir / "out.pam");
        EXPECT_EQ(out.tupleType, c.tupleType) << c.mode;
        EXPECT_EQ(out.maxval, c.maxval) << c.mode;
        // Guards the indexing below and also checks the channel count: three pixels give 12
        // samples in CMYK but 3 in grey.
        ASSERT_EQ(out.samples.size(), c.samples.size()) << c.mode;
        for (size_t i = 0; i < c.samples.size(); ++i)
            EXPECT_NEAR(out.samples[i], c.samples[i], c.tolerance) << c.mode << " sample " << i;
    }
}

}  // namespace fxhostformats_e2e
