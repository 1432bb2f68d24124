// Host-side failures and cancels give the result codes a host reports, the
// log shows each call, and the module's state persists between runs.
#include <gtest/gtest.h>

#include "E2eSupport.h"

using namespace fxe2e;

// Named, so the unity build keeps these helpers apart from other files'.
namespace fxhostresults_e2e {

// Runs the pass-through module under fxhost options that make the host stop or fail, and checks
// the exit code, the message, the logged calls and that no image appears. Further tests carry the
// module's data, descriptor and parameters through files, from one run to the next or from input
// file to output file, and one provokes a handle leak. ResultsPass() names the module for all of
// them, and Calls() condenses a log into the strings the failure table is written in.
std::string ResultsPass() { return ModulePath("fxtest_passthrough"); }

// Keeps the log's order and turns each call line into text such as "continue=0". A call line
// without a selector or result field makes at() throw, which gtest reports as a failure of the
// test.
std::vector<std::string> Calls(const std::vector<LogLine>& log)
{
    std::vector<std::string> calls;
    for (const LogLine& l : LogOf(log, "call"))
        calls.push_back(l.fields.at("selector") + "=" + l.fields.at("result"));
    return calls;
}

// One way to make the host stop or fail, with what must be seen afterwards. The calls are compared
// as a whole list, so an extra, absent or reordered call fails the case.
struct Failure {
    const char* name;
    std::vector<std::string> options;
    std::vector<std::string> calls;  // selector=result, in order
    // Only a part of standard error: the test searches for it, so other text may stand around it.
    const char* message;
};

void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }

class HostFailures : public ::testing::TestWithParam<Failure> {};

// The 40x20 image in 10x10 tiles gives eight tiles, enough for a run to stop midway. Aborts and
// failures alike must end with exit code 3 and leave no output file, yet the log must still hold
// the calls made up to that point.
TEST_P(HostFailures, ResultCodeLogAndNoOutput)
{
    const Failure& f = GetParam();
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(40, 20, "RGB", 255));
    std::vector<std::string> args = {"run", "--log", dir / "log.txt", "--tile", "10,10"};
    args.insert(args.end(), f.options.begin(), f.options.end());
    args.insert(args.end(), {ResultsPass(), dir / "in.pam", dir / "out.pam"});
    RunOutput run = RunFxhost(args);
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_NE(run.err.find(f.message), std::string::npos) << run.err;
    EXPECT_FALSE(FileExists(dir / "out.pam"));
    EXPECT_EQ(Calls(ReadLog(dir / "log.txt")), f.calls);
}

// Finish follows only where start was called. The two cases that fail in parameters end there,
// with no prepare, start or finish after it.
INSTANTIATE_TEST_SUITE_P(
    Fxhost, HostFailures,
    ::testing::ValuesIn(std::vector<Failure>{
        // Two of eight tiles delivered, then the host stops the loop; Finish
        // still comes so the module can clean up.
        {"abort_after_2",
         {"--abort-after", "2"},
         {"parameters=0", "prepare=0", "start=0", "continue=0", "continue=0", "finish=0"},
         "cancelled by the host's abort"},
        {"abort_after_0",
         {"--abort-after", "0"},
         {"parameters=0", "prepare=0", "start=0", "finish=0"},
         "cancelled by the host's abort"},
        // The third delivery fails: no further Continue, and Finish as after
        // an abort.
        {"fail_advance_3",
         {"--fail-advance", "3"},
         {"parameters=0", "prepare=0", "start=0", "continue=0", "continue=0", "finish=0"},
         "continue returned -108 (memFullErr)"},
        {"fail_alloc_1", {"--fail-alloc", "1"}, {"parameters=-108"}, "parameters returned -108 (memFullErr)"},
        {"too_few_handle_procs",
         {"--handle-procs", "4"},
         {"parameters=-30100"},
         "parameters returned -30100 (filterBadParameters)"},
    }),
    [](const auto& info) { return std::string(info.param.name); });

// Looks at the log lines behind the table's cases. Exit codes are left to HostFailures, and each
// run has a log of its own so that its lines can be counted alone.
TEST(FxhostResults, AbortAndFailuresAreLogged)
{
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(40, 20, "RGB", 255));
    RunFxhost({"run", "--log", dir / "abort.txt", "--tile", "10,10", "--abort-after", "2", ResultsPass(),
               dir / "in.pam", dir / "out.pam"});
    std::vector<LogLine> abort = LogOf(ReadLog(dir / "abort.txt"), "abort");
    // The host's answer to stop is logged once, after the two tiles the option allows.
    ASSERT_EQ(abort.size(), 1u);
    EXPECT_TRUE(abort[0].Has("tiles", "2"));
    EXPECT_TRUE(abort[0].Has("answer", "1"));

    RunFxhost({"run", "--log", dir / "fail.txt", "--tile", "10,10", "--fail-advance", "3", ResultsPass(),
               dir / "in.pam", dir / "out.pam"});
    std::vector<LogLine> deliveries = LogOf(ReadLog(dir / "fail.txt"), "deliver");
    // The refused delivery is logged too, so there are three lines although only two tiles
    // arrived.
    ASSERT_EQ(deliveries.size(), 3u);
    EXPECT_TRUE(deliveries[2].Has("result", "-108"));
    // Tiles run along the row first, so the third one spans x 20 to 30 and y 0 to 10.
    EXPECT_TRUE(deliveries[2].Has("out", "20,0,30,10"));

    RunFxhost({"run", "--log", dir / "alloc.txt", "--fail-alloc", "1", ResultsPass(), dir / "in.pam", dir / "out.pam"});
    std::vector<LogLine> handles = LogOf(ReadLog(dir / "alloc.txt"), "handle");
    // The first allocation fails and the run ends in parameters, so no second handle line may
    // follow.
    ASSERT_EQ(handles.size(), 1u);
    EXPECT_TRUE(handles[0].Has("result", "failed"));
}

// Data handle and descriptor go to files and come back on the next run,
// as a recorded action does.
TEST(FxhostState, DataAndDescriptorPersist)
{
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(12, 9, "GRAYSCALE", 255));
    RunOutput first = RunFxhost({"run", "--data-out", dir / "data.bin", "--descriptor-out", dir / "desc.txt",
                                 ResultsPass(), dir / "in.pam", dir / "out1.pam"},
                                {{"FXTEST_LAYOUT", "5"}});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(RecordedItems(dir / "desc.txt"), "dRes long 5100\np000 TEXT int:fxtest.runs=1\n");
    // The length 8 is needed because the bytes contain zeros: built from the literal alone, the
    // string would end after its first byte. The fifth byte equals the layout asked for, 5.
    EXPECT_EQ(ReadFile(dir / "data.bin"), std::string("\1\0\0\0\5\0\0\0", 8));

    // The second run reads and writes the same data and descriptor files, so the first run's
    // contents have to be checked before it starts. FXTEST_LAYOUT is not passed this time, and the
    // fifth data byte is expected to be 0, while the run count goes from 1 to 2 in both files.
    RunOutput second =
        RunFxhost({"run", "--replay", "--log", dir / "log.txt", "--data-in", dir / "data.bin", "--data-out",
                   dir / "data.bin", "--descriptor-in", dir / "desc.txt", "--descriptor-out", dir / "desc.txt",
                   ResultsPass(), dir / "in.pam", dir / "out2.pam"});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(RecordedItems(dir / "desc.txt"), "dRes long 5100\np000 TEXT int:fxtest.runs=2\n");
    EXPECT_EQ(ReadFile(dir / "data.bin"), std::string("\2\0\0\0\0\0\0\0", 8));
    std::vector<LogLine> log = ReadLog(dir / "log.txt");
    // With --replay the calls begin at prepare; the runs without it in the failure table begin at
    // parameters.
    EXPECT_EQ(LogOf(log, "call").front().fields.at("selector"), "prepare");
    // The module read both recorded items before it disposed the descriptor.
    std::vector<std::string> read;
    // Descriptor lines without a get field are passed over, so the list holds just the reads, in
    // order.
    for (const LogLine& l : LogOf(log, "descriptor"))
        if (l.fields.count("get"))
            read.push_back(l.fields.at("key") + " " + l.fields.at("type"));
    EXPECT_EQ(read, (std::vector<std::string>{"dRes long", "p000 TEXT"}));
    EXPECT_EQ(ReadFile(dir / "out2.pam"), ReadFile(dir / "in.pam"));
}

TEST(FxhostState, ParametersHandleRoundTrips)
{
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(6, 5, "RGB", 255));
    // Eleven bytes with a zero in third place and a 0xff after it, so handling them as a C string
    // would cut them to two.
    std::string bytes("\x01\x02\x00\xff params", 11);
    WriteFile(dir / "params.bin", bytes);
    RunOutput run = RunFxhost({"run", "--params-in", dir / "params.bin", "--params-out", dir / "params2.bin",
                               ResultsPass(), dir / "in.pam", dir / "out.pam"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(dir / "params2.bin"), bytes);
}

TEST(FxhostState, StateFilesLeaveOtherFilesBesideThemAlone)
{
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(6, 5, "RGB", 255));
    WriteFile(dir / "params.bin", "params");
    // This is the output name plus .tmp, a likely name for a temporary file. Saving by way of that
    // fixed name would overwrite or remove the file, which the last check would show.
    WriteFile(dir / "params2.bin.tmp", "the user's own file");
    RunOutput run = RunFxhost({"run", "--params-in", dir / "params.bin", "--params-out", dir / "params2.bin",
                               ResultsPass(), dir / "in.pam", dir / "out.pam"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(dir / "params2.bin"), "params");
    EXPECT_EQ(ReadFile(dir / "params2.bin.tmp"), "the user's own file");
}

// A leak is reported without failing the run: the exit code stays 0, and the handle of 16 bytes
// must appear both on standard error and as the log's single leak line.
TEST(FxhostLeaks, ForgottenHandleIsReported)
{
    TempDir dir;
    WritePam(dir / "in.pam", TestPattern(6, 5, "RGB", 255));
    RunOutput run = RunFxhost({"run", "--log", dir / "log.txt", ResultsPass(), dir / "in.pam", dir / "out.pam"},
                              {{"FXTEST_LEAK", "1"}});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.err.find("1 handle(s) not disposed: id=2 size=16"), std::string::npos) << run.err;
    std::vector<LogLine> leaks = LogOf(ReadLog(dir / "log.txt"), "leak");
    ASSERT_EQ(leaks.size(), 1u);
    EXPECT_TRUE(leaks[0].Has("size", "16"));
}

}  // namespace fxhostresults_e2e
