// The `setup` program as a user starts it: a child process with its own
// command line, environment, current folder and X display.
#include "FileRegistry.h"
#include "SetupRegistry.h"
#include "TempTree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace setup {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
// Changes to the test's environment for a child: a value, or nothing to unset.
using Env = std::vector<std::pair<std::string, std::optional<std::string>>>;

std::vector<std::string> ChildEnvironment(const Env& changes)
{
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (std::none_of(changes.begin(), changes.end(), [&](const auto& c) { return c.first == name; }))
            out.push_back(entry);
    }
    for (const auto& [name, value] : changes)
        if (value)
            out.push_back(name + "=" + *value);
    return out;
}

// A child process whose standard output and error go to a file; killed if
// still running when the test ends.
class Child {
public:
    Child(std::vector<std::string> args, const Env& env, const fs::path& folder, const fs::path& output,
          int keepFd = -1)
    {
        std::vector<std::string> environment = ChildEnvironment(env);
        std::vector<char*> argv, envp;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (out < 0 || in < 0) {
            if (out >= 0)
                ::close(out);
            if (in >= 0)
                ::close(in);
            throw std::runtime_error("cannot open the child's files");
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            // A test killed on a timeout takes its X server and program with it.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::dup2(in, 0);
            ::dup2(out, 1);
            ::dup2(out, 2);
            if (keepFd >= 0)
                ::fcntl(keepFd, F_SETFD, 0);
            if (::chdir(folder.c_str()) != 0)
                ::_exit(126);
            ::execvpe(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(out);
        ::close(in);
        if (pid_ < 0)
            throw std::runtime_error("fork failed");
    }
    ~Child()
    {
        if (!exitCode_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The exit code once the process has ended (128 + signal when killed).
    std::optional<int> Ended()
    {
        if (exitCode_)
            return exitCode_;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_)
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return exitCode_;
    }
    std::optional<int> Wait(Clock::duration timeout)
    {
        const auto deadline = Clock::now() + timeout;
        while (!Ended() && Clock::now() < deadline)
            std::this_thread::sleep_for(20ms);
        return exitCode_;
    }
    void Stop()
    {
        if (!Ended())
            ::kill(pid_, SIGTERM);
        Wait(10s);
    }

private:
    pid_t pid_ = -1;
    std::optional<int> exitCode_;
};

struct Result {
    std::optional<int> exitCode;  // nothing when it did not end in time
    std::string output;
};

Result RunProgram(std::vector<std::string> args, const Env& env, const TempTree& tree, const fs::path& folder)
{
    const fs::path output = tree.Path("run.out");
    Result result;
    {
        Child child(std::move(args), env, folder, output);
        result.exitCode = child.Wait(60s);
    }
    std::ifstream in(output, std::ios::binary);
    result.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return result;
}

bool HaveProgram(const char* name)
{
    TempTree tree;
    return RunProgram({"sh", "-c", std::string("command -v ") + name}, {}, tree, tree.Root()).exitCode == 0;
}

// Assembles a package folder the way the `setup_package` target does.
Result MakePackage(const TempTree& tree, const fs::path& settings, const fs::path& modules, const fs::path& out)
{
    return RunProgram({fxtest::RuntimePath("CMAKE_COMMAND"), "-DPROGRAM=" + fxtest::ProgramPath("setup"),
                       "-DSETTINGS=" + settings.string(), "-DMODULES=" + modules.string(), "-DOUT=" + out.string(),
                       "-P", fxtest::SourcePath("setup/forms/package/MakePackage.cmake")},
                      {}, tree, tree.Root());
}

std::vector<std::string> Listing(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Plug-in modules as the build leaves them: the package's own and the
// test modules beside them, which must stay out of the package.
void WriteModules(const TempTree& tree)
{
    for (const char* name :
         {"fxsuite.so", "tonefx01.so", "tonefx02.so", "edgefx1.so", "fxsuite_test_module.so", "sfxtest_passthrough.so"})
        tree.Write(std::string("modules/") + name, std::string("module ") + name);
}

struct SetupProgram : ::testing::Test {
    TempTree tree;
};

TEST_F(SetupProgram, PackageHoldsTheProgramItsSettingsAndThePluginModules)
{
    WriteModules(tree);
    const Result made = MakePackage(tree, fxtest::SourcePath("setup/forms/package/setup.ini"), tree.Path("modules"),
                                    tree.Path("package"));
    ASSERT_EQ(made.exitCode, 0) << made.output;
    EXPECT_EQ(Listing(tree.Path("package")), (std::vector<std::string>{"edgefx1.so", "fxsuite.so", "setup", "setup.ini",
                                                                       "tonefx01.so", "tonefx02.so"}));
    EXPECT_EQ(tree.Read("package/tonefx02.so"), "module tonefx02.so");
    EXPECT_NE(fs::status(tree.Path("package/setup")).permissions() & fs::perms::owner_exec, fs::perms::none);
}

// What main() does before any window: the options, and the X display.
TEST_F(SetupProgram, StartUpErrorsAreReportedWithAnExitCode)
{
    const std::string home = tree.Folder() + "home";
    const Env noDisplay = {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"HOME", home}};
    const Env nowhere = {{"DISPLAY", std::nullopt},
                         {"WAYLAND_DISPLAY", std::nullopt},
                         {"HOME", std::nullopt},
                         {"XDG_CONFIG_HOME", std::nullopt},
                         {"SETUP_REGISTRY", std::nullopt}};
    struct Case {
        std::vector<std::string> args;
        Env env;
        int exitCode;
        std::string said;
    };
    const Case cases[] = {
        {{"--colour"}, noDisplay, 2, "setup: unknown option --colour\nUsage: setup"},
        {{"--drives", "C"}, noDisplay, 2, "setup: bad drive map \"C\""},
        {{"--drives", "C=/srv/c", "--registry"}, noDisplay, 2, "setup: option --registry needs a value"},
        {{}, nowhere, 2, "setup: no registry file"},
        // Help needs no display and is no error.
        {{"--help"}, noDisplay, 0, "Usage: setup [--registry FILE] [--drives MAP]"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {fxtest::ProgramPath("setup")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result run = RunProgram(args, c.env, tree, tree.Root());
        const std::string shown = c.args.empty() ? "(none)" : c.args.front();
        EXPECT_EQ(run.exitCode, c.exitCode) << shown << ": " << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << shown << ": " << run.output;
    }
    EXPECT_FALSE(tree.Exists("home"));
}

TEST_F(SetupProgram, WithoutADisplayItSaysSoAndFailsAfterCreatingTheRegistryFolder)
{
    const fs::path registry = tree.Path("home/.config/tamsell-setup/registry.reg");
    const Result run = RunProgram({fxtest::ProgramPath("setup"), "--registry", registry.string()},
                                  {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}}, tree, tree.Root());
    ASSERT_TRUE(run.exitCode);
    EXPECT_NE(*run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("DISPLAY"), std::string::npos) << run.output;
    EXPECT_TRUE(fs::is_directory(registry.parent_path()));
    EXPECT_FALSE(fs::exists(registry));
}

// An X server of the test's own: keys go to whichever window has the focus,
// and GUI tests running at the same time on a shared display would take it.
class PrivateDisplay {
public:
    explicit PrivateDisplay(const TempTree& tree)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        server_.emplace(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                                 "1280x1024x24", "-nolisten", "tcp"},
                        Env{}, tree.Root(), tree.Path("xvfb.log"), fds[1]);
        ::close(fds[1]);
        // The server writes its display number, then a newline in a write of
        // its own, once it accepts clients; closing early would end it.
        std::string text;
        pollfd ready = {fds[0], POLLIN, 0};
        const auto deadline = Clock::now() + 20s;
        while (!text.ends_with('\n') && Clock::now() < deadline) {
            if (::poll(&ready, 1, 100) <= 0)
                continue;
            char part[16];
            const ssize_t n = ::read(fds[0], part, sizeof part);
            if (n <= 0)
                break;
            text.append(part, static_cast<std::size_t>(n));
        }
        if (text.ends_with('\n'))
            name_ = ":" + text.substr(0, text.size() - 1);
        ::close(fds[0]);
    }
    ~PrivateDisplay()
    {
        if (server_)
            server_->Stop();
    }
    // "" when the server did not start.
    const std::string& Name() const { return name_; }

private:
    std::optional<Child> server_;
    std::string name_;
};

// A whole installation by `setup` from its package, driven by X key presses:
// the host is found by the drive scan at start-up, so the registry file
// starts out missing, in a folder that does not exist yet either.
struct WholeRun : SetupProgram {
    void SetUp() override
    {
        if (!HaveProgram("xdotool") || !HaveProgram("Xvfb"))
            GTEST_SKIP() << "xdotool and Xvfb are needed to drive the program";
        WriteModules(tree);
        tree.Write("settings/setup.ini",
                   "[messages]\nagreement=license.txt\n"
                   "[presentation]\ncaption=Photo Effects Setup\n"
                   "[options]\nsubdir=Tamsell\nautoscan=1\n"
                   "[files]\nsuite=fxsuite.so\ntone=tonefx*.so\nedge=edgefx*.so\n");
        // The agreement is looked for in the current folder first.
        tree.Write("cwd/license.txt", "Use these effects well.\r\n");
        tree.Write("c/Old/Deluxe/pd.ini", "[PhotoDeluxe 1.0]\nPLUGINDIRECTORY=C:\\Old\\Deluxe\\Plugins\n");
        tree.MakeDir("c/Old/Deluxe/Plugins");
        const Result made =
            MakePackage(tree, tree.Path("settings/setup.ini"), tree.Path("modules"), tree.Path("package"));
        ASSERT_EQ(made.exitCode, 0) << made.output;
        display.emplace(tree);
        ASSERT_FALSE(display->Name().empty()) << tree.Read("xvfb.log");
    }

    void Start()
    {
        program.emplace(std::vector<std::string>{tree.Path("package/setup").string(), "--registry", registry.string(),
                                                 "--drives", "C=" + tree.Path("c").string()},
                        Env{{"DISPLAY", display->Name()}, {"WAYLAND_DISPLAY", std::nullopt}, {"NO_AT_BRIDGE", "1"}},
                        tree.Path("cwd"), tree.Path("setup.out"));
    }
    std::string Xdotool(std::vector<std::string> args)
    {
        args.insert(args.begin(), "xdotool");
        const Result run = RunProgram(args, {{"DISPLAY", display->Name()}}, tree, tree.Root());
        return run.exitCode == 0 ? run.output : std::string();
    }
    // The shown window with this title, "" when there is none.
    std::string Window(const std::string& title)
    {
        const std::string found = Xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"});
        return found.substr(0, found.find('\n'));
    }
    // Waits for the window, or for it to go when `shown` is false; gives up
    // early when the program ends.
    std::string AwaitWindow(const std::string& title, bool shown = true, Clock::duration timeout = 30s)
    {
        const auto deadline = Clock::now() + timeout;
        while (Clock::now() < deadline && !program->Ended()) {
            std::string id = Window(title);
            if (id.empty() != shown)
                return shown ? id : "gone";
            std::this_thread::sleep_for(50ms);
        }
        return {};
    }
    void Press(const std::string& window, std::vector<std::string> keys)
    {
        std::vector<std::string> args = {"windowfocus", "--sync", window, "key", "--delay", "50"};
        args.insert(args.end(), keys.begin(), keys.end());
        Xdotool(args);
    }
    // For failure messages: what the program said and the windows it shows.
    std::string Output()
    {
        return tree.Read("setup.out") + "windows shown:\n" +
               Xdotool({"search", "--onlyvisible", "--name", ".", "getwindowname", "%@"});
    }

    std::optional<PrivateDisplay> display;
    std::optional<Child> program;
    fs::path registry = tree.Path("home/.config/tamsell-setup/registry.reg");
};

TEST_F(WholeRun, AcceptsTheAgreementInstallsIntoTheFoundHostAndExits)
{
    ASSERT_FALSE(fs::exists(registry.parent_path()));
    Start();
    // Cancel has the focus and Next stays off until the agreement is accepted.
    const std::string agreement = AwaitWindow("Agreement");
    ASSERT_FALSE(agreement.empty()) << Output();
    // Keys may come before the window has set its own focus; pressing again
    // is harmless, as Up keeps the first choice and alt+n needs no focus.
    bool accepted = false;
    for (int attempt = 0; attempt < 4 && !accepted; ++attempt) {
        Press(agreement, {"shift+Tab", "Up", "alt+n"});
        accepted = !AwaitWindow("Agreement", false, 8s).empty();
    }
    ASSERT_TRUE(accepted) << Output();

    // The form takes no input until the scan and detection are over, so the
    // press is repeated until the installation answers.
    std::string completed;
    for (const auto deadline = Clock::now() + 60s; completed.empty() && Clock::now() < deadline;) {
        const std::string form = AwaitWindow("Photo Effects Setup");
        ASSERT_FALSE(form.empty()) << Output();
        Press(form, {"alt+i"});
        completed = AwaitWindow("Completed!", true, 3s);
    }
    ASSERT_FALSE(completed.empty()) << Output();
    // Yes, end the program.
    Press(completed, {"Return"});
    EXPECT_EQ(program->Wait(30s), 0) << Output();

    for (const char* name : {"fxsuite.so", "tonefx01.so", "tonefx02.so", "edgefx1.so"})
        EXPECT_EQ(tree.Read(std::string("c/Old/Deluxe/Plugins/Tamsell/") + name), std::string("module ") + name);
    EXPECT_EQ(Listing(tree.Path("c/Old/Deluxe/Plugins/Tamsell")).size(), 4u);
    // The folder found stays parked for the next run.
    FileRegistry written(registry);
    EXPECT_EQ(written.LoadError(), "");
    EXPECT_EQ(SetupRegistry(written).ReadRegistryText(RegRoot::CurrentUser, kTempKey, "PDL"),
              "C:\\Old\\Deluxe\\Plugins");
}

}  // namespace
}  // namespace setup
