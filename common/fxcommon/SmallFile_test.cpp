// Replacing a small file: the replacement keeps the replaced file's mode,
// goes through a link only to a regular file of the user's, and leaves no
// file of its own beside the target, on a file system with unnamed files
// or without.
#include "SmallFile.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fxcommon {
namespace {

namespace fs = std::filesystem;

// Runs ReplaceSmallFile on real files in a fresh temporary folder, once with
// gNamedReplacementsOnly false and once with it true. SetUp makes the folder and sets the flag and
// the umask; TearDown puts both back and deletes the folder. The tests check the result, the
// reason, the text and mode on disk, and the set of names under the folder, where a leftover
// partial file shows as an extra name.
class SmallFileReplace : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so the template has to be a writable
        // string.
        std::string templ = (fs::temp_directory_path() / "fxsmallfile.XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir_ = templ;
        // The flag and the umask outlive the fixture, so their old values are kept for TearDown;
        // otherwise later tests would inherit them.
        named_ = gNamedReplacementsOnly;
        gNamedReplacementsOnly = GetParam();
        // Fixes the mode a new file is expected to get whatever the shell's umask: 0666 without
        // 022 is 0644.
        mask_ = umask(022);
    }
    void TearDown() override
    {
        umask(mask_);
        gNamedReplacementsOnly = named_;
        fs::remove_all(dir_);
    }
    static std::string Text(const fs::path& p)
    {
        std::ostringstream text;
        text << std::ifstream(p).rdbuf();
        return text.str();
    }
    static mode_t Mode(const fs::path& p)
    {
        struct stat st {};
        // Follows links; if it fails, the zeroed st gives mode 0.
        stat(p.c_str(), &st);
        // Keeps the set-user-ID, set-group-ID and sticky bits, so a 04000 wrongly carried over
        // would not compare equal to 0750.
        return st.st_mode & 07777;
    }
    // Every entry under the folder, links not followed.
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        std::vector<fs::path> todo{dir_};
        while (!todo.empty()) {
            const fs::path folder = todo.back();
            todo.pop_back();
            for (const auto& e : fs::directory_iterator(folder)) {
                names.insert(e.path().lexically_relative(dir_).string());
                // Asks about the entry itself, so a link to a folder is listed but not entered and
                // the walk cannot leave dir_ or go round in a loop.
                if (fs::is_directory(fs::symlink_status(e.path())))
                    todo.push_back(e.path());
            }
        }
        return names;
    }
    fs::path dir_;
    bool named_ = false;
    mode_t mask_ = 022;
};

TEST_P(SmallFileReplace, ModesAreKeptAndLinksFollowedToTheUsersFilesOnly)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;  // given the folder
        // -1 gives no mode: an existing file's permission bits are then expected to stay.
        int mode;                                   // given to ReplaceSmallFile
        SmallFileReplaced result;
        const char* written;  // the file that takes the text, if any
        mode_t writtenMode;
        const char* reason;  // part of the reason, when refused
    };
    const auto file = [](const fs::path& p, mode_t mode) {
        std::ofstream(p) << "old";
        // Set after the write because the umask would trim a mode given at creation; the temporary
        // stream is already closed here.
        chmod(p.c_str(), mode);
    };
    const Case cases[] = {
        {"a new file", [](const fs::path&) {}, -1, SmallFileReplaced::kYes, "f", 0644, ""},
        {"a private file", [&](const fs::path& d) { file(d / "f", 0600); }, -1, SmallFileReplaced::kYes, "f", 0600, ""},
        {"a set-user-ID file", [&](const fs::path& d) { file(d / "f", 04750); }, -1, SmallFileReplaced::kYes, "f", 0750,
         ""},
        {"a mode given", [&](const fs::path& d) { file(d / "f", 0644); }, 0600, SmallFileReplaced::kYes, "f", 0600, ""},
        {"a chain of links to a private file",
         [&](const fs::path& d) {
             fs::create_directory(d / "dotfiles");
             file(d / "dotfiles" / "real", 0600);
             fs::create_symlink("dotfiles/real", d / "hop");
             // Two hops, one absolute and one relative: f leads to hop, hop to dotfiles/real. The
             // text must arrive in the real file, which would still read "old" if f itself had
             // been replaced.
             fs::create_symlink(d / "hop", d / "f");
         },
         -1, SmallFileReplaced::kYes, "dotfiles/real", 0600, ""},
        {"a dangling link", [](const fs::path& d) { fs::create_symlink("dotfiles/real", d / "f"); }, -1,
         SmallFileReplaced::kLinkRefused, nullptr, 0, "which does not exist"},
        {"a link to a folder",
         [](const fs::path& d) {
             fs::create_directory(d / "dotfiles");
             fs::create_symlink("dotfiles", d / "f");
         },
         -1, SmallFileReplaced::kLinkRefused, nullptr, 0, "which is not a regular file"},
        {"a loop of links",
         [](const fs::path& d) {
             fs::create_symlink("g", d / "f");
             fs::create_symlink("f", d / "g");
         },
         -1, SmallFileReplaced::kLinkRefused, nullptr, 0, "symbolic links"},
        {"a folder", [](const fs::path& d) { fs::create_directory(d / "f"); }, -1, SmallFileReplaced::kNotAFile,
         nullptr, 0, "Is a directory"},
        {"a missing folder", [](const fs::path& d) { fs::remove_all(d); }, -1, SmallFileReplaced::kCannotCreate,
         nullptr, 0, "No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path d = dir_ / "case";
        fs::create_directory(d);
        c.make(d);
        // Taken after make, so that only what ReplaceSmallFile adds or removes counts as a
        // difference.
        const std::set<std::string> before = Names();
        std::string reason;
        EXPECT_EQ(ReplaceSmallFile((d / "f").string(), "new", &reason, c.mode), c.result) << reason;
        std::set<std::string> after = before;
        if (c.written) {
            // Changes the set only for the new file; in the other written rows the name is already
            // there.
            after.insert((fs::path("case") / c.written).string());
            EXPECT_EQ(Text(d / c.written), "new");
            EXPECT_EQ(Mode(d / c.written), c.writtenMode);
        } else {
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        }
        // A refused row must leave the names as they were; for the missing folder that means it is
        // not created either.
        EXPECT_EQ(Names(), after);
        // Rows share the path "case", so each has to clear it for the next; a folder already gone
        // is no error.
        fs::remove_all(d);
    }
}

// Root can give a file away: a link to it is not written through.
TEST_P(SmallFileReplace, ALinkToAnotherUsersFileSavesNothing)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can make a file of another user";
    std::ofstream(dir_ / "theirs") << "theirs";
    ASSERT_EQ(chown((dir_ / "theirs").c_str(), 65534, 65534), 0);
    fs::create_symlink("theirs", dir_ / "f");
    std::string reason;
    EXPECT_EQ(ReplaceSmallFile((dir_ / "f").string(), "new", &reason), SmallFileReplaced::kLinkRefused);
    EXPECT_NE(reason.find("a file of another user"), std::string::npos) << reason;
    // The other user's file must keep its text, and below, the link must remain with nothing
    // beside it.
    EXPECT_EQ(Text(dir_ / "theirs"), "theirs");
    EXPECT_EQ(Names(), (std::set<std::string>{"f", "theirs"}));
}

// What a writer killed outright left beside the target goes with the next
// write to it; a live writer's file, and the user's files that merely look
// alike, stay.
TEST_P(SmallFileReplace, AbandonedPartialFilesGoWithTheNextWrite)
{
    const fs::path target = dir_ / "Settings.conf";
    // Of these four only this one may go: the next has five characters after "partial-" instead of
    // six, the third belongs to another target, and the last is locked.
    std::ofstream(dir_ / "Settings.conf.partial-abc123") << "abandoned";
    std::ofstream(dir_ / "Settings.conf.partial-abc12") << "the user's";
    std::ofstream(dir_ / "Other.conf.partial-abc123") << "another target's";
    std::ofstream(dir_ / "Settings.conf.partial-live00") << "live";
    const int live = open((dir_ / "Settings.conf.partial-live00").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(live, 0);
    // A flock belongs to the open file description, so a separate open of the same file conflicts
    // with it even within this process; that lets the test play the live writer.
    ASSERT_EQ(flock(live, LOCK_EX), 0);
    std::string reason;
    EXPECT_EQ(ReplaceSmallFile(target.string(), "new", &reason), SmallFileReplaced::kYes) << reason;
    // Closing drops the lock, so it must wait until the replacement has returned.
    close(live);
    EXPECT_EQ(Names(), (std::set<std::string>{"Settings.conf", "Settings.conf.partial-abc12",
                                              "Other.conf.partial-abc123", "Settings.conf.partial-live00"}));
    EXPECT_EQ(Text(target), "new");
}

// The suffix shows which mode failed: false runs as "Unnamed", true as "Named".
INSTANTIATE_TEST_SUITE_P(Files, SmallFileReplace, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Named" : "Unnamed"; });

}  // namespace
}  // namespace fxcommon
