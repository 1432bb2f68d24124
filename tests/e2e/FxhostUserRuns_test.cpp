// fxhost as a user meets it, with the shipped modules on tiny made-up
// files: damaged and oversized files fail cleanly, the run says what it did
// not do, a cancel has its own exit code, and the progress bar shows on a
// terminal only.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdio>
#include <cstring>

#include "E2eSupport.h"

using namespace fxe2e;

// Named, so the unity build keeps these helpers apart from other files'.
namespace userruns_e2e {

std::string Suite() { return ModulePath("fxsuite"); }
std::string Contrast() { return ModulePath("tonefx29"); }

constexpr const char* kSepia =
    "dRes long 5104\n"
    "p000 TEXT str:SelectedFilter=qvr3::Colorize\n"
    "p001 TEXT int:qvr3::Colorize.popup=1\n"
    "p002 TEXT col:qvr3::Colorize.advancedColor1=(230,180,120)\n"
    "p003 TEXT int:qvr3::Colorize.slider1val=85\n";

// A small uncompressed grey TIFF whose header claims w x h pixels.
std::string TiffClaiming(uint32_t w, uint32_t h)
{
    const uint32_t entries[][4] = {{256, 4, 1, w}, {257, 4, 1, h}, {258, 3, 1, 8}, {259, 3, 1, 1},  {262, 3, 1, 1},
                                   {273, 4, 1, 8}, {277, 3, 1, 1}, {278, 4, 1, h}, {279, 4, 1, 400}};
    std::string out("II*\0", 4);
    auto put = [&](uint32_t v, int bytes) { out.append(reinterpret_cast<const char*>(&v), bytes); };
    put(8 + 400, 4);
    out += std::string(400, '\0');
    put(9, 2);
    for (const auto& e : entries) {
        put(e[0], 2);
        put(e[1], 2);
        put(e[2], 4);
        put(e[3], 4);
    }
    put(0, 4);
    return out;
}

// A JPEG made by fxhost itself from a test pattern.
std::string MakeJpeg(const TempDir& dir)
{
    WritePam(dir / "src.pam", TestPattern(64, 48, "RGB", 255, 9));
    RunOutput r = RunFxhost({"run", "--replay", Contrast(), dir / "src.pam", dir / "src.jpg"});
    if (r.exitCode != 0)
        throw std::runtime_error(r.err);
    std::string jpeg = ReadFile(dir / "src.jpg");
    std::filesystem::remove(dir / "src.pam");
    std::filesystem::remove(dir / "src.jpg");
    return jpeg;
}

std::string JpegClaiming(std::string jpeg, int w, int h)
{
    size_t sof = jpeg.find("\xFF\xC0");
    const char bytes[4] = {char(h >> 8), char(h & 0xFF), char(w >> 8), char(w & 0xFF)};
    jpeg.replace(sof + 5, 4, bytes, 4);
    return jpeg;
}

std::string JpegPrecision(std::string jpeg, int bits)
{
    jpeg[jpeg.find("\xFF\xC0") + 4] = static_cast<char>(bits);
    return jpeg;
}

TEST(FxhostUserFiles, DamagedAndOversizedFilesFailWithoutOutput)
{
    TempDir dir;
    const std::string jpeg = MakeJpeg(dir);
    WriteFile(dir / "sepia.txt", kSepia);
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"cut.jpg", jpeg.substr(0, jpeg.size() * 2 / 3), "damaged JPEG: Premature end of JPEG file"},
        {"wide.jpg", JpegClaiming(jpeg, 20000, 20000), "claims 20000x20000 pixels (400.0 megapixels)"},
        {"huge.jpg", JpegClaiming(jpeg, 60000, 60000), "more than the limit of 100 (see --max-megapixels)"},
        {"huge.tif", TiffClaiming(100000, 100000), "claims 100000x100000 pixels"},
        {"lying.tif", TiffClaiming(3000, 2000), "damaged TIFF: its uncompressed image needs 6000000 bytes"},
        // Valid, in a precision this build does not decode: not damaged.
        {"twelve.jpg", JpegPrecision(jpeg, 12), "unsupported JPEG with 12-bit samples (only 8-bit JPEG is read)"},
    };
    for (const auto& c : cases) {
        WriteFile(dir / c.name, c.bytes);
        const std::vector<std::string> before = ListFolder(dir.Path());
        RunOutput run = RunFxhost(
            {"run", "--replay", "--descriptor-in", dir / "sepia.txt", Suite(), dir / c.name, dir / "out.png"});
        EXPECT_EQ(run.exitCode, 1) << c.name << run.err;
        EXPECT_EQ(run.err.rfind("fxhost: " + (dir / c.name) + ": ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
        EXPECT_EQ(ListFolder(dir.Path()), before) << c.name << ": something was written";
    }
    // A lower limit refuses an honest file too.
    WriteFile(dir / "small.jpg", jpeg);
    RunOutput run = RunFxhost({"run", "--replay", "--max-megapixels", "0.001", Contrast(), dir / "small.jpg"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("more than the limit of 0.001"), std::string::npos) << run.err;
}

// A float TIFF of two pages is read, and the user is told what was made of it.
TEST(FxhostUserFiles, ScaledAndMultiPageTiffsSayWhatWasRead)
{
    TempDir dir;
    const std::string path = dir / "float.tif";
    TIFF* t = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(t, nullptr);
    for (int page = 0; page < 2; ++page) {
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 4u);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 2u);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 32);
        TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        const std::vector<float> line(12, 0.5f);
        for (uint32_t y = 0; y < 2; ++y)
            ASSERT_GE(TIFFWriteScanline(t, const_cast<float*>(line.data()), y, 0), 0);
        TIFFWriteDirectory(t);
    }
    TIFFClose(t);
    RunOutput run = RunFxhost({"run", "--replay", "--mode", "rgb8", Contrast(), path, dir / "out.pam"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "fxhost: " + path +
                           ": 32-bit floating-point samples scaled to 16-bit integers (0 to 1; values beyond are "
                           "clipped)\nfxhost: " +
                           path + ": the file holds 2 images; the first is read, the others are left\n");
    EXPECT_TRUE(std::filesystem::exists(dir / "out.pam"));
    // The file is read while the module loads; a module that cannot load
    // is then the only thing said.
    run = RunFxhost({"run", "--replay", dir / "nothere.so", path, dir / "out2.pam"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "fxhost: " + (dir / "nothere.so") + ": No such file or directory\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "out2.pam"));
}

// A standard 16-bit PPM is read (maxval 65535, scaled to the host range).
TEST(FxhostUserFiles, SixteenBitPpmIsRead)
{
    TempDir dir;
    PamImage img = TestPattern(6, 4, "RGB", 65535, 3);
    std::string ppm = "P6\n6 4\n65535\n";
    for (uint16_t v : img.samples) {
        ppm.push_back(char(v >> 8));
        ppm.push_back(char(v & 0xFF));
    }
    WriteFile(dir / "in.ppm", ppm);
    WriteFile(dir / "sepia.txt", kSepia);
    RunOutput run =
        RunFxhost({"run", "--replay", "--descriptor-in", dir / "sepia.txt", Suite(), dir / "in.ppm", dir / "out.pam"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadPam(dir / "out.pam").maxval, 32768);
    // Written in the range other programs take for 16 bits.
    EXPECT_NE(ReadFile(dir / "out.pam").find("MAXVAL 65535\n"), std::string::npos);
}

TEST(FxhostUserRuns, SaysWhatTheRunDidNotDo)
{
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(24, 16, "RGB", 255, 2));
    WriteFile(dir / "sepia.txt", kSepia);

    // No OUTPUT: said, and nothing written.
    RunOutput run = RunFxhost({"run", "--replay", "--descriptor-in", dir / "sepia.txt", Suite(), dir / "in.pam"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "fxhost: no OUTPUT given: no image is written\n");
    EXPECT_EQ(ListFolder(dir.Path()), (std::vector<std::string>{"in.pam", "sepia.txt"}));

    // A descriptor of another module, of which the module reads no key:
    // its defaults are no replay of it.
    run = RunFxhost(
        {"run", "--replay", "--descriptor-in", dir / "sepia.txt", Contrast(), dir / "in.pam", dir / "out.pam"});
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find("fxhost: " + (dir / "sepia.txt") + ": the module " + Contrast() +
                           " (Contrast Filter: Green) reads none of the recorded keys (p000 p001 p002 p003): the "
                           "recording was made for another module; nothing is replayed\n"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(FileExists(dir / "out.pam"));
    // Its own keys are read: nothing to say.
    WriteFile(dir / "own.txt", "par1 long 120\npar2 long 80\n");
    run = RunFxhost({"run", "--replay", "--descriptor-in", dir / "own.txt", Contrast(), dir / "in.pam", dir / "o.pam"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");

    // An effect name the module does not know points to the list of names.
    WriteFile(dir / "typo.txt", "dRes long 5104\np000 TEXT str:SelectedFilter=qvr3::Colourise\n");
    std::filesystem::remove(dir / "out.pam");
    run = RunFxhost({"run", "--replay", "--descriptor-in", dir / "typo.txt", Suite(), dir / "in.pam", dir / "out.pam"});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("fxhost: " + (dir / "typo.txt") +
                           ": \"qvr3::Colourise\" was not applied; the valid \"SelectedFilter\" names are listed in "
                           "docs/effects.md"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(FileExists(dir / "out.pam"));
}

// A recording names the module it was made with; replayed on another it
// says so in one line, and a recording without the name replays silently.
TEST(FxhostUserRuns, ARecordingReplayedOnAnotherModuleSaysSo)
{
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(8, 6, "RGB", 255, 2));
    WriteFile(dir / "own.txt", "par1 long 120\npar2 long 80\n");
    const std::string contrastOnly = ModulePath("tonefx36");
    RunOutput run = RunFxhost({"run", "--replay", "--descriptor-in", dir / "own.txt", "--descriptor-out",
                               dir / "rec.txt", contrastOnly, dir / "in.pam", dir / "a.pam"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string recorded = ReadFile(dir / "rec.txt");
    EXPECT_EQ(recorded.rfind("# module: Contrast Only\npar1 long 120\n", 0), 0u) << recorded;

    run =
        RunFxhost({"run", "--replay", "--descriptor-in", dir / "rec.txt", contrastOnly, dir / "in.pam", dir / "b.pam"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    run = RunFxhost({"run", "--replay", "--descriptor-in", dir / "rec.txt", Contrast(), dir / "in.pam", dir / "c.pam"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err,
              "fxhost: " + (dir / "rec.txt") + ": recorded with Contrast Only, replayed on Contrast Filter: Green\n");
}

// A descriptor of 60,000 keys the module does not know: one short line
// naming the first twenty and counting the rest.
TEST(FxhostUserRuns, IgnoredKeysBeyondTwentyAreCounted)
{
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(8, 6, "RGB", 255, 2));
    constexpr int kKeys = 60000;
    const auto key = [](int n) {
        const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
        std::string k = "a000";
        for (int place = 3; place >= 0; --place, n /= 36)
            k[place] = digits[(place == 0 ? 10 : 0) + n % 36];
        return k;
    };
    // One key it reads, so that the run replays.
    std::string text = "par1 long 120\n", named;
    for (int n = 0; n < kKeys; ++n) {
        text += key(n) + " long 1\n";
        if (n < 20)
            named += (n ? " " : "") + key(n);
    }
    WriteFile(dir / "many.txt", text);
    const RunOutput run = RunFxhost(
        {"run", "--replay", "--descriptor-in", dir / "many.txt", Contrast(), dir / "in.pam", dir / "out.pam"});
    EXPECT_EQ(run.exitCode, 0) << run.err.substr(0, 2000);
    EXPECT_EQ(run.err, "fxhost: " + (dir / "many.txt") + ": keys the module never read, ignored: " + named +
                           " and 59980 more\n");
}

// Without a display no dialog opens: the run ends cancelled, writes no
// image, and an earlier recording in the descriptor file stays as it was.
TEST(FxhostUserRuns, ADialogThatCannotOpenEndsCancelledAndKeepsTheRecording)
{
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(24, 16, "RGB", 255, 2));
    const std::string earlier = "par1 long 7\npar2 long 8\n";
    for (const std::string& module : {Contrast(), Suite(), ModulePath("tonefx30")}) {
        SCOPED_TRACE(module);
        WriteFile(dir / "rec.txt", earlier);
        // A process of its own: a module that found no display once keeps
        // that answer for the life of the process it was loaded into.
        RunOutput run =
            RunFxhostProgram({"run", "--descriptor-out", dir / "rec.txt", module, dir / "in.pam", dir / "out.pam"},
                             {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
        EXPECT_EQ(run.exitCode, 4) << run.err;
        EXPECT_NE(run.err.find(": cancelled (start returned -128)"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("fxhost: " + (dir / "rec.txt") +
                               ": nothing recorded, the run did not complete; the file is left as it was"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(ReadFile(dir / "rec.txt"), earlier);
        EXPECT_FALSE(FileExists(dir / "out.pam"));
    }
}

TEST(FxhostUserRuns, UsageAndHelp)
{
    RunOutput bare = RunFxhost({});
    EXPECT_EQ(bare.exitCode, 2);
    EXPECT_EQ(bare.out, "");
    EXPECT_NE(bare.err.find("fxhost run [options] MODULE INPUT [OUTPUT]"), std::string::npos) << bare.err;
    RunOutput help = RunFxhost({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Examples:"), std::string::npos);
    RunOutput all = RunFxhost({"--help-all"});
    EXPECT_EQ(all.exitCode, 0);
    EXPECT_NE(all.out.find("--fail-alloc"), std::string::npos);
}

// Runs a shell command line and returns what it printed (both streams).
std::string Shell(const std::string& command)
{
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    return out;
}

TEST(FxhostUserRuns, ProgressBarOnATerminalOnly)
{
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(40, 30, "RGB", 255, 4));
    WriteFile(dir / "sepia.txt", kSepia);
    const std::string run = std::string(FXHOST_PATH) + " run --replay --descriptor-in " + (dir / "sepia.txt") + " " +
                            Suite() + " " + (dir / "in.pam") + " ";
    // `script` gives the run a terminal.
    const std::string onTerminal = Shell("script -qec '" + run + (dir / "tty.pam") + "' /dev/null");
    EXPECT_NE(onTerminal.find("100%"), std::string::npos) << onTerminal;
    EXPECT_NE(onTerminal.find("\r["), std::string::npos) << onTerminal;
    const std::string quiet = Shell("script -qec '" + run + "--quiet " + (dir / "quiet.pam") + "' /dev/null");
    EXPECT_EQ(quiet.find('%'), std::string::npos) << quiet;

    // Without a terminal: nothing on standard error, the same image.
    RunOutput plain = RunFxhost(
        {"run", "--replay", "--descriptor-in", dir / "sepia.txt", Suite(), dir / "in.pam", dir / "plain.pam"});
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(plain.err, "");
    EXPECT_EQ(ReadFile(dir / "plain.pam"), ReadFile(dir / "tty.pam"));
    // Forced, it draws into a pipe too.
    RunOutput forced = RunFxhost({"run", "--progress", "--replay", "--descriptor-in", dir / "sepia.txt", Suite(),
                                  dir / "in.pam", dir / "forced.pam"});
    EXPECT_NE(forced.err.find("100%"), std::string::npos) << forced.err;
}

}  // namespace userruns_e2e
