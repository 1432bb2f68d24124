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
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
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
    // Standard error goes to `errorOutput` when given, else with the output.
    Child(std::vector<std::string> args, const Env& env, const fs::path& folder, const fs::path& output,
          int keepFd = -1, const fs::path& errorOutput = {})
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
        const int err = errorOutput.empty()
                            ? ::fcntl(out, F_DUPFD_CLOEXEC, 0)
                            : ::open(errorOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (out < 0 || err < 0 || in < 0) {
            for (int fd : {out, err, in})
                if (fd >= 0)
                    ::close(fd);
            throw std::runtime_error("cannot open the child's files");
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            // A test killed on a timeout takes its X server and program with it.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::dup2(in, 0);
            ::dup2(out, 1);
            ::dup2(err, 2);
            if (keepFd >= 0)
                ::fcntl(keepFd, F_SETFD, 0);
            if (::chdir(folder.c_str()) != 0)
                ::_exit(126);
            ::execvpe(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(out);
        ::close(err);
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
    std::string output;           // standard output, and error unless kept apart
    std::string error;
};

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Result RunProgram(std::vector<std::string> args, const Env& env, const TempTree& tree, const fs::path& folder,
                  bool errorApart = false)
{
    const fs::path output = tree.Path("run.out");
    const fs::path error = errorApart ? tree.Path("run.err") : fs::path();
    Result result;
    {
        Child child(std::move(args), env, folder, output, -1, error);
        result.exitCode = child.Wait(60s);
    }
    result.output = ReadAll(output);
    if (errorApart)
        result.error = ReadAll(error);
    return result;
}

bool HaveProgram(const char* name)
{
    TempTree tree;
    return RunProgram({"sh", "-c", std::string("command -v ") + name}, {}, tree, tree.Root()).exitCode == 0;
}

// Assembles a package folder the way the `setup_package` target does, from
// the program, the settings, the package's agreement and picture, and the
// listed files and folders.
Result MakePackage(const TempTree& tree, const fs::path& settings, const std::vector<fs::path>& more,
                   const fs::path& out)
{
    std::string list = fxtest::ProgramPath("setup") + "\n" + settings.string() + "\n" +
                       fxtest::SourcePath("setup/forms/package/license.txt") + "\n" +
                       fxtest::RuntimePath("SETUP_PACKAGE_PICTURE") + "\n";
    for (const fs::path& entry : more)
        list += entry.string() + "\n";
    const fs::path listFile = tree.Write("package-files.txt", list);
    return RunProgram({fxtest::RuntimePath("CMAKE_COMMAND"), "-DLIST=" + listFile.string(), "-DOUT=" + out.string(),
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

// Plug-in modules as the build leaves them: the shipped ones, which the
// package lists, and test modules beside them, which must stay out of it.
std::vector<fs::path> WriteModules(const TempTree& tree)
{
    std::vector<fs::path> shipped;
    for (const char* name : {"fxsuite.so", "tonefx01.so", "tonefx02.so", "edgefx1.so"})
        shipped.push_back(tree.Write(std::string("modules/") + name, std::string("module ") + name));
    for (const char* name : {"fxsuite_test_module.so", "sfxtest_passthrough.so"})
        tree.Write(std::string("modules/") + name, std::string("module ") + name);
    return shipped;
}

struct SetupProgram : ::testing::Test {
    TempTree tree;
};

TEST_F(SetupProgram, PackageHoldsTheProgramItsSettingsAgreementPictureAndTheListedModules)
{
    std::vector<fs::path> listed = WriteModules(tree);
    // A module's own folder of help files lands beside it.
    tree.Write("suite-side/Help/index.html", "help");
    listed.push_back(tree.Path("suite-side"));
    tree.Write("package/stale.so", "left from an earlier build");
    const Result made =
        MakePackage(tree, fxtest::SourcePath("setup/forms/package/setup.ini"), listed, tree.Path("package"));
    ASSERT_EQ(made.exitCode, 0) << made.output;
    EXPECT_EQ(Listing(tree.Path("package")),
              (std::vector<std::string>{"Help", "edgefx1.so", "fxsuite.so", "license.txt", "setup", "setup.bmp",
                                        "setup.ini", "tonefx01.so", "tonefx02.so"}));
    EXPECT_EQ(tree.Read("package/tonefx02.so"), "module tonefx02.so");
    EXPECT_EQ(tree.Read("package/Help/index.html"), "help");
    EXPECT_NE(fs::status(tree.Path("package/setup")).permissions() & fs::perms::owner_exec, fs::perms::none);

    // A listed file that is missing fails the build rather than a user's run.
    const Result broken = MakePackage(tree, tree.Path("nowhere/setup.ini"), {}, tree.Path("package"));
    EXPECT_NE(broken.exitCode, 0);
    EXPECT_NE(broken.output.find("nowhere/setup.ini is missing"), std::string::npos) << broken.output;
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

// Help needs no display, is no error, and goes to standard output.
TEST_F(SetupProgram, HelpExplainsThePackageTheRegistryFileAndTheDriveMapOnStandardOutput)
{
    const Result run =
        RunProgram({fxtest::ProgramPath("setup"), "--help"}, {{"DISPLAY", std::nullopt}}, tree, tree.Root(), true);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.error, "");
    for (const char* said : {"Usage: setup [--registry FILE] [--drives MAP]", "setup.ini", "license.txt",
                             "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion]\n",
                             "\"ProgramFilesPath\"=\"C:\\\\Program Files\"\n", "--drives \"C=/srv/c\"",
                             "tamsell-setup/registry.reg", "BUILD/package/"})
        EXPECT_NE(run.output.find(said), std::string::npos) << said << "\n" << run.output;
    // The example is a registry file that setup reads.
    const std::size_t from = run.output.find("  ; where");
    const std::size_t to = run.output.find("\n", run.output.find("ProgramFilesPath", from));
    std::string example;
    std::istringstream lines(run.output.substr(from, to - from));
    for (std::string line; std::getline(lines, line);)
        example += line.substr(2) + "\n";
    MemoryRegistry parsed;
    std::string error;
    ASSERT_TRUE(FileRegistry::Parse(example, parsed, error)) << error << "\n" << example;
    EXPECT_EQ(SetupRegistry(parsed).ReadRegistryText(
                  RegRoot::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesPath"),
              "C:\\Program Files");
}

// The program as the build leaves it in its bin folder, outside a package.
TEST_F(SetupProgram, OutsideAPackageAndWithoutADisplayItSaysBothAndFailsAfterCreatingTheRegistryFolder)
{
    const fs::path registry = tree.Path("home/.config/tamsell-setup/registry.reg");
    const Result run =
        RunProgram({fxtest::ProgramPath("setup"), "--registry", registry.string()},
                   {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}}, tree, tree.Root(), true);
    ASSERT_TRUE(run.exitCode);
    EXPECT_NE(*run.exitCode, 0) << run.error;
    const std::string bin = fs::path(fxtest::ProgramPath("setup")).parent_path().string() + "/";
    EXPECT_EQ(run.error.rfind("setup: this is not an installer package: setup looked for setup.ini in " + bin, 0), 0u)
        << run.error;
    EXPECT_NE(run.error.find("BUILD/package/setup"), std::string::npos) << run.error;
    EXPECT_NE(run.error.find("DISPLAY"), std::string::npos) << run.error;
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

// `setup` run from a package on a display of its own, driven by X key
// presses; the registry file starts out missing, in a folder that does not
// exist yet either, unless a test writes it.
struct PackageRun : SetupProgram {
    void SetUp() override
    {
        if (!HaveProgram("xdotool") || !HaveProgram("Xvfb") || !HaveProgram("import"))
            GTEST_SKIP() << "xdotool, Xvfb and ImageMagick's import are needed to drive and see the program";
        tree.MakeDir("cwd");
    }
    void MakePackageAndDisplay(const fs::path& settings)
    {
        const Result made = MakePackage(tree, settings, WriteModules(tree), tree.Path("package"));
        ASSERT_EQ(made.exitCode, 0) << made.output;
        display.emplace(tree);
        ASSERT_FALSE(display->Name().empty()) << tree.Read("xvfb.log");
    }

    void Start()
    {
        // On a loaded machine the toolkit now and then fails its first
        // connection to a fresh server; that start is tried again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            program.emplace(std::vector<std::string>{tree.Path("package/setup").string(), "--registry",
                                                     registry.string(), "--drives", "C=" + tree.Path("c").string()},
                            Env{{"DISPLAY", display->Name()}, {"WAYLAND_DISPLAY", std::nullopt}, {"NO_AT_BRIDGE", "1"}},
                            tree.Path("cwd"), tree.Path("setup.out"));
            const auto deadline = Clock::now() + 30s;
            while (Clock::now() < deadline && !program->Ended() &&
                   Xdotool({"search", "--onlyvisible", "--name", "."}).empty())
                std::this_thread::sleep_for(50ms);
            if (!program->Ended() || tree.Read("setup.out").find("Unable to initialize GTK") == std::string::npos)
                return;
        }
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

    // Accepts the agreement; Cancel has the focus and Next stays off until
    // the agreement is accepted.
    void AcceptAgreement()
    {
        const std::string agreement = AwaitWindow("Agreement");
        ASSERT_FALSE(agreement.empty()) << Output();
        // Keys may come before the window has set its own focus; pressing
        // again is harmless, as Up keeps the first choice and alt+n needs no
        // focus.
        bool accepted = false;
        for (int attempt = 0; attempt < 4 && !accepted; ++attempt) {
            Press(agreement, {"shift+Tab", "Up", "alt+n"});
            accepted = !AwaitWindow("Agreement", false, 8s).empty();
        }
        ASSERT_TRUE(accepted) << Output();
    }
    // Presses Install on the form with this caption, then Yes to end the
    // program. The form takes no input until the scan and detection are
    // over, so the press is repeated until the installation answers.
    void InstallAndExit(const std::string& caption)
    {
        std::string completed;
        for (const auto deadline = Clock::now() + 60s; completed.empty() && Clock::now() < deadline;) {
            const std::string form = AwaitWindow(caption);
            ASSERT_FALSE(form.empty()) << Output();
            Press(form, {"alt+i"});
            completed = AwaitWindow("Completed!", true, 3s);
        }
        ASSERT_FALSE(completed.empty()) << Output();
        Press(completed, {"Return"});
        EXPECT_EQ(program->Wait(30s), 0) << Output();
    }

    std::optional<PrivateDisplay> display;
    std::optional<Child> program;
    fs::path registry = tree.Path("home/.config/tamsell-setup/registry.reg");
};

// The host is found by the drive scan at start-up.
struct WholeRun : PackageRun {
    void SetUp() override
    {
        PackageRun::SetUp();
        if (IsSkipped())
            return;
        tree.Write("settings/setup.ini",
                   "[messages]\nagreement=license.txt\n"
                   "[presentation]\ncaption=Photo Effects Setup\n"
                   "[options]\nsubdir=Tamsell\nautoscan=1\n"
                   "[files]\nsuite=fxsuite.so\ntone=tonefx*.so\nedge=edgefx*.so\n");
        // The agreement is looked for in the current folder first.
        tree.Write("cwd/license.txt", "Use these effects well.\r\n");
        tree.Write("c/Old/Deluxe/pd.ini", "[PhotoDeluxe 1.0]\nPLUGINDIRECTORY=C:\\Old\\Deluxe\\Plugins\n");
        tree.MakeDir("c/Old/Deluxe/Plugins");
        MakePackageAndDisplay(tree.Path("settings/setup.ini"));
    }
};

TEST_F(WholeRun, AcceptsTheAgreementInstallsIntoTheFoundHostAndExits)
{
    ASSERT_FALSE(fs::exists(registry.parent_path()));
    Start();
    ASSERT_NO_FATAL_FAILURE(AcceptAgreement());
    ASSERT_NO_FATAL_FAILURE(InstallAndExit("Photo Effects Setup"));

    for (const char* name : {"fxsuite.so", "tonefx01.so", "tonefx02.so", "edgefx1.so"})
        EXPECT_EQ(tree.Read(std::string("c/Old/Deluxe/Plugins/Tamsell/") + name), std::string("module ") + name);
    EXPECT_EQ(Listing(tree.Path("c/Old/Deluxe/Plugins/Tamsell")).size(), 4u);
    // The folder found stays parked for the next run.
    FileRegistry written(registry);
    EXPECT_EQ(written.LoadError(), "");
    EXPECT_EQ(SetupRegistry(written).ReadRegistryText(RegRoot::CurrentUser, kTempKey, "PDL"),
              "C:\\Old\\Deluxe\\Plugins");
    EXPECT_EQ(tree.Read("setup.out").find("not an installer package"), std::string::npos) << Output();
}

// Colours of an RGB picture in ImageMagick's binary PPM form; empty when the
// file is not one.
std::set<uint32_t> PpmColours(const std::string& data)
{
    std::istringstream in(data);
    std::string magic;
    int width = 0, height = 0, max = 0;
    in >> magic >> width >> height >> max;
    in.get();
    std::set<uint32_t> colours;
    if (magic != "P6" || width <= 0 || height <= 0 || max != 255)
        return colours;
    const std::size_t start = static_cast<std::size_t>(in.tellg());
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (data.size() < start + 3 * count)
        return colours;
    for (std::size_t i = 0; i < count; ++i) {
        const auto* p = reinterpret_cast<const unsigned char*>(data.data() + start + 3 * i);
        colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
    }
    return colours;
}

// The package's own settings, agreement and picture on a machine where no
// image editor is found: the registry file gives only the program-files
// folder, which "Also install in..." then starts from and installs into.
TEST_F(PackageRun, ShowsThePackagePictureAndInstallsIntoTheProgramFilesFolderOfTheRegistry)
{
    tree.MakeDir("c/Programs");
    tree.Write("home/.config/tamsell-setup/registry.reg",
               "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion]\n"
               "\"ProgramFilesPath\"=\"C:\\\\Programs\"\n");
    MakePackageAndDisplay(fxtest::SourcePath("setup/forms/package/setup.ini"));
    Start();
    ASSERT_NO_FATAL_FAILURE(AcceptAgreement());
    const std::string caption = "Tamsell Plug-in Setup";
    const std::string form = AwaitWindow(caption);
    ASSERT_FALSE(form.empty()) << Output();

    // The inside of the picture panel, 8 pixels in from the window's corner
    // on a display without a window manager.
    std::map<std::string, int> geometry;
    std::istringstream shell(Xdotool({"getwindowgeometry", "--shell", form}));
    for (std::string line; std::getline(shell, line);)
        if (const std::size_t eq = line.find('='); eq != std::string::npos)
            geometry[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
    const std::string crop = "100x240+" + std::to_string(geometry["X"] + 14) + "+" + std::to_string(geometry["Y"] + 14);
    const fs::path shot = tree.Path("picture.ppm");
    std::size_t colours = 0;
    Result screen;
    // Polled until painted.
    for (const auto deadline = Clock::now() + 15s; colours < 16 && Clock::now() < deadline;) {
        screen =
            RunProgram({"import", "-window", "root", "-crop", crop, "+repage", "-depth", "8", "ppm:" + shot.string()},
                       {{"DISPLAY", display->Name()}}, tree, tree.Root());
        colours = PpmColours(ReadAll(shot)).size();
    }
    EXPECT_GE(colours, 16u) << "the picture panel at " << crop << " shows " << colours << " colours; " << screen.output;

    ASSERT_NO_FATAL_FAILURE(InstallAndExit(caption));
    EXPECT_EQ(Listing(tree.Path("c/Programs/Tamsell")),
              (std::vector<std::string>{"edgefx1.so", "fxsuite.so", "tonefx01.so", "tonefx02.so"}));
    EXPECT_EQ(tree.Read("c/Programs/Tamsell/fxsuite.so"), "module fxsuite.so");
}

}  // namespace
}  // namespace setup
