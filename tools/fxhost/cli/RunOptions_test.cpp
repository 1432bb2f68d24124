/*
 * Feeds ParseRunOptions argument lists and compares the filled HostOptions, or the exact error
 * text, with what is expected, then searches the help texts for phrases they must or must not
 * hold. The refusals are tables whose rows each get fresh options and a fresh error string, so no
 * row sees what an earlier one left. Messages are compared whole, so rewording an error in the
 * parser or a phrase in the help means changing it here as well.
 */
#include "RunOptions.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fxhost {
namespace {

TEST(RunOptions, ValuesArePutInPlace)
{
    HostOptions o;
    std::string error;
    // The three file names stand between the options and are told apart by their order alone:
    // module, input, output. m.so follows --replay directly, so a switch without a value must not
    // swallow the next argument. --filter-rect takes its value after an equals sign, the others as
    // the next argument, and the empty --title must count as a value rather than a missing one.
    ASSERT_TRUE(ParseRunOptions({"--replay",
                                 "m.so",
                                 "--mode",
                                 "lab16",
                                 "in.tif",
                                 "--filter-rect=1,2,30,40",
                                 "--tile",
                                 "64,32",
                                 "--row-pad",
                                 "3",
                                 "--misalign",
                                 "5",
                                 "--zero-strides",
                                 "--pick-colour",
                                 "1,2,255",
                                 "--play-info",
                                 "2",
                                 "--host-sig",
                                 "ABCD",
                                 "--handle-procs",
                                 "6",
                                 "--abort-after",
                                 "0",
                                 "--resolution",
                                 "300",
                                 "--title",
                                 "",
                                 "--no-colour-space-suite",
                                 "out.png"},
                                &o, &error))
        << error;
    EXPECT_TRUE(o.replay);
    EXPECT_EQ(o.module, "m.so");
    EXPECT_EQ(o.input, "in.tif");
    EXPECT_EQ(o.output, "out.png");
    // The mode name becomes a number: lab16 must give 12.
    EXPECT_EQ(*o.mode, 12);
    EXPECT_EQ(*o.filterRect, (std::array<int32_t, 4>{1, 2, 30, 40}));
    EXPECT_EQ(o.tileWidth, 64);
    EXPECT_EQ(o.tileHeight, 32);
    EXPECT_EQ(o.rowPad, 3);
    EXPECT_EQ(o.misalign, 5);
    EXPECT_TRUE(o.zeroStrides);
    EXPECT_EQ(*o.pickColour, (std::array<int, 3>{1, 2, 255}));
    EXPECT_EQ(*o.playInfo, 2);
    // The four characters are packed with the first in the highest byte: A, B, C, D are 0x41,
    // 0x42, 0x43, 0x44.
    EXPECT_EQ(o.hostSig, 0x41424344u);
    EXPECT_EQ(o.handleProcs, 6);
    // Zero is a valid value here, while --fail-alloc refuses it in the next test.
    EXPECT_EQ(o.abortAfter, 0);
    EXPECT_EQ(o.resolution, 300);
    // The title is dereferenced, so it must be set: an empty title is kept apart from none given.
    EXPECT_EQ(*o.title, "");
    EXPECT_TRUE(o.noColourSpaceSuite);
    // Guards against the similarly named switch above setting this flag too.
    EXPECT_FALSE(o.noColourServices);
}

TEST(RunOptions, BadUsageIsRefused)
{
    // Many rows sit just outside a limit: 256 for a colour part where 255 passes above, a
    // signature of three characters instead of four, quality 0 and 101, PNG level 10. The message
    // quotes the whole value even when one part is bad, as with "1,2,-3,4". For --replay=1 it
    // names the option without the "=1", because a switch takes no value.
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"m.so"}, "expected MODULE INPUT [OUTPUT]"},
        {{"m.so", "a", "b", "c"}, "expected MODULE INPUT [OUTPUT]"},
        {{"--bogus", "m.so", "in"}, "unknown option --bogus"},
        {{"m.so", "in", "--mode"}, "option --mode needs a value"},
        {{"--mode", "rgb32", "m.so", "in"}, "bad value \"rgb32\" for --mode"},
        {{"--filter-rect", "1,2,3", "m.so", "in"}, "bad value \"1,2,3\" for --filter-rect"},
        {{"--filter-rect", "1,2,-3,4", "m.so", "in"}, "bad value \"1,2,-3,4\" for --filter-rect"},
        {{"--tile", "0,5", "m.so", "in"}, "bad value \"0,5\" for --tile"},
        {{"--pick-colour", "1,2,256", "m.so", "in"}, "bad value \"1,2,256\" for --pick-colour"},
        {{"--host-sig", "8BI", "m.so", "in"}, "bad value \"8BI\" for --host-sig"},
        {{"--handle-procs", "9", "m.so", "in"}, "bad value \"9\" for --handle-procs"},
        {{"--fail-alloc", "0", "m.so", "in"}, "bad value \"0\" for --fail-alloc"},
        {{"--replay=1", "m.so", "in"}, "unknown option --replay"},
        {{"--max-megapixels", "0", "m.so", "in"}, "bad value \"0\" for --max-megapixels"},
        {{"--max-megapixels", "lots", "m.so", "in"}, "bad value \"lots\" for --max-megapixels"},
        {{"--quality", "0", "m.so", "in"}, "bad value \"0\" for --quality"},
        {{"--threads", "0", "m.so", "in"}, "bad value \"0\" for --threads"},
        {{"--threads", "two", "m.so", "in"}, "bad value \"two\" for --threads"},
        {{"--quality", "101", "m.so", "in"}, "bad value \"101\" for --quality"},
        {{"--png-level", "10", "m.so", "in"}, "bad value \"10\" for --png-level"},
        {{"--compression", "zip", "m.so", "in"}, "bad value \"zip\" for --compression"},
        {{"--progress", "--quiet", "m.so", "in"}, "--progress and --quiet exclude each other"},
    };
    // The expected message doubles as the failure text, which tells which row went wrong.
    for (const Case& c : cases) {
        HostOptions o;
        std::string error;
        EXPECT_FALSE(ParseRunOptions(c.args, &o, &error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

// An encoding option for another format than the output's is an error
// naming it; one for the output's format, or with no output, is taken.
TEST(RunOptions, EncodingOptionsFitTheOutput)
{
    using Chroma = WriteOptions::Chroma;
    // TIFF takes the JPEG options only together with --compression jpeg, so --quality 80 is
    // refused for out.tif alone and taken once that compression is given. The rows with grey,
    // #12345 and 411 use an output the option does fit, so the bad value is what gets reported.
    // Without an output there is no format to clash with, and even --png-level and --quality pass
    // together.
    const struct Case {
        std::vector<std::string> args;
        const char* error;  // empty when taken
    } cases[] = {
        {{"--png-level", "9", "m.so", "in", "out.jpg"}, "--png-level applies to PNG output only, not to out.jpg"},
        {{"--quality", "80", "m.so", "in", "out.png"},
         "--quality applies to JPEG and TIFF with --compression jpeg output only, not to out.png"},
        {{"--quality", "80", "m.so", "in", "out.tif"},
         "--quality applies to JPEG and TIFF with --compression jpeg output only, not to out.tif"},
        {{"--chroma", "420", "m.so", "in", "out.pam"},
         "--chroma applies to JPEG and TIFF with --compression jpeg output only, not to out.pam"},
        {{"--flatten", "white", "m.so", "in", "out.png"},
         "--flatten applies to JPEG and TIFF with --compression jpeg output only, not to out.png"},
        {{"--compression", "lzw", "m.so", "in", "out.JPG"},
         "--compression applies to TIFF output only, not to out.JPG"},
        {{"--flatten", "grey", "m.so", "in", "out.jpg"}, "bad value \"grey\" for --flatten"},
        {{"--flatten", "#12345", "m.so", "in", "out.jpg"}, "bad value \"#12345\" for --flatten"},
        {{"--chroma", "411", "m.so", "in", "out.jpg"}, "bad value \"411\" for --chroma"},
        {{"--quality", "80", "--chroma", "422", "--flatten", "#FF8000", "m.so", "in", "out.jpeg"}, ""},
        {{"--quality", "80", "--compression", "jpeg", "--flatten", "black", "m.so", "in", "out.tif"}, ""},
        {{"--png-level", "9", "m.so", "in", "out.png"}, ""},
        {{"--png-level", "9", "--quality", "5", "m.so", "in"}, ""},
    };
    for (const Case& c : cases) {
        HostOptions o;
        std::string error;
        // An empty expected message makes !*c.error true, so one comparison covers both taken and
        // refused rows. The next one also requires that a successful parse leaves the error string
        // empty.
        EXPECT_EQ(ParseRunOptions(c.args, &o, &error), !*c.error) << c.error;
        EXPECT_EQ(error, c.error);
    }
    HostOptions o;
    std::string error;
    // The table checks only acceptance, so this call checks the stored values. #FF8000 splits into
    // the bytes FF, 80 and 00, which are 255, 128 and 0.
    ASSERT_TRUE(ParseRunOptions({"--chroma", "422", "--flatten", "#FF8000", "m.so", "in", "o.jpg"}, &o, &error));
    EXPECT_EQ(o.write.chroma, Chroma::HalfWide);
    EXPECT_EQ(o.write.flatten, (std::array<uint8_t, 3>{255, 128, 0}));
}

TEST(RunOptions, UserOptions)
{
    // The same options object goes through all the calls but the last, so a check after a later
    // call may see values set by an earlier one.
    HostOptions o;
    std::string error;
    ASSERT_TRUE(ParseRunOptions({"m.so", "in"}, &o, &error)) << error;
    // Nothing but the file names was given, so these are the defaults.
    EXPECT_EQ(o.maxMegapixels, kDefaultMaxMegapixels);
    EXPECT_EQ(o.progress, HostOptions::Progress::Auto);
    ASSERT_TRUE(ParseRunOptions({"--max-megapixels", "0.5", "--quiet", "m.so", "in"}, &o, &error)) << error;
    // 0.5 has an exact binary form, so plain equality is enough.
    EXPECT_EQ(o.maxMegapixels, 0.5);
    // 0 stands for no --threads given. It can't be typed by the user, since the parser refuses "0"
    // for this option.
    EXPECT_EQ(o.threads, 0);
    EXPECT_EQ(o.progress, HostOptions::Progress::Off);
    // The options still hold Off from --quiet in the call before. The two switches exclude each
    // other only within one argument list, so this must succeed and turn progress on.
    ASSERT_TRUE(ParseRunOptions({"--progress", "m.so", "in"}, &o, &error)) << error;
    EXPECT_EQ(o.progress, HostOptions::Progress::On);
    // No call so far gave an encoding option, so these are still the defaults. The -1 keeps an
    // unset PNG level apart from level 0, which the next call sets.
    EXPECT_EQ(o.write.jpegQuality, 95);
    EXPECT_EQ(o.write.tiffCompression, WriteOptions::TiffCompression::Deflate);
    EXPECT_EQ(o.write.pngLevel, -1);
    // 1 and 0 are the lowest values taken for quality and PNG level; quality 0 is refused in the
    // table above.
    ASSERT_TRUE(
        ParseRunOptions({"--quality", "1", "--compression", "jpeg", "--png-level", "0", "m.so", "in"}, &o, &error))
        << error;
    EXPECT_EQ(o.write.jpegQuality, 1);
    EXPECT_EQ(o.write.tiffCompression, WriteOptions::TiffCompression::Jpeg);
    EXPECT_EQ(o.write.pngLevel, 0);
    ASSERT_TRUE(ParseRunOptions({"--compression=none", "m.so", "in"}, &o, &error)) << error;
    EXPECT_EQ(o.write.tiffCompression, WriteOptions::TiffCompression::None);
    HostOptions threads;
    ASSERT_TRUE(ParseRunOptions({"--threads", "3", "m.so", "in"}, &threads, &error)) << error;
    EXPECT_EQ(threads.threads, 3);
}

// The help fits a screen, teaches by example and states every exit code;
// the test switches wait in --help-all.
TEST(Help, OneScreenForUsersEverythingInHelpAll)
{
    // UsageText returns a plain character pointer; the std::string copy gives all three texts the
    // same search and iterator calls.
    const std::string help = HelpText(), all = HelpAllText(), usage = UsageText();
    // Counts line breaks, so an addition that pushes the help beyond 50 lines fails here.
    EXPECT_LE(std::count(help.begin(), help.end(), '\n'), 50);
    EXPECT_LE(std::count(usage.begin(), usage.end(), '\n'), 5);
    // The phrases include option names with their value placeholders, defaults, examples and the
    // wording of each exit status, so a changed default must be changed in this list too.
    for (const char* needed : {"fxhost run",
                               "fxhost info",
                               "--mode",
                               "--replay",
                               "--descriptor-in",
                               "--descriptor-out",
                               "--log",
                               "--progress",
                               "--quiet",
                               "--max-megapixels N",
                               "--threads N",
                               "--strip-metadata",
                               "--keep-orientation",
                               "--quality N",
                               "--png-level N",
                               "--compression C",
                               "default 95",
                               "default 100",
                               "--descriptor-out warm.txt",
                               "for f in photos/*.jpg",
                               "docs/effects.md",
                               "Exit status: 0",
                               "1 a file",
                               "2 bad usage",
                               "3 the module",
                               "4 cancelled",
                               "128 + N ended by signal N"})
        EXPECT_NE(help.find(needed), std::string::npos) << needed;
    // Each switch is checked both ways: absent from the short help and present in the full one. A
    // test switch that slips into the user help fails the first check.
    for (const char* testSwitch : {"--row-pad", "--abort-after", "--fail-alloc", "--host-sig", "--no-bigdoc"}) {
        EXPECT_EQ(help.find(testSwitch), std::string::npos) << testSwitch;
        EXPECT_NE(all.find(testSwitch), std::string::npos) << testSwitch;
    }
    // rfind with position 0 can match only at the very start, so this is a prefix test; find would
    // also accept the help further down.
    EXPECT_EQ(all.rfind(help, 0), 0u) << "--help-all begins with --help";
    // The formula shown to the user scales 0..65535 to 0..32768, the added 32767 rounding to
    // nearest: 65535 gives 32768 and 1 gives 1.
    EXPECT_NE(all.find("(file * 32768 + 32767) / 65535"), std::string::npos);
}

}  // namespace
}  // namespace fxhost
