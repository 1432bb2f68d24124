// The colour selector of the single-effect dialog through fxhost: the
// test module's dialog clicks its swatch, the host's picker answers, and
// the picked colour leaves the module as the recorded keys.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "E2eSupport.h"

using namespace fxe2e;

namespace {

const char* const kModule = "sfxtest_colourpick";

struct PickCase {
    const char* name;
    std::vector<std::string> options;
    std::vector<std::pair<std::string, std::string>> env;
    const char* recorded;
    size_t pickerCalls;
};

void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }

class SingleEffectColourPick : public ::testing::TestWithParam<PickCase> {};

TEST_P(SingleEffectColourPick, RecordsWhatThePickerAnswered)
{
    const PickCase& c = GetParam();
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(64, 48, "RGB", 255, 3));
    std::vector<std::string> args = {"run", "--log", dir / "log.txt", "--descriptor-out", dir / "keys.txt"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {ModulePath(kModule), dir / "in.pam", dir / "out.pam"});
    const RunOutput run = RunFxhost(args, c.env);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(dir / "keys.txt"), c.recorded);
    EXPECT_EQ(ReadFile(dir / "out.pam"), ReadFile(dir / "in.pam"));
    const std::vector<LogLine> log = ReadLog(dir / "log.txt");
    std::vector<LogLine> picks;
    for (const LogLine& l : LogOf(log, "colour"))
        if (l.fields.count("choose"))
            picks.push_back(l);
    ASSERT_EQ(picks.size(), c.pickerCalls);
    for (const LogLine& pick : picks) {
        // The request starts from the slots and asks in RGB.
        EXPECT_TRUE(pick.Has("src", "0")) << pick.text;
        EXPECT_TRUE(pick.Has("in", "10,20,30,0")) << pick.text;
    }
    EXPECT_TRUE(LogOf(log, "leak").empty());
}

const std::pair<std::string, std::string> kPick{"SFX_TEST_DIALOG", "pick"};

INSTANTIATE_TEST_SUITE_P(
    Picker, SingleEffectColourPick,
    ::testing::Values(
        PickCase{"picked", {"--pick-colour", "12,34,56"}, {kPick}, "par1 long 12\npar2 long 34\npar3 long 56\n", 1},
        PickCase{"cancelled", {"--pick-cancel"}, {kPick}, "par1 long 10\npar2 long 20\npar3 long 30\n", 1},
        PickCase{"closed unchanged", {}, {kPick}, "par1 long 10\npar2 long 20\npar3 long 30\n", 1},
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
                                    {{"SFX_TEST_DIALOG", "pick-escape"}});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_FALSE(FileExists(dir / "out.pam"));
}

}  // namespace
