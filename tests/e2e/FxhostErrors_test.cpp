// Bad input to fxhost: a one-line error naming the file and the reason, a
// non-zero exit, and no output file left behind.
#include <gtest/gtest.h>

#include "E2eSupport.h"
#include "fxcommon/WorkerPool.h"

using namespace fxe2e;

// Named, so the unity build keeps these helpers apart from other files'.
namespace fxhosterrors_e2e {

// One row of the BadInputs table. The test calls setup with its own fresh folder, runs the program
// with the arguments setup stored, then looks for both the returned text and the reason in
// standard error. The returned text is mostly a path, but an option such as --png-level where no
// file is at fault.
struct BadInput {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores only, as GoogleTest requires.
    const char* name;
    // Builds the arguments in `dir`; returns the file the message must name.
    std::function<std::string(const TempDir&, std::vector<std::string>*)> setup;
    // Searched for as plain text, so a row may quote just the stable start or middle of a message.
    // An empty string is found in any message and leaves the wording unchecked. The pointer is
    // kept, not the text, so pass a literal.
    const char* reason;  // part of the message
    // Compared exactly. RunFxhostProgram gives 127 when the program cannot be started and 128 plus
    // the signal number when one kills it, so neither a crash nor a missing program can pass for a
    // refusal with 1 or 2.
    int exitCode;
};

// The module for rows whose fault lies elsewhere. It lists the grey, RGB and CMYK modes these
// inputs use (see FxhostInfo below), so the image mode is not what stops such a run.
std::string ErrorsPass() { return ModulePath("fxtest_passthrough"); }

// An 8x6 RGB image with 144 one-byte samples. The size matters to the mask row, whose expected
// message quotes 8x6, so changing it here means changing that text too.
void WriteGoodInput(const TempDir& dir) { WritePam(dir / "in.pam", TestPattern(8, 6, "RGB", 255)); }

BadInput BadDescriptor(const char* name, std::string text, const char* reason)
{
    return {name,
            [text](const TempDir& d, std::vector<std::string>* a) {
                // The image and module are good, so the run has nothing but the descriptor to
                // complain about.
                WriteGoodInput(d);
                WriteFile(d / "desc.txt", text);
                *a = {"run", "--descriptor-in", d / "desc.txt", ErrorsPass(), d / "in.pam", d / "out.pam"};
                return d / "desc.txt";
            },
            reason, 2};
}

// A copy of a shipped module cut to `keep(size)` bytes, as an interrupted
// copy leaves it; run, or shown with `info`.
BadInput CutModule(const char* name, size_t (*keep)(size_t), const char* reason, bool info = false)
{
    // The function pointer is copied into the closure, so keep must be a lambda without captures,
    // as the rows pass. The expected exit code is 1, for a run and for info alike.
    return {name,
            [keep, info](const TempDir& d, std::vector<std::string>* a) {
                // Read once and shared by every row made here, since they all run this one lambda.
                // Each row cuts its own copy in the temporary folder and the module in the build
                // stays whole.
                static const std::string whole = ReadFile(ModulePath("tonefx01"));
                // The number of bytes kept decides which part of the file is missing. The first
                // row keeps 64 + 56 * 2 + 10 = 186 bytes whatever the size, and its reason quotes
                // that 186; the others keep half, or all but the last byte, so they follow the
                // module's real size.
                WriteFile(d / "tonefx01.so", whole.substr(0, keep(whole.size())));
                WriteGoodInput(d);
                // The info form takes no image or output. The input image written above is then
                // unused, but it does no harm to the check for leftovers, as the folder is listed
                // after setup.
                if (info)
                    *a = {"info", d / "tonefx01.so"};
                else
                    *a = {"run", d / "tonefx01.so", d / "in.pam", d / "out.pam"};
                return d / "tonefx01.so";
            },
            reason, 1};
}

// The table is built on the first call, but its setup functions only run inside the tests, so
// listing the tests touches no files. A row that needs files must create them in its setup,
// because each test starts with an empty folder.
const std::vector<BadInput>& Cases()
{
    static const std::vector<BadInput> cases = {
        {"missing_module",
         [](const TempDir& d, std::vector<std::string>* a) {
             // The image exists here, so the module is the only missing file. The next row leaves
             // out both.
             WriteGoodInput(d);
             *a = {"run", d / "nothere.so", d / "in.pam", d / "out.pam"};
             return d / "nothere.so";
         },
         "No such file", 1},
        {"missing_module_and_image",
         [](const TempDir& d, std::vector<std::string>* a) {
             *a = {"run", d / "nothere.so", d / "in.pam", d / "out.pam"};
             // With the image missing too, the message must still name the module, which fixes
             // which of the two faults is reported.
             return d / "nothere.so";
         },
         "No such file", 1},
        {"not_a_module",
         [](const TempDir& d, std::vector<std::string>* a) {
             WriteGoodInput(d);
             // The file exists and can be read, so the expected failure is that of loading it, not
             // the "No such file" of the rows above.
             WriteFile(d / "fake.so", "this is text");
             *a = {"run", d / "fake.so", d / "in.pam", d / "out.pam"};
             return d / "fake.so";
         },
         "cannot load module", 1},
        {"missing_entry",
         [](const TempDir& d, std::vector<std::string>* a) {
             WriteGoodInput(d);
             *a = {"run", ModulePath("fxtest_noentry"), d / "in.pam", d / "out.pam"};
             return ModulePath("fxtest_noentry");
         },
         "no entry point (MissingMain", 1},
        {"missing_image",
         [](const TempDir& d, std::vector<std::string>* a) {
             *a = {"run", ErrorsPass(), d / "in.pam", d / "out.pam"};
             return d / "in.pam";
         },
         "No such file", 1},
        {"not_an_image",
         [](const TempDir& d, std::vector<std::string>* a) {
             // The name ends in .png while the content is plain text, so the reason is about what
             // the file holds and not about its name.
             WriteFile(d / "in.png", "hello, world\n");
             *a = {"run", ErrorsPass(), d / "in.png", d / "out.pam"};
             return d / "in.png";
         },
         "not a supported image file", 1},
        {"truncated_pam",
         [](const TempDir& d, std::vector<std::string>* a) {
             std::string bytes = EncodePam(TestPattern(8, 6, "RGB", 255));
             // The header stays whole and still promises 8 * 6 * 3 = 144 sample bytes, but only
             // 134 follow it.
             WriteFile(d / "in.pam", bytes.substr(0, bytes.size() - 10));
             *a = {"run", ErrorsPass(), d / "in.pam", d / "out.pam"};
             return d / "in.pam";
         },
         "truncated", 1},
        {"unsupported_maxval",
         [](const TempDir& d, std::vector<std::string>* a) {
             WritePam(d / "in.pam", TestPattern(8, 6, "RGB", 255));
             std::string bytes = ReadFile(d / "in.pam");
             // Replaces the ten characters "MAXVAL 255" that EncodePam wrote for this image. If
             // that header text changed, find would give npos and replace would throw, failing the
             // row instead of testing a good file. 70000 lies above 65535, the largest maxval the
             // format allows.
             bytes.replace(bytes.find("MAXVAL 255"), 10, "MAXVAL 70000");
             WriteFile(d / "in.pam", bytes);
             *a = {"run", ErrorsPass(), d / "in.pam", d / "out.pam"};
             return d / "in.pam";
         },
         "unsupported maxval 70000", 1},
        // A file of several blocks of rows, read on three threads: a bad
        // sample in a late block ends the run as it does on one.
        {"sample_above_maxval_on_threads",
         [](const TempDir& d, std::vector<std::string>* a) {
             // 401 * 1000 * 3 = 1,203,000 samples of 0x40, which is 64 and so below the maxval of
             // 200 given in the header. The height is what gives the reader several blocks to
             // share among its threads.
             std::string bytes = "P6\n401 1000\n200\n" + std::string(size_t(401) * 1000 * 3, '\x40');
             // 0xC9 is 201, just one above the maxval. Seven bytes from the end falls in the last
             // row, as a row has 1203 bytes, so the blocks before it are all good.
             bytes[bytes.size() - 7] = '\xC9';
             WriteFile(d / "in.ppm", bytes);
             *a = {"run", "--threads", "3", ErrorsPass(), d / "in.ppm", d / "out.ppm"};
             return d / "in.ppm";
         },
         "sample above maxval", 1},
        {"truncated_png",
         [](const TempDir& d, std::vector<std::string>* a) {
             WriteGoodInput(d);
             // Makes a real PNG with fxhost itself, then cuts it in half. This helper run must
             // succeed: otherwise the exception ends the test with fxhost's own message rather
             // than with a puzzling mismatch later.
             RunOutput r = RunFxhost({"run", ErrorsPass(), d / "in.pam", d / "full.png"});
             if (r.exitCode != 0)
                 throw std::runtime_error(r.err);
             std::string bytes = ReadFile(d / "full.png");
             // The row's reason is empty, so for this file only the exit code, the single line and
             // the file's name are checked, not how the PNG reader words the fault.
             WriteFile(d / "in.png", bytes.substr(0, bytes.size() / 2));
             std::filesystem::remove(d / "in.pam");
             std::filesystem::remove(d / "full.png");
             *a = {"run", ErrorsPass(), d / "in.png", d / "out.pam"};
             return d / "in.png";
         },
         "", 1},
        {"mode_not_supported",
         [](const TempDir& d, std::vector<std::string>* a) {
             // The image is good and the module is good; they just do not fit together. The
             // message has to name the module and tell the mode it got, the mode it takes and the
             // option that converts.
             WritePam(d / "in.pam", TestPattern(8, 6, "GRAYSCALE", 255));
             *a = {"run", ModulePath("fxtest_rgbonly"), d / "in.pam", d / "out.pam"};
             return ModulePath("fxtest_rgbonly");
         },
         "does not support image mode grey8 (1); it takes rgb8: convert with --mode", 1},
        {"output_cannot_hold_mode",
         [](const TempDir& d, std::vector<std::string>* a) {
             // The input is valid CMYK and the module takes it, so the fault is the output's
             // format. That is why the output file is the one to be named, although it does not
             // exist.
             WritePam(d / "in.pam", TestPattern(8, 6, "CMYK", 255));
             *a = {"run", ErrorsPass(), d / "in.pam", d / "out.png"};
             return d / "out.png";
         },
         "PNG holds grey and RGB images only", 1},
        {"mask_of_other_size",
         [](const TempDir& d, std::vector<std::string>* a) {
             WriteGoodInput(d);
             // 5x5 against the 8x6 image. Both sizes appear in the expected message, so they must
             // be kept in step with it.
             WritePam(d / "mask.pam", TestPattern(5, 5, "GRAYSCALE", 255));
             *a = {"run", "--mask", d / "mask.pam", ErrorsPass(), d / "in.pam", d / "out.pam"};
             return d / "mask.pam";
         },
         "selection mask is 5x5 pixels and the image 8x6: the mask must be 8x6 pixels too", 1},
        {"input_is_folder",
         [](const TempDir& d, std::vector<std::string>* a) {
             // A folder under an image's name. It is there before the run, so it belongs to the
             // listing that must be unchanged afterwards.
             std::filesystem::create_directory(d / "in.png");
             *a = {"run", ErrorsPass(), d / "in.png", d / "out.pam"};
             return d / "in.png";
         },
         "is a directory", 1},
        // A recorded descriptor that is malformed, holds a number that is
        // not one, or an item of another type than the module declares for
        // its key: bad usage, with the line and the key.
        BadDescriptor("damaged_descriptor", "dRes long 12x\n",
                      "line 1: key dRes: \"12x\" is not a whole number (long)"),
        BadDescriptor("descriptor_exponent", "dRes long 5100\np000 TEXT int:fxtest.runs=1e9\n",
                      "line 2: key p000: \"1e9\" is not a whole number"),
        BadDescriptor("descriptor_trailing_letters", "\np000 TEXT int:fxtest.runs=50abc\n",
                      "line 2: key p000: \"50abc\" is not a whole number"),
        BadDescriptor("descriptor_bad_decimal", "p000 TEXT dbl:fxtest.gain=0x10\n",
                      "line 1: key p000: \"0x10\" is not a decimal number"),
        BadDescriptor("descriptor_wrong_kind", "dRes TEXT 5100\n",
                      "line 1: key dRes is text (TEXT); the module takes a whole number (long)"),
        // What the output's name says it holds is what it gets, or the
        // run is refused before it starts.
        {"colour_to_pgm",
         [](const TempDir& d, std::vector<std::string>* a) {
             WriteGoodInput(d);
             *a = {"run", ErrorsPass(), d / "in.pam", d / "out.pgm"};
             return d / "out.pgm";
         },
         "a .pgm file holds a grey image, this one has colour (--mode grey8", 2},
        {"option_for_another_format",
         [](const TempDir& d, std::vector<std::string>* a) {
             WriteGoodInput(d);
             *a = {"run", "--png-level", "9", ErrorsPass(), d / "in.pam", d / "out.jpg"};
             return std::string("--png-level");
         },
         "applies to PNG output only", 2},
        {"transparency_to_jpeg",
         [](const TempDir& d, std::vector<std::string>* a) {
             // TestPattern fills the alpha samples from its generator like the others, so the
             // image is not opaque everywhere. OpaqueTransparencyIsLeftOutOfAJpeg below covers the
             // alpha that may be dropped.
             WritePam(d / "in.pam", TestPattern(8, 6, "RGB_ALPHA", 255));
             *a = {"run", ErrorsPass(), d / "in.pam", d / "out.jpg"};
             return d / "out.jpg";
         },
         "partly transparent (--flatten COLOUR", 1},
        {"grey_over_colour",
         [](const TempDir& d, std::vector<std::string>* a) {
             // The image has transparency, so --flatten applies, but a red background cannot be
             // held by a grey picture. Here the option's value is at fault and the run ends with
             // 2, where the missing option in the row above ends with 1.
             WritePam(d / "in.pam", TestPattern(8, 6, "GRAYSCALE_ALPHA", 255));
             *a = {"run", "--flatten", "#FF0000", ErrorsPass(), d / "in.pam", d / "out.jpg"};
             return d / "out.jpg";
         },
         "the image is grey and --flatten #FF0000 is a colour", 2},
        {"unknown_option",
         [](const TempDir& d, std::vector<std::string>* a) {
             WriteGoodInput(d);
             *a = {"run", "--frobnicate", ErrorsPass(), d / "in.pam", d / "out.pam"};
             return std::string("--frobnicate");
         },
         "unknown option", 2},
        // A module file cut short is refused before it is mapped, where a
        // page past its end would end the run with SIGBUS.
        CutModule(
            "module_cut_inside_its_program_headers", [](size_t) -> size_t { return 64 + 56 * 2 + 10; },
            "the module file is cut short (an interrupted copy or install?): it holds 186 bytes, its headers give"),
        CutModule(
            "module_cut_inside_a_loaded_segment", [](size_t size) { return size / 2; },
            "(a loaded segment); copy or install it again"),
        CutModule(
            "module_cut_inside_its_section_headers", [](size_t size) { return size - 1; },
            "(the section header table)"),
        CutModule(
            "module_cut_shown_by_info", [](size_t size) { return size / 2; }, "copy or install it again", true),
        {"output_to_standard_output",
         [](const TempDir& d, std::vector<std::string>* a) {
             WriteGoodInput(d);
             *a = {"run", ErrorsPass(), d / "in.pam", "-"};
             return std::string("-");
         },
         "OUTPUT is written to a file, never to standard output: give a file name ending in .tif, .png", 1},
    };
    return cases;
}

class BadInputs : public ::testing::TestWithParam<BadInput> {};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadInput. Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const BadInput& b, std::ostream* os) { *os << b.name; }

// Runs one row. The order matters: setup creates the input files, then the folder is listed, then
// the program runs, and the second listing must equal the first.
TEST_P(BadInputs, OneLineErrorAndNoOutput)
{
    const BadInput& c = GetParam();
    TempDir dir;
    std::vector<std::string> args;
    std::string named = c.setup(dir, &args);
    // Taken after setup so that the inputs count as expected. Only names are compared: a file the
    // run added or removed is noticed, one it rewrote is not.
    std::vector<std::string> before = ListFolder(dir.Path());
    // The program itself: its exit status and message are what is tested.
    RunOutput run = RunFxhostProgram(args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    // Must stop the test on empty output. The next check would pass on it: find gives npos, and
    // size() - 1 wraps round from 0 to the same value.
    ASSERT_FALSE(run.err.empty());
    // The first newline must be the last character, which means exactly one line, and a finished
    // one.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "more than one line: " << run.err;
    // Searching backwards from position 0 can only match at the very start, so this tests the
    // prefix and not merely its presence.
    EXPECT_EQ(run.err.rfind("fxhost: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(named), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_EQ(ListFolder(dir.Path()), before) << "a file was left behind";
}

// The row's name replaces GoogleTest's running index, giving names such as
// Fxhost/BadInputs.OneLineErrorAndNoOutput/missing_module that can be picked with a filter and do
// not shift when a row is inserted.
INSTANTIATE_TEST_SUITE_P(Fxhost, BadInputs, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A failing write (a folder where the output file should go) leaves no
// temporary file beside it.
TEST(FxhostOutput, FailedWriteLeavesNothing)
{
    TempDir dir;
    WriteGoodInput(dir);
    // A folder at the output's path makes the write fail after the input and module have been
    // accepted, which the refused rows above do not reach.
    std::filesystem::create_directory(dir / "out.pam");
    RunOutput run = RunFxhost({"run", ErrorsPass(), dir / "in.pam", dir / "out.pam"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(dir / "out.pam"), std::string::npos) << run.err;
    std::vector<std::string> names = ListFolder(dir.Path());
    std::sort(names.begin(), names.end());
    // The out.pam in this list is the folder made above, not an image. A temporary file left by
    // the run would show up as a third name.
    EXPECT_EQ(names, (std::vector<std::string>{"in.pam", "out.pam"}));
}

// An alpha opaque everywhere is left out of a JPEG, and the run says so.
TEST(FxhostOutput, OpaqueTransparencyIsLeftOutOfAJpeg)
{
    TempDir dir;
    PamImage opaque = TestPattern(8, 6, "RGB_ALPHA", 255);
    // Four samples make a pixel and the alpha is the last of them, so indexes 3, 7, 11 and so on
    // up to 191 are set, 48 alphas in all. One left at the generator's value could turn this into
    // the refused case of the table.
    for (size_t i = 3; i < opaque.samples.size(); i += 4)
        opaque.samples[i] = 255;
    WritePam(dir / "in.pam", opaque);
    RunOutput run = RunFxhost({"run", ModulePath("fxtest_passthrough"), dir / "in.pam", dir / "out.jpg"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // A note on standard error, not a failure: the exit code above is 0 and the JPEG must exist.
    EXPECT_NE(run.err.find("fxhost: " + (dir / "out.jpg") + ": the transparency, opaque everywhere, is left out"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(FileExists(dir / "out.jpg"));
}

TEST(FxhostInfo, PrintsTheRegistrationRecord)
{
    RunOutput run = RunFxhost({"info", ErrorsPass()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Most entries end in a newline, so nothing may follow the value on its line; a mode added to
    // the module, for example, breaks the match. The order of the lines is not checked.
    for (const char* line : {"kind: 8BFM\n", "entry: PluginMain (found PluginMain)\n", "menu: Test Pass-Through...\n",
                             "category: fxtest\n",
                             "modes: 1(grey8) 3(rgb8) 4(cmyk8) 5(hsl8) 6(hsb8) 9(lab8) 10(grey16) 11(rgb16) 12(lab16) "
                             "13(cmyk16)\n",
                             "key: dRes long Result\n", "key: p000 TEXT Item 0\n"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    // A missing entry point is something info reports, with exit code 0. Running the same module
    // ends with 1, as the missing_entry row expects.
    RunOutput missing = RunFxhost({"info", ModulePath("fxtest_noentry")});
    EXPECT_EQ(missing.exitCode, 0);
    EXPECT_NE(missing.out.find("entry: MissingMain (missing)"), std::string::npos) << missing.out;
}

// A replayed item whose kind is not the one the effect reads: the module
// names the parameter and both kinds, fxhost the line it came from, and the
// run ends as bad usage (not as a cancel) with no output written; also for
// an effect that gets past a failed read by keeping its settings (Fog).
TEST(FxhostWrongKinds, TheModuleNamesTheParameterAndFxhostItsLine)
{
    // One unfit item and the words expected for it. The class in filter is given without its
    // qvr3:: prefix, which the loop adds; item and name hold it already.
    struct Case {
        const char* filter;
        // What follows "TEXT " on the item's line: the kind, then name=value.
        const char* item;
        const char* name;
        const char* held;
        const char* taken;
    };
    // The first three rows give the same whole-number parameter as text, as a decimal number and
    // as a colour, so the kind is at fault and not the name. The fourth turns it round and gives a
    // colour parameter a whole number.
    const Case cases[] = {
        {"Colorize", "str:qvr3::Colorize.slider1val=85", "qvr3::Colorize.slider1val", "text", "a whole number"},
        {"Colorize", "dbl:qvr3::Colorize.slider1val=85", "qvr3::Colorize.slider1val", "a decimal number",
         "a whole number"},
        {"Colorize", "col:qvr3::Colorize.slider1val=(85,0,0)", "qvr3::Colorize.slider1val", "a colour",
         "a whole number"},
        {"Colorize", "int:qvr3::Colorize.advancedColor1=85", "qvr3::Colorize.advancedColor1", "a whole number",
         "a colour"},
        {"Fog", "str:qvr3::Fog.slider1val=85", "qvr3::Fog.slider1val", "text", "a whole number"},
    };
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(16, 12, "RGB", 255, 3));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // The unfit item on line 4, after a comment line and a fitting item.
        const std::string filter = std::string("qvr3::") + c.filter;
        // The comment counts as a line: dRes is 1, "# sepia" 2, the chosen filter 3, the unfit
        // item 4 and a fitting popup item 5. The line after it shows that the report points at the
        // bad item and not at the end of the file.
        WriteFile(dir / "d.txt", "dRes long 5104\n# sepia\np000 TEXT str:SelectedFilter=" + filter + "\np001 TEXT " +
                                     c.item + "\np002 TEXT int:" + filter + ".popup=1\n");
        // Both folders lie inside the temporary one, so settings in the home folder of whoever
        // runs the tests cannot change the result. The run stays in this process, as the test's
        // name has no "Window", and the variables are put back after it.
        const RunOutput run = RunFxhost({"run", "--replay", "--descriptor-in", dir / "d.txt", ModulePath("fxsuite"),
                                         dir / "in.pam", dir / "out.pam"},
                                        {{"HOME", dir / "home"}, {"XDG_CONFIG_HOME", dir / "config"}});
        EXPECT_EQ(run.exitCode, 2) << run.err;
        // Compares all of standard error, so an extra line fails as well. For the Fog row the
        // first line reads "fxsuite: qvr3::Fog.slider1val: the recorded value is text; this effect
        // takes a whole number".
        EXPECT_EQ(run.err, std::string("fxsuite: ") + c.name + ": the recorded value is " + c.held +
                               "; this effect takes " + c.taken + "\nfxhost: " + (dir / "d.txt") + ": line 4 (" +
                               c.name + ") does not fit the module; see docs/effects.md for each key's kind\n");
        EXPECT_FALSE(FileExists(dir / "out.pam"));
    }
}

// A recorded item that cannot be read would be passed over, and the run
// would report a picture made without it as done: the run ends as bad
// usage naming the line, for fxsuite and a single-effect plug-in alike.
// Items that name nothing of their effect, or act otherwise than recorded,
// get a note naming their key, and the run goes on.
TEST(FxhostMalformedItems, EndTheRunNamingTheirLine)
{
    struct Case {
        // Only for the trace of a failing row; it does not reach the run.
        const char* what;
        const char* module;
        std::string text;  // the item's line, the file's last
        std::string says;  // what standard error holds; empty: nothing
        // Refusal is the default, so a row names its exit code only when the run is to go on with
        // 0.
        int exitCode = 2;
    };
    const std::string before = "dRes long 5104\n# sepia\np000 TEXT str:SelectedFilter=qvr3::Colorize\n";
    // Spans the end of the first message and the start of the second, so it also checks that
    // fxhost's line directly follows. FILE is a placeholder the loop replaces with the
    // descriptor's path.
    constexpr const char* kNotAColour =
        "cannot be read: it holds a colour that is not three whole numbers, as in (255,128,0)\nfxhost: FILE: line 4 "
        "(qvr3::Colorize.advancedColor1)";
    // For colours that are well formed but out of range, such as 256 or -1. They have a message of
    // their own, apart from the malformed ones.
    constexpr const char* kOffColour =
        "cannot be read: it holds a colour component outside 0 to 255\nfxhost: FILE: line 4 "
        "(qvr3::Colorize.advancedColor1)";
    constexpr const char* kNotAPoint =
        "cannot be read: it holds a point that is not two whole numbers, as in (120,80)\nfxhost: FILE: line 4 "
        "(qvr3::Vignette.positionPicker)";
    // Cut before the number of points, so the rows do not depend on how many the curve holds by
    // default. Point 4294967297 is 2^32 + 1, which would pass as point 1 if it were cut to 32
    // bits.
    constexpr const char* kNoSuchPoint = "it was not applied: the curve holds points 1 to";
    // A doubled backslash puts the escape itself in the file: "\\xFF" is four characters there,
    // while the expected text holds the single byte. Rows with a real NUL give std::string a
    // length, since it would otherwise stop at the NUL: "par1 long 5", the NUL, "x" and the
    // newline make 14. Recount the length when editing such a text.
    const Case cases[] = {
        {"no =", "fxsuite", "p001 TEXT int:qvr3::Colorize.slider1val\n",
         "cannot be read: it has no \"=\" between name and value\nfxhost: FILE: line 4 (qvr3::Colorize.slider1val)"},
        {"no kind", "fxsuite", "p001 TEXT qvr3::Colorize.slider1val=85\n",
         "cannot be read: it begins with no kind (int:, dbl:, str:, col:, colx:, rect:, bool:, pt:, sz:, cp:)\n"
         "fxhost: FILE: line 4 (qvr3::Colorize.slider1val=85)"},
        {"no module prefix", "fxsuite", "p001 TEXT int:slider1val=85\n",
         "names no effect of this module (a name is the effect's class, a dot and its key)\nfxhost: FILE: line 4 "
         "(slider1val)"},
        {"another module's prefix", "fxsuite", "p001 TEXT int:Colorize.slider1val=85\n",
         "names no effect of this module"},
        {"cut inside the last item", "fxsuite", "p001 TEXT int:qvr3::Colorize.slid",
         "has no \"=\" between name and value\nfxhost: FILE: line 4 (qvr3::Colorize.slid)"},
        {"not UTF-8", "fxsuite", "p001 TEXT int:qvr3::Colorize.\\xFF=85\n",
         "cannot be read: it is not UTF-8 text\nfxhost: FILE: line 4 (qvr3::Colorize.\xFF)"},
        {"NUL in the name", "fxsuite", "p001 TEXT int:qvr3::Colorize.slider\\x001val=85\n",
         "FILE: line 4: key p001: the text holds a NUL byte (\\x00)"},
        {"NUL in a text", "tonefx29", "p001 TEXT str:a=b\\x00c\n",
         "FILE: line 4: key p001: the text holds a NUL byte (\\x00)"},
        {"cut single-effect item", "tonefx29", "par1 lo", "FILE: line 4: expected KEY TYPE VALUE"},
        // Colours and points the parameter would not take, or would cut to
        // 8 bits.
        {"colour word", "fxsuite", "p001 TEXT col:qvr3::Colorize.advancedColor1=red\n", kNotAColour},
        {"two colour numbers", "fxsuite", "p001 TEXT col:qvr3::Colorize.advancedColor1=(1,2)\n", kNotAColour},
        {"empty colour", "fxsuite", "p001 TEXT col:qvr3::Colorize.advancedColor1=\n", kNotAColour},
        {"colour nan", "fxsuite", "p001 TEXT col:qvr3::Colorize.advancedColor1=(nan,2,3)\n", kNotAColour},
        {"colour past 32 bits", "fxsuite", "p001 TEXT col:qvr3::Colorize.advancedColor1=(99999999999,2,3)\n",
         kNotAColour},
        {"four colour numbers", "fxsuite", "p001 TEXT col:qvr3::Colorize.advancedColor1=(1,2,3,4)\n", kNotAColour},
        {"one past white", "fxsuite", "p001 TEXT col:qvr3::Colorize.advancedColor1=(256,256,256)\n", kOffColour},
        {"below black", "fxsuite", "p001 TEXT col:qvr3::Colorize.advancedColor1=(-1,-1,-1)\n", kOffColour},
        {"one component off", "fxsuite", "p001 TEXT col:qvr3::Colorize.advancedColor1=(300,-5,0)\n", kOffColour},
        {"point letters", "fxsuite", "p001 TEXT pt:qvr3::Vignette.positionPicker=(a,b)\n", kNotAPoint},
        {"one point number", "fxsuite", "p001 TEXT pt:qvr3::Vignette.positionPicker=(5)\n", kNotAPoint},
        {"empty point", "fxsuite", "p001 TEXT pt:qvr3::Vignette.positionPicker=\n", kNotAPoint},
        {"point nan", "fxsuite", "p001 TEXT pt:qvr3::Vignette.positionPicker=(nan,inf)\n", kNotAPoint},
        {"point past 32 bits", "fxsuite", "p001 TEXT pt:qvr3::Vignette.positionPicker=(99999999999,-99999999999)\n",
         kNotAPoint},
        // The token rule's own forms stay valid.
        {"colour unclosed", "fxsuite", "p001 TEXT col:qvr3::Colorize.advancedColor1=(1,2,3\n", "", 0},
        {"point doubled brackets", "fxsuite", "p001 TEXT pt:qvr3::Vignette.positionPicker=((3,,4)\n", "", 0},
        // Items naming nothing of their effect, of the chosen one or another,
        // are named and the run goes on; names an effect has stay silent.
        {"class without key", "fxsuite", "p001 TEXT int:qvr3::BurntSienna=50\n",
         "key p001: the recorded item \"int:qvr3::BurntSienna=50\": it names no parameter", 0},
        {"unknown name, chosen effect", "fxsuite", "p001 TEXT int:qvr3::Colorize.nosuchparam=5\n",
         "key p001: the recorded item \"int:qvr3::Colorize.nosuchparam=5\": it was not applied: qvr3::Colorize has "
         "no parameter \"nosuchparam\"",
         0},
        {"misspelt name", "fxsuite", "p001 TEXT int:qvr3::Colorize.slider1vall=5\n", "no parameter \"slider1vall\"", 0},
        {"unknown name, other effect", "fxsuite", "p001 TEXT int:qvr3::BurntSienna.nosuch=50\n",
         "qvr3::BurntSienna has no parameter \"nosuch\"", 0},
        {"other effect's parameter", "fxsuite", "p001 TEXT int:qvr3::BurntSienna.slider1val=50\n", "", 0},
        {"point past the count", "fxsuite", "p001 TEXT pt:qvr3::FilmEffectsFT.curves.luminance.curvePoint[9]=(1,2)\n",
         kNoSuchPoint, 0},
        {"point below 1", "fxsuite", "p001 TEXT pt:qvr3::FilmEffectsFT.curves.luminance.curvePoint[-1]=(1,2)\n",
         kNoSuchPoint, 0},
        {"point number past 32 bits", "fxsuite",
         "p001 TEXT pt:qvr3::FilmEffectsFT.curves.luminance.curvePoint[4294967297]=(1,2)\n", kNoSuchPoint, 0},
        {"point within the count", "fxsuite", "p001 TEXT pt:qvr3::FilmEffectsFT.curves.luminance.curvePoint[2]=(1,2)\n",
         "", 0},
        {"no such curve", "fxsuite", "p001 TEXT int:qvr3::FilmEffectsFT.curves.bogus.curvePointCount=3\n",
         "the curve editor \"curves\" has no channel \"bogus\"", 0},
        // Curve counts act as the nearest the editor holds; choices past
        // their end as entry 0.
        {"count past 20", "fxsuite", "p001 TEXT int:qvr3::FilmEffectsFT.curves.luminance.curvePointCount=100\n",
         "key p001: the recorded item \"int:qvr3::FilmEffectsFT.curves.luminance.curvePointCount=100\": a curve holds "
         "0 "
         "to 20 points; it acts as 20",
         0},
        {"count below 0", "fxsuite", "p001 TEXT int:qvr3::FilmEffectsFT.curves.red.curvePointCount=-1\n",
         "a curve holds 0 to 20 points; it acts as 0", 0},
        {"count 0", "fxsuite", "p001 TEXT int:qvr3::FilmEffectsFT.curves.green.curvePointCount=0\n", "", 0},
        {"choice past its end", "fxsuite", "p001 TEXT int:qvr3::Colorize.popup=25\n",
         "key p001: the recorded item \"int:qvr3::Colorize.popup=25\": the choice has 6 entries, numbered from 0; it "
         "acts as entry 0",
         0},
        {"no choice", "fxsuite", "p001 TEXT int:qvr3::Colorize.popup=-1\n", "", 0},
        // Messages stay on one line of readable length: a NUL is shown, a
        // long value cut.
        {"NUL in a single-effect value", "tonefx29", std::string("par1 long 5\0x\n", 14),
         "FILE: line 4: key par1: \"5\\x00x\" is not a whole number"},
        {"NUL in a single-effect key", "tonefx29", std::string("par\0 long 5\n", 12),
         "reads none of the recorded keys (p000 par\\x00)"},
        {"3 MB single-effect value", "tonefx29", "par1 long " + std::string(3'000'000, '7') + "\n",
         "FILE: line 4: key par1: \"" + std::string(60, '7') + "\"... (3000000 bytes) is not"},
        {"long name", "fxsuite", "p001 TEXT int:" + std::string(200, 'n') + "=5\n",
         "the recorded item \"int:" + std::string(56, 'n') + "\"... (206 bytes) cannot be read"},
        {"single-effect key twice", "tonefx29", "par1 long 5\npar1 long 6\n",
         "the recorded action gives \"par1\" more than once; the last value is used", 0},
        {"UTF-16 surrogate in the name", "fxsuite", "p001 TEXT int:qvr3::Colorize.slider\\xED\\xA0\\x80=85\n",
         "cannot be read: it is not UTF-8 text"},
        {"empty name", "fxsuite", "p001 TEXT int:=85\n", "FILE: line 4 (an empty name) does not fit the module"},
        // The filter module's recording on a single-effect plug-in would
        // replay its defaults.
        {"no key the module reads", "tonefx22", "p001 TEXT int:qvr3::Colorize.slider1val=85\n",
         "FILE: the module MODULE (Lighten Center) reads none of the recorded keys (p000 p001)"},
        // The film-type effects without a curve editor read their curves
        // all the same.
        {"film-type count past 20", "fxsuite", "p001 TEXT int:qvr3::CrossProcessingFT.curves.red.curvePointCount=25\n",
         "key p001: the recorded item \"int:qvr3::CrossProcessingFT.curves.red.curvePointCount=25\": a curve holds 0 "
         "to 20 points; it acts as 20",
         0},
        {"film-type point past the count", "fxsuite",
         "p001 TEXT pt:qvr3::CrossBalanceFT.curves.blue.curvePoint[9]=(1,2)\n", kNoSuchPoint, 0},
        {"film-type channel", "fxsuite", "p001 TEXT int:qvr3::CrossBalanceFT.curves.bogus.curvePointCount=3\n",
         "has no channel \"bogus\"", 0},
        {"film-type point within the count", "fxsuite",
         "p001 TEXT pt:qvr3::CrossProcessingFT.curves.red.curvePoint[2]=(1,2)\n", "", 0},
        // Of a name given twice the last item counts, and is the one named.
        {"choice past its end, given twice", "fxsuite",
         "p001 TEXT int:qvr3::Colorize.popup=1\np006 TEXT int:qvr3::Colorize.popup=25\n",
         "key p006: the recorded item \"int:qvr3::Colorize.popup=25\": the choice has 6 entries", 0},
        {"refused colour after a good one", "fxsuite",
         "p001 TEXT col:qvr3::Colorize.advancedColor1=(1,2,3)\np006 TEXT "
         "col:qvr3::Colorize.advancedColor1=(1,2,3,4)\n",
         "(255,128,0)\nfxhost: FILE: line 5 (qvr3::Colorize.advancedColor1) does not fit"},
        {"wrong kind given twice", "fxsuite",
         "p001 TEXT str:qvr3::Colorize.slider1val=85\np006 TEXT str:qvr3::Colorize.slider1val=86\n",
         "this effect takes a whole number\nfxhost: FILE: line 5 (qvr3::Colorize.slider1val) does not fit"},
        // The engine names a point as "curvePoint[2]" only.
        {"point number with a leading zero", "fxsuite",
         "p001 TEXT pt:qvr3::FilmEffectsFT.curves.luminance.curvePoint[02]=(1,2)\n",
         "it was not applied: the curve editor \"curves\" keeps no \"curvePoint[02]\"", 0},
        {"point number with a sign", "fxsuite",
         "p001 TEXT pt:qvr3::FilmEffectsFT.curves.luminance.curvePoint[+2]=(1,2)\n", "keeps no \"curvePoint[+2]\"", 0},
        {"point number after a space", "fxsuite",
         "p001 TEXT pt:qvr3::FilmEffectsFT.curves.luminance.curvePoint[ 2]=(1,2)\n", "keeps no \"curvePoint[ 2]\"", 0},
        {"acceleration key twice", "tonefx29", "pacc long 1\npacc long 0\n",
         "the recorded action gives \"pacc\" more than once; the last value is used", 0},
    };
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(16, 12, "RGB", 255, 3));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows that succeed leave a picture behind, which the next refused row would take for its
        // own output. Removing a file that is not there, as on the first pass, is no error.
        std::filesystem::remove(dir / "out.pam");
        WriteFile(dir / "d.txt", before + c.text);
        const RunOutput run = RunFxhost({"run", "--replay", "--descriptor-in", dir / "d.txt", ModulePath(c.module),
                                         dir / "in.pam", dir / "out.pam"},
                                        {{"HOME", dir / "home"}, {"XDG_CONFIG_HOME", dir / "config"}});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        std::string expected = c.says;
        // Only the first FILE is replaced, and likewise the first MODULE below, so a row may use
        // each placeholder once.
        if (const size_t file = expected.find("FILE"); file != std::string::npos)
            expected.replace(file, 4, dir / "d.txt");
        if (const size_t module = expected.find("MODULE"); module != std::string::npos)
            expected.replace(module, 6, ModulePath(c.module));
        // An empty text means the run must stay silent. It needs its own comparison, because
        // searching for an empty string succeeds on any output.
        if (expected.empty())
            EXPECT_EQ(run.err, "");
        else
            EXPECT_NE(run.err.find(expected), std::string::npos) << run.err.substr(0, 2000);
        // Guards against echoing a whole value, as for the 3 MB row. Long text is cut after 60
        // bytes: the 200-letter name makes an item of 4 + 200 + 2 = 206 bytes, of which "int:" and
        // 56 letters are shown before the count.
        EXPECT_LT(run.err.size(), 2000u) << "a message holds a value whole";
        // Ties the picture to the exit code in both directions: a refused run writes none, and one
        // that only prints a note must still write it.
        EXPECT_EQ(FileExists(dir / "out.pam"), c.exitCode == 0);
    }
}

// A recording of which the module reads no key would replay the module's
// defaults as a good run; one holding no key but the dialog's result still
// replays them.
TEST(FxhostReplay, ARecordingOfNoKeyTheModuleReadsEndsTheRun)
{
    struct Case {
        const char* module;
        const char* text;
        int exitCode;
        const char* says;
    };
    // The first row's keys belong to another module, so the run is refused, and dRes is not listed
    // among the unread keys. The second holds dRes alone: the run succeeds and mentions it as
    // ignored.
    const Case cases[] = {
        {"fxsuite", "# module: Lighten Center\ndRes long 5104\npar1 long 5\npar2 long 7\n", 2,
         ") reads none of the recorded keys (par1 par2): the recording was made for another module"},
        {"tonefx22", "# made by hand\ndRes long 5104\n", 0, "keys the module never read, ignored: dRes"},
    };
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(16, 12, "RGB", 255, 3));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        std::filesystem::remove(dir / "out.pam");
        WriteFile(dir / "d.txt", c.text);
        const RunOutput run = RunFxhost({"run", "--replay", "--descriptor-in", dir / "d.txt", ModulePath(c.module),
                                         dir / "in.pam", dir / "out.pam"},
                                        {{"HOME", dir / "home"}, {"XDG_CONFIG_HOME", dir / "config"}});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(FileExists(dir / "out.pam"), c.exitCode == 0);
    }
}

// FX_THREADS left over in the environment with a value --threads refuses:
// named once, and the run goes on with every core.
TEST(FxhostThreads, ABadSettingIsNamedOnce)
{
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(16, 12, "RGB", 255, 3));
    // A word, zero, a negative number and a variable that is set but empty. The last must be
    // reported too, unlike one that is not set at all.
    for (const char* bad : {"abc", "0", "-1", ""}) {
        SCOPED_TRACE(std::string("FX_THREADS=") + bad);
        // All four runs share this process, so fxhost has to read the variable anew each time; a
        // value kept from the first pass would still show "abc" in the second.
        const RunOutput run = RunFxhost({"run", "--replay", ModulePath("tonefx29"), dir / "in.pam", dir / "out.pam"},
                                        {{"FX_THREADS", bad}});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // Comparing all of standard error proves that the setting is named once. The number of
        // cores comes from the machine running the test: with 8 cores the message ends in "every
        // core (8) is used".
        EXPECT_EQ(run.err, "fxhost: FX_THREADS=\"" + std::string(bad) +
                               "\" is not a whole number of threads from 1; every core (" +
                               std::to_string(fxcommon::MachineCores()) + ") is used\n");
    }
}

TEST(FxhostHelp, DocumentsTheSixteenBitRule)
{
    RunOutput run = RunFxhostProgram({"--help-all"});
    EXPECT_EQ(run.exitCode, 0);
    // Only the help's wording is checked here. ReadPam and EncodePam compute with the same two
    // formulas, so a change of rule must be made there as well. Host value 1 is written as (65535
    // + 16384) / 32768 = 2 and read back as (65536 + 32767) / 65535 = 1.
    EXPECT_NE(run.out.find("(file * 32768 + 32767) / 65535"), std::string::npos);
    EXPECT_NE(run.out.find("(host * 65535 + 16384) / 32768"), std::string::npos);
}

}  // namespace fxhosterrors_e2e
