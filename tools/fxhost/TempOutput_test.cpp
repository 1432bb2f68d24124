// An interrupted program removes its unfinished outputs and ends by the
// signal; a finished one keeps what it renamed into place.
#include "TempOutput.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fxhost {
namespace {

namespace fs = std::filesystem;

class TempOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string templ = (fs::temp_directory_path() / "fxhosttmp.XXXXXX").string();
        // mkdtemp fills in the random suffix in place, so templ holds the real name afterwards.
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir_ = templ;
    }
    void TearDown() override { fs::remove_all(dir_); }
    bool FolderEmpty() const { return fs::is_empty(dir_); }
    fs::path dir_;
};

TEST_F(TempOutputTest, SignalsRemoveThePendingFiles)
{
    for (int sig : {SIGINT, SIGTERM}) {
        // The signal has to end a process, so a child takes it and the test program lives on to
        // look at the folder.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            RemoveTempOutputsOnSignal();
            TempOutput image((dir_ / "out.png").string());
            TempOutput record((dir_ / "rec.txt").string());
            std::ofstream(image.Path()) << "half an image";
            // Statuses 99 and 98 tell a failed setup from a signal that did not end the child.
            if (!image.Ok(nullptr) || !record.Ok(nullptr) || !fs::exists(image.Path()))
                _exit(99);
            // Both objects are still alive here and their destructors never run, so only the
            // handler can empty the folder.
            raise(sig);
            _exit(98);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << sig << " status " << status;
        EXPECT_EQ(WTERMSIG(status), sig);  // a shell reports 128 + the signal: 130, 143
        EXPECT_TRUE(FolderEmpty()) << sig;
    }
}

TEST_F(TempOutputTest, KeptFilesStayAndOthersGo)
{
    const std::string target = (dir_ / "out.pam").string();
    {
        TempOutput temp(target);
        ASSERT_TRUE(temp.Ok(nullptr));
        ASSERT_EQ(std::rename(temp.Path().c_str(), target.c_str()), 0);
        temp.Keep();
        // Never kept, so its file goes at the end of this block.
        TempOutput dropped(target);
    }
    EXPECT_TRUE(fs::exists(target));
    // One entry means the renamed file stayed and the dropped one left nothing.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
    std::string error;
    // The folder "missing" does not exist, which makes mkstemp fail.
    TempOutput nowhere((dir_ / "missing" / "out.pam").string());
    EXPECT_FALSE(nowhere.Ok(&error));
    EXPECT_NE(error.find("cannot create a temporary file"), std::string::npos) << error;
}

}  // namespace
}  // namespace fxhost
