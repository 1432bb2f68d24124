// The colour selector and the settings files of the single-effect dialog
// through fxhost: the test module's dialog clicks its swatch (the host's
// picker answers) or its Save and Load spots, and the slots leave the
// module as the recorded keys.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "E2eSupport.h"

using namespace fxe2e;

// Named, so the unity build keeps these helpers apart from other files'.
namespace singlefx_colour_e2e {

// Drives one test module through fxhost and judges it from outside, by exit code, standard error,
// recorded keys, output image and host log. SFX_TEST_DIALOG lists the steps the dialog takes,
// while the fxhost options decide what the host's picker answers. Table rows cover the ways a pick
// can end, and plain tests cover leaving with escape and the settings files. Each test works in
// its own TempDir and must write in.pam there before a run.
const char* const kModule = "sfxtest_colourpick";

struct PickCase {
    const char* name;
    std::vector<std::string> options;
    std::vector<std::pair<std::string, std::string>> env;
    // Compared with the whole list of recorded items, so an extra or missing key fails too.
    const char* recorded;
    size_t pickerCalls;
    const char* says = "";  // on standard error
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PickCase; failures then print the row's name.
void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }

class SingleEffectColourPick : public ::testing::TestWithParam<PickCase> {};

TEST_P(SingleEffectColourPick, RecordsWhatThePickerAnswered)
{
    const PickCase& c = GetParam();
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(64, 48, "RGB", 255, 3));
    std::vector<std::string> args = {"run", "--log", dir / "log.txt", "--descriptor-out", dir / "keys.txt"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    // The module and the two image paths come last, after the row's own options.
    args.insert(args.end(), {ModulePath(kModule), dir / "in.pam", dir / "out.pam"});
    const RunOutput run = RunFxhost(args, c.env);
    // Stops here on failure, since the checks below read files that a failed run may not have
    // written.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(RecordedItems(dir / "keys.txt"), c.recorded);
    // The picked colour shows only in the keys: the image must come through byte for byte,
    // whatever the picker answered.
    EXPECT_EQ(ReadFile(dir / "out.pam"), ReadFile(dir / "in.pam"));
    const std::vector<LogLine> log = ReadLog(dir / "log.txt");
    std::vector<LogLine> picks;
    for (const LogLine& l : LogOf(log, "colour"))
        if (l.fields.count("choose"))
            picks.push_back(l);
    // Counts only the "colour" log lines that carry a "choose" field. Rows expecting 0 prove that
    // the host's picker was not asked, and the loop below then has nothing to check.
    ASSERT_EQ(picks.size(), c.pickerCalls);
    for (const LogLine& pick : picks) {
        // The request starts from the slots and asks in RGB.
        EXPECT_TRUE(pick.Has("src", "0")) << pick.text;
        EXPECT_TRUE(pick.Has("in", "10,20,30,0")) << pick.text;
    }
    EXPECT_TRUE(LogOf(log, "leak").empty());
}

const std::pair<std::string, std::string> kPick{"SFX_TEST_DIALOG", "pick,ok"};

INSTANTIATE_TEST_SUITE_P(
    Picker, SingleEffectColourPick,
    ::testing::Values(
        PickCase{"picked", {"--pick-colour", "12,34,56"}, {kPick}, "par1 long 12\npar2 long 34\npar3 long 56\n", 1},
        PickCase{"cancelled", {"--pick-cancel"}, {kPick}, "par1 long 10\npar2 long 20\npar3 long 30\n", 1},
        // The scripted dialog is no window of the toolkit: the chooser has
        // nothing to show over, and the pick is cancelled.
        PickCase{"no window for the chooser",
                 {},
                 {kPick},
                 "par1 long 10\npar2 long 20\npar3 long 30\n",
                 1,
                 "fxhost: no display to show the colour chooser on: the colour pick is cancelled\n"},
        PickCase{"swatch not clicked",
                 {"--pick-colour", "12,34,56"},
                 {{"SFX_TEST_DIALOG", "ok"}},
                 "par1 long 10\npar2 long 20\npar3 long 30\n",
                 0},
        // Without the host's colour services the window system's chooser
        // answers instead, and nothing calls the missing procedure.
        PickCase{"no colour services",
                 {"--no-colour-services"},
                 {kPick, {"SFX_TEST_CHOOSER", "200,100,50"}},
                 "par1 long 200\npar2 long 100\npar3 long 50\n",
                 0},
        PickCase{"no colour services, chooser cancelled",
                 {"--no-colour-services"},
                 {kPick},
                 "par1 long 10\npar2 long 20\npar3 long 30\n",
                 0}),
    [](const ::testing::TestParamInfo<PickCase>& info) {
        // GoogleTest accepts only letters, digits and underscores here, and the results must be
        // unique: "swatch not clicked" becomes "swatch_not_clicked", so two names differing only
        // in punctuation would clash. The cast is needed because isalnum is undefined for negative
        // char values.
        std::string name;
        for (const char* p = info.param.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(SingleEffectColourPick, EscapeAfterAPickRecordsNothing)
{
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(40, 30, "RGB", 255, 4));
    const RunOutput run = RunFxhost({"run", "--pick-colour", "1,2,3", "--descriptor-out", dir / "keys.txt",
                                     ModulePath(kModule), dir / "in.pam", dir / "out.pam"},
                                    {{"SFX_TEST_DIALOG", "pick,escape"}});
    // The picker did answer 1,2,3, but escape still has to end the run with a failure code and no
    // output image.
    EXPECT_NE(run.exitCode, 0);
    EXPECT_FALSE(FileExists(dir / "out.pam"));
}

std::string Header(const std::string& name)
{
    // The name follows the three letters directly and zeros fill the rest: "Colour Pick" gives 3 +
    // 11 bytes and 70 zeros, so the slots start at offset 84.
    std::string bytes = "zel" + name;
    bytes.resize(84, '\0');
    return bytes;
}

// Runs sharing a dir use the same keys.txt and out.pam, so read the results of one run before
// starting the next.
RunOutput RunDialog(const TempDir& dir, const std::string& steps, const fs::path& file,
                    std::vector<std::string> options = {})
{
    std::vector<std::string> args = {"run", "--descriptor-out", dir / "keys.txt"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {ModulePath(kModule), dir / "in.pam", dir / "out.pam"});
    return RunFxhost(args, {{"SFX_TEST_DIALOG", steps}, {"SFX_TEST_FILE", file.string()}});
}

TEST(SingleEffectSettingsFile, SavedBytesLoadBackInAnotherRun)
{
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(40, 30, "RGB", 255, 5));
    RunOutput run = RunDialog(dir, "pick,save,ok", dir / "mine.zel", {"--pick-colour", "12,34,255"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Each slot takes four bytes, lowest first: 12 is 0c, 34 is 22 and 255 is ff followed by
    // zeros, 96 bytes in all with the header. The explicit length 12 keeps the string from ending
    // at its first zero byte.
    EXPECT_EQ(ReadFile(dir / "mine.zel"), Header("Colour Pick") + std::string("\x0c\0\0\0\x22\0\0\0\xff\0\0\0", 12));

    // No pick and no picker answer this time, so 12, 34 and 255 can only come from the file.
    run = RunDialog(dir, "load,ok", dir / "mine.zel");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(RecordedItems(dir / "keys.txt"), "par1 long 12\npar2 long 34\npar3 long 255\n");
    EXPECT_EQ(run.err.find("Error"), std::string::npos) << run.err;
}

TEST(SingleEffectSettingsFile, RefusedFilesLeaveTheDefaults)
{
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(40, 30, "RGB", 255, 6));
    // Values 1, 2, 3 differ from the defaults 10, 20, 30, so a file loaded in spite of its fault
    // would show in the keys.
    const std::string slots("\x01\0\0\0\x02\0\0\0\x03\0\0\0", 12);
    WriteFile(dir / "other.zel", Header("Colour Pik") + slots);
    // One byte short of a full file: 84 + 11 = 95 instead of 96.
    WriteFile(dir / "short.zel", Header("Colour Pick") + slots.substr(0, 11));
    struct Case {
        const char* file;
        std::string message;
    };
    const Case cases[] = {
        {"other.zel", "Error: This file was created by the\n Colour Pik filter!"},
        {"short.zel", "is too short for the settings of this filter."},
        {"missing.zel", "could not be opened."},
    };
    for (const Case& c : cases) {
        const RunOutput run = RunDialog(dir, "load,ok", dir / c.file);
        // A refused file does not end the dialog: OK still succeeds and records the defaults.
        ASSERT_EQ(run.exitCode, 0) << c.file << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.file << run.err;
        EXPECT_EQ(RecordedItems(dir / "keys.txt"), "par1 long 10\npar2 long 20\npar3 long 30\n") << c.file;
    }

    // A file that cannot be written is reported and nothing appears.
    const RunOutput run = RunDialog(dir, "save,ok", fs::path(dir / "no") / "such.zel");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("could not be opened."), std::string::npos) << run.err;
    // The folder "no" was never made, which is why the save fails; the save must not create it
    // either.
    EXPECT_FALSE(FileExists(dir / "no"));
}

}  // namespace singlefx_colour_e2e
