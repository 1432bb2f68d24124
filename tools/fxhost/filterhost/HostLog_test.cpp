// The call log replaces its file as it opens and takes the lines as they
// come, so a run ended in any way, even killed outright, leaves them where
// the user looks; a log that could not be written is reported.
#include "HostLog.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "imagefile/TempOutput.h"

namespace fxhost {
namespace {

namespace fs = std::filesystem;

class HostLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string templ = (fs::temp_directory_path() / "fxhostlog.XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir_ = templ;
        std::ofstream(Target()) << "earlier\n";
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Target() const { return (dir_ / "log.txt").string(); }
    std::string Text() const
    {
        std::ostringstream text;
        text << std::ifstream(Target()).rdbuf();
        return text.str();
    }
    size_t Entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {})); }
    // Runs `body` in a child process; answers its wait status.
    template <typename Body>
    int InChild(Body body)
    {
        const pid_t pid = fork();
        if (pid == 0)
            _exit(body());
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }
    fs::path dir_;
};

TEST_F(HostLogTest, TheFileIsReplacedAsItOpens)
{
    HostLog log;
    std::string error;
    ASSERT_TRUE(log.Open(Target(), &error)) << error;
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(log.WritingPath(), Target());
    log.Line("call selector=%s result=%d", "start", 0);
    EXPECT_EQ(Text(), "call selector=start result=0\n");
    ASSERT_TRUE(log.Close(&error)) << error;
    log.Line("dropped");
    EXPECT_EQ(Text(), "call selector=start result=0\n");
    EXPECT_EQ(Entries(), 1u);
}

// A disk that fills up (here a file size limit): the failure is reported,
// and the lines before it stay.
TEST_F(HostLogTest, AFailedWriteIsReported)
{
    const int status = InChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit small{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &small);
        HostLog log;
        std::string error;
        if (!log.Open(Target(), &error))
            return 10;
        for (int i = 0; i < 1000; ++i)
            log.Line("deliver in=%d,0,64,64", i);
        if (log.Close(&error))
            return 11;
        return error.find("the log could not be written: File too large") == 0 ? 0 : 12;
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Text().compare(0, 21, "deliver in=0,0,64,64\n"), 0);
    EXPECT_EQ(Entries(), 1u);
}

// A module that crashes, a run interrupted or one killed outright leaves
// the lines written before it in place, and no other file.
TEST_F(HostLogTest, AnEndedRunLeavesItsLinesInPlace)
{
    for (int sig : {SIGABRT, SIGTERM, SIGKILL}) {
        const int status = InChild([&] {
            RemoveTempOutputsOnSignal();
            HostLog log;
            if (!log.Open(Target(), nullptr))
                return 10;
            log.Line("call selector=continue result=%d", sig);
            raise(sig);
            return 11;
        });
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        EXPECT_EQ(Text(), "call selector=continue result=" + std::to_string(sig) + "\n");
        EXPECT_EQ(Entries(), 1u);
    }
}

}  // namespace
}  // namespace fxhost
