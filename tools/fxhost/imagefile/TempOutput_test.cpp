// An interrupted program removes its unfinished outputs and ends by the
// signal, and one killed outright leaves none or leaves them to the next run;
// a finished one keeps what it renamed into place, with the permissions and
// links of the file it replaced.
#include "TempOutput.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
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
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir_ = templ;
    }
    void TearDown() override { fs::remove_all(dir_); }
    bool FolderEmpty() const { return fs::is_empty(dir_); }
    fs::path dir_;
};

// Named files (a file system without unnamed ones) for the life of a test.
class NamedOnly {
public:
    explicit NamedOnly(bool on) : saved_(fxcommon::gNamedReplacementsOnly) { fxcommon::gNamedReplacementsOnly = on; }
    ~NamedOnly() { fxcommon::gNamedReplacementsOnly = saved_; }

private:
    bool saved_;
};

TEST_F(TempOutputTest, SignalsRemoveThePendingFiles)
{
    for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGABRT, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGXFSZ}) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            fxcommon::gNamedReplacementsOnly = sig % 2 == 0;
            RemoveTempOutputsOnSignal();
            TempOutput image((dir_ / "out.png").string());
            TempOutput record((dir_ / "rec.txt").string());
            std::ofstream(image.Path()) << "half an image";
            if (!image.Ok(nullptr) || !record.Ok(nullptr) || !fs::exists(image.Path()))
                _exit(99);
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

// A signal the caller ignores (nohup) stays ignored: the run goes on.
TEST_F(TempOutputTest, IgnoredSignalsStayIgnored)
{
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        signal(SIGHUP, SIG_IGN);
        RemoveTempOutputsOnSignal();
        bool kept = false;
        {
            TempOutput image((dir_ / "out.png").string());
            raise(SIGHUP);
            kept = image.Ok(nullptr) && fs::exists(image.Path());
        }
        _exit(kept ? 0 : 99);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(FolderEmpty());
}

// What a replaced file keeps: its permissions, and a link stays a link to
// the file it names, which takes the new content.
TEST_F(TempOutputTest, ReplacedFilesKeepTheirModeAndLinks)
{
    auto commit = [](const std::string& target, const std::string& text) {
        TempOutput temp(target);
        std::string error;
        EXPECT_TRUE(temp.Ok(&error)) << error;
        // Writable by its owner until it is committed, whatever mode it
        // takes then: the writers open it again by name.
        struct stat st {};
        EXPECT_EQ(stat(temp.Path().c_str(), &st), 0);
        EXPECT_TRUE(st.st_mode & S_IWUSR) << std::oct << st.st_mode;
        std::ofstream(temp.Path()) << text;
        EXPECT_TRUE(temp.Commit(&error)) << error;
    };
    auto mode = [](const fs::path& p) {
        struct stat st {};
        stat(p.c_str(), &st);
        return st.st_mode & 07777;
    };
    const mode_t mask = umask(022);
    const struct {
        mode_t old, kept;
    } modes[] = {{0600, 0600}, {0640, 0640}, {0604, 0604}, {04750, 0750}, {0444, 0444}};
    for (const auto& m : modes) {
        const fs::path file = dir_ / "private.png";
        std::ofstream(file) << "old";
        chmod(file.c_str(), m.old);
        commit(file.string(), "new");
        EXPECT_EQ(mode(file), m.kept) << std::oct << m.old;
    }
    commit((dir_ / "fresh.png").string(), "new");
    EXPECT_EQ(mode(dir_ / "fresh.png"), 0644u);

    // A relative link into another folder, through a second link; and a
    // link whose file does not exist yet.
    fs::create_directory(dir_ / "real");
    std::ofstream(dir_ / "real" / "photo.png") << "old";
    chmod((dir_ / "real" / "photo.png").c_str(), 0600);
    fs::create_symlink("real/photo.png", dir_ / "hop.png");
    fs::create_symlink(dir_ / "hop.png", dir_ / "link.png");
    fs::create_symlink("real/later.png", dir_ / "dangling.png");
    commit((dir_ / "link.png").string(), "through");
    commit((dir_ / "dangling.png").string(), "made");
    umask(mask);
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.png"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "hop.png"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "dangling.png"));
    std::string text;
    std::ifstream(dir_ / "real" / "photo.png") >> text;
    EXPECT_EQ(text, "through");
    EXPECT_EQ(mode(dir_ / "real" / "photo.png"), 0600u);
    std::ifstream(dir_ / "real" / "later.png") >> text;
    EXPECT_EQ(text, "made");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "real"), fs::directory_iterator()), 2);

    // A loop of links is refused.
    fs::create_symlink("loop2", dir_ / "loop1");
    fs::create_symlink("loop1", dir_ / "loop2");
    std::string error;
    EXPECT_FALSE(TempOutput((dir_ / "loop1").string()).Ok(&error));
    EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
}

TEST_F(TempOutputTest, CommittedFilesStayAndOthersGo)
{
    for (bool named : {false, true}) {
        NamedOnly only(named);
        const std::string target = (dir_ / "out.pam").string();
        {
            TempOutput temp(target);
            ASSERT_TRUE(temp.Ok(nullptr));
            std::ofstream(temp.Path()) << "kept";
            TempOutput dropped(target);
            std::ofstream(dropped.Path()) << "dropped";
            std::string error;
            ASSERT_TRUE(temp.Commit(&error)) << error;
            EXPECT_TRUE(temp.Path().empty());
        }
        std::string text;
        std::ifstream(target) >> text;
        EXPECT_EQ(text, "kept");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << named;
        fs::remove(target);
    }
    std::string error;
    TempOutput nowhere((dir_ / "missing" / "out.pam").string());
    EXPECT_FALSE(nowhere.Ok(&error));
    EXPECT_NE(error.find("cannot create a temporary file"), std::string::npos) << error;
}

// A run killed outright (SIGKILL, out of memory) mid-write: where the file
// system has unnamed files it leaves nothing; elsewhere the next run to the
// same target removes what it left, and never a live run's file, nor a
// file of the user's that only looks like one.
TEST_F(TempOutputTest, AKilledRunLeavesNothingForLong)
{
    const fs::path target = dir_ / "out.tif";
    const fs::path lookalikes[] = {dir_ / "out.tif.partial-abc12", dir_ / "out.tif.backup",
                                   dir_ / "other.tif.partial-abcdef"};
    for (const fs::path& p : lookalikes)
        std::ofstream(p) << "the user's";
    const size_t before = std::distance(fs::directory_iterator(dir_), fs::directory_iterator());
    for (bool named : {false, true}) {
        SCOPED_TRACE(named ? "named" : "unnamed");
        NamedOnly only(named);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            TempOutput image(target.string());
            std::ofstream(image.Path()) << std::string(100000, 'x');
            const char byte = image.Ok(nullptr) ? 1 : 0;
            if (write(ready[1], &byte, 1) != 1)
                _exit(99);
            pause();
            _exit(98);
        }
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        ASSERT_EQ(byte, 1);
        const size_t writing = std::distance(fs::directory_iterator(dir_), fs::directory_iterator());
        EXPECT_EQ(writing, before + (named ? 1 : 0));
        {
            // Another run to the same target meanwhile leaves the live file.
            TempOutput other(target.string());
            ASSERT_TRUE(other.Ok(nullptr));
            EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), writing + (named ? 1 : 0));
        }
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), writing);
        {
            TempOutput next(target.string());
            std::ofstream(next.Path()) << "next";
            std::string error;
            ASSERT_TRUE(next.Commit(&error)) << error;
        }
        std::string text;
        std::ifstream(target) >> text;
        EXPECT_EQ(text, "next");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), before + 1);
        for (const fs::path& p : lookalikes)
            EXPECT_TRUE(fs::exists(p)) << p;
        fs::remove(target);
    }
}

}  // namespace
}  // namespace fxhost
