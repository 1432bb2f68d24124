// What a run leaves alone: a replay that changes no setting leaves the
// user's settings file byte for byte, whatever form it is in, and a run
// that ends before its image is whole leaves the earlier recording and
// image as they were, and nothing of its own beside them but its log, even
// when it is killed outright.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "E2eSupport.h"

using namespace fxe2e;

// Named, so the unity build keeps these helpers apart from other files'.
namespace leftasitwas_e2e {

// The same settings as each form a user's editor may leave them in.
struct SettingsForm {
    const char* name;
    std::string bytes;
};

std::string Utf16(const std::u16string& text)
{
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text)
        bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    return bytes;
}

std::vector<SettingsForm> SettingsForms()
{
    return {
        {"CRLF line ends", "language=fr\r\nShowErrorCreateLayer=1\r\nZoom=1\r\n"},
        {"UTF-16", Utf16(u"language=fr\nShowErrorCreateLayer=1\nZoom=1\n")},
        {"no final newline", "language=fr\nShowErrorCreateLayer=1\nZoom=1"},
    };
}

// A replay reads the store and changes nothing in it, so the file stays as
// it was, whatever its form; a run that changes a key (the test module's
// warning answered "don't show again") still saves it, with the other keys.
TEST(FxhostLeftAsItWas, SettingsFileIsWrittenOnlyWhenAKeyChanges)
{
    TempDir dir;
    const fs::path folder = dir.Path() / "config/Zel Software/Tintora 3.0 Omnia";
    fs::create_directories(folder);
    const std::string settings = (folder / "Settings.conf").string();
    WriteFile(dir / "sepia.txt",
              "dRes long 5104\n"
              "p000 TEXT str:SelectedFilter=qvr3::Colorize\n"
              "p001 TEXT int:qvr3::Colorize.slider1val=85\n");
    WritePam(dir / "in.pam", SmoothGradient(12, 8));
    const std::vector<std::pair<std::string, std::string>> env{
        {"HOME", dir / "home"}, {"XDG_CONFIG_HOME", dir / "config"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
    const auto replay = [&](const std::string& module, const std::string& descriptor,
                            std::vector<std::pair<std::string, std::string>> more = {}) {
        more.insert(more.end(), env.begin(), env.end());
        return RunFxhost({"run", "--replay", "--descriptor-in", descriptor, module, dir / "in.pam", dir / "out.pam"},
                         more);
    };

    for (const SettingsForm& form : SettingsForms()) {
        SCOPED_TRACE(form.name);
        WriteFile(settings, form.bytes);
        const RunOutput run = replay(ModulePath("fxsuite"), dir / "sepia.txt");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(ReadFile(settings), form.bytes);
        EXPECT_EQ(ListFolder(folder), std::vector<std::string>{"Settings.conf"});
    }

    // dRes 3 asks for a new layer, which this host has not: the test module
    // warns, and 5113 is its box answered with the check box ticked.
    WriteFile(settings, SettingsForms()[0].bytes);
    WriteFile(dir / "layer.txt", "dRes long 3\np000 TEXT str:SelectedFilter=qvr3::TestPassThrough\n");
    const RunOutput changed =
        replay(ModulePath("fxsuite_test_module"), dir / "layer.txt", {{"FXSUITE_TEST_MESSAGE", "5113"}});
    ASSERT_EQ(changed.exitCode, 0) << changed.err;
    // In the store's own form now: a line each, LF.
    EXPECT_EQ(ReadFile(settings), "language=fr\nShowErrorCreateLayer=0\nZoom=1\n");
}

// The recording goes in place only after the image: a run stopped while it
// writes its image (here by a file size limit the image passes, and the
// recording and log do not) leaves the earlier recording and image as they
// were, and nothing of its own beside them; the log is put in place, as it
// is at any end.
TEST(FxhostLeftAsItWas, RecordingIsPlacedOnlyBesideAWholeImage)
{
    struct Case {
        const char* name;
        ChildFileLimit limit;
        int exitCode;
        const char* told;  // on standard error
    };
    const std::vector<Case> cases{
        {"killed by the limit", ChildFileLimit{4096, false}, 128 + SIGXFSZ, ""},
        {"write refused by the limit", ChildFileLimit{4096, true}, 1, "nothing recorded, the run did not complete"},
    };
    const std::string earlierRecording = "par1 long 7\npar2 long 8\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WritePam(dir / "in.pam", TestPattern(64, 64, "RGB", 255, 3));
        WritePam(dir / "out.pam", TestPattern(8, 8, "RGB", 255, 4));
        const std::string earlierImage = ReadFile(dir / "out.pam");
        WriteFile(dir / "rec.txt", earlierRecording);
        WriteFile(dir / "keys.txt", "par1 long 120\npar2 long 80\n");
        const std::vector<std::string> before = ListFolder(dir.Path());

        const RunOutput run = RunFxhostProgram(
            {"run", "--replay", "--descriptor-in", dir / "keys.txt", "--descriptor-out", dir / "rec.txt", "--log",
             dir / "log.txt", ModulePath("tonefx29"), dir / "in.pam", dir / "out.pam"},
            {}, c.limit);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.told), std::string::npos) << run.err;
        EXPECT_NE(ReadFile(dir / "log.txt").find("call "), std::string::npos);
        std::vector<std::string> after = before;
        after.push_back("log.txt");
        std::sort(after.begin(), after.end());
        EXPECT_EQ(ListFolder(dir.Path()), after);
        EXPECT_EQ(ReadFile(dir / "rec.txt"), earlierRecording);
        EXPECT_EQ(ReadFile(dir / "out.pam"), earlierImage);
    }
}

// Whether the process holds a file of `folder` open that is not empty and
// is neither its input nor its log: an image or a recording being written.
bool WritesAFileIn(pid_t pid, const fs::path& folder)
{
    const auto same = [](const struct stat& a, const fs::path& b) {
        struct stat other {};
        return ::stat(b.c_str(), &other) == 0 && other.st_dev == a.st_dev && other.st_ino == a.st_ino;
    };
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        const std::string to = fs::read_symlink(fd.path(), ec).string();
        if (ec || to.compare(0, folder.string().size() + 1, folder.string() + "/") != 0)
            continue;
        // The log shows as the file it was opened as, unnamed, after it
        // was put in place; a descriptor closed meanwhile is passed over.
        struct stat held {};
        if (::stat(fd.path().c_str(), &held) != 0 || held.st_size == 0 ||
            to.compare(folder.string().size() + 1, 7, "log.txt") == 0)
            continue;
        if (!same(held, folder / "in.pam") && !same(held, folder / "log.txt"))
            return true;
    }
    return false;
}

// A run killed outright (out of memory, `timeout -s KILL` in a batch) while
// its image or recording is being written leaves the earlier ones as they
// were and nothing of its own beside them but its log, which holds the
// calls up to the kill; the next run writes them whole.
TEST(FxhostLeftAsItWas, AKilledRunLeavesOnlyItsLog)
{
    TempDir dir;
    const PamImage input = TestPattern(1024, 1024, "RGB", 255, 3);
    WritePam(dir / "in.pam", input);
    WritePam(dir / "out.pam", TestPattern(8, 8, "RGB", 255, 4));
    const std::string earlierImage = ReadFile(dir / "out.pam");
    const std::string earlierRecording = "par1 long 7\n";
    WriteFile(dir / "rec.txt", earlierRecording);
    std::vector<std::string> after = ListFolder(dir.Path());
    after.push_back("log.txt");
    std::sort(after.begin(), after.end());
    const std::vector<std::string> args{"run",          "--descriptor-out", dir / "rec.txt",
                                        "--log",        dir / "log.txt",    ModulePath("fxtest_passthrough"),
                                        dir / "in.pam", dir / "out.pam"};

    FxhostCommand command(args, {});
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, command.Program().c_str(), &actions, nullptr, command.Argv(), command.Envp()), 0);
    posix_spawn_file_actions_destroy(&actions);

    // Killed as soon as it writes its image or recording.
    int status = 0;
    bool caught = false;
    while (!(caught = WritesAFileIn(pid, dir.Path())) && waitpid(pid, &status, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (caught) {
        kill(pid, SIGKILL);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
    }
    ASSERT_TRUE(caught) << "the run ended before it wrote its image (status " << status << ")";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_EQ(ListFolder(dir.Path()), after);
    EXPECT_EQ(ReadFile(dir / "out.pam"), earlierImage);
    EXPECT_EQ(ReadFile(dir / "rec.txt"), earlierRecording);
    EXPECT_NE(ReadFile(dir / "log.txt").find("call selector=finish"), std::string::npos);

    const RunOutput run = RunFxhostProgram(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ListFolder(dir.Path()), after);
    EXPECT_EQ(ReadPam(dir / "out.pam").samples, input.samples);
    EXPECT_NE(ReadFile(dir / "rec.txt"), earlierRecording);
}

}  // namespace leftasitwas_e2e
