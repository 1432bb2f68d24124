// The `setup` program as a user starts it: a child process with its own
// command line, environment, current folder and X display.
#include "FileRegistry.h"
#include "SetupRegistry.h"
#include "TempTree.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace setup {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using fxtest::EnvChanges;
using fxtest::ProgramResult;
using fxtest::XSession;
using Env = EnvChanges;
using Result = ProgramResult;

Result RunProgram(std::vector<std::string> args, const Env& env, const TempTree&, const fs::path& folder,
                  bool errorApart = false)
{
    return fxtest::RunProgram(std::move(args), env, folder, errorApart);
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

// What a package's setup.ini lists in [files], matched against the package
// folder as the installer matches it ("Help\\*": the files in Help); each
// pattern that matches nothing is named in `unmatched`.
std::vector<std::string> ListedFiles(const fs::path& package, std::vector<std::string>* unmatched)
{
    std::ifstream in(package / "setup.ini");
    std::vector<std::string> files;
    bool inFiles = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.starts_with('['))
            inFiles = line == "[files]";
        const std::size_t equals = line.find('=');
        if (!inFiles || line.starts_with(';') || equals == std::string::npos)
            continue;
        const std::string value = line.substr(equals + 1);
        const std::size_t slash = value.rfind('\\');
        const std::string folder = slash == std::string::npos ? "" : value.substr(0, slash) + "/";
        const std::string mask = value.substr(folder.size());
        std::size_t found = 0;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(package / folder, ec)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && fnmatch(mask.c_str(), name.c_str(), 0) == 0) {
                files.push_back(folder + name);
                ++found;
            }
        }
        if (found == 0)
            unmatched->push_back(value);
    }
    std::sort(files.begin(), files.end());
    return files;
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

// The package the build makes holds every file its setup.ini lists.
TEST_F(SetupProgram, ThePackageTheBuildMakesHoldsEveryFileItsSettingsList)
{
    const fs::path package = fs::path(fxtest::ProgramPath("setup")).parent_path().parent_path() / "package";
    ASSERT_TRUE(fs::is_regular_file(package / "setup.ini")) << package;
    std::vector<std::string> unmatched;
    const std::vector<std::string> files = ListedFiles(package, &unmatched);
    EXPECT_TRUE(unmatched.empty()) << "listed in setup.ini, missing in " << package << ": " << unmatched.front();
    for (const char* name : {"fxsuite.so", "tonefx01.so", "tonefx55.so", "edgefx5.so", "Help/index.html"})
        EXPECT_NE(std::find(files.begin(), files.end(), name), files.end()) << name;
    // The agreement box wraps its text: a paragraph broken by hand as well
    // would show ragged lines.
    std::ifstream licence(package / "license.txt");
    std::string line, previous;
    while (std::getline(licence, line)) {
        EXPECT_TRUE(previous.empty() || line.empty()) << "a paragraph goes on after \"" << previous << "\"";
        previous = line;
    }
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
        // The toolkit's own line named neither the program nor a way out, and ended with 255.
        {{"--registry", tree.Folder() + "reg/registry.reg"}, noDisplay, 3, "setup: no display to open"},
        {{"--registry", tree.Folder() + "reg/registry.reg"},
         {{"DISPLAY", ":32760"}, {"WAYLAND_DISPLAY", std::nullopt}, {"HOME", home}},
         3,
         "setup: no display to open"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {fxtest::ProgramPath("setup")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result run = RunProgram(args, c.env, tree, tree.Root());
        const std::string shown = c.args.empty() ? "(none)" : c.args.front();
        EXPECT_EQ(run.exitCode, c.exitCode) << shown << ": " << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << shown << ": " << run.output;
        EXPECT_EQ(run.output.find("GTK"), std::string::npos) << shown << ": " << run.output;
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
                             "tamsell-setup/registry.reg", "BUILD/package/", "Exit status:", "  3  no display"})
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

// The program as the build leaves it, outside a package, on a display with
// a host to find: the window keeps the program's name, and Cancel closes it
// without asking about an installation there is nothing for.
TEST_F(SetupProgram, OutsideAPackageTheWindowKeepsItsNameAndCancelClosesWithoutAQuestion)
{
    if (const std::string missing = XSession::Missing(); !missing.empty())
        GTEST_SKIP() << missing << " needed to drive and see the program";
    const fs::path registry = tree.Path("registry.reg");
    {
        FileRegistry found(registry);
        found.SetString(RegRoot::CurrentUser, "Software\\Deneba\\Canvas 6\\Tools", "Tools_Dir", "C:\\Canvas6\\Plugins");
    }
    XSession session(tree.Root());
    ASSERT_FALSE(session.Display().empty()) << tree.Read("xvfb.log");
    session.Start({fxtest::ProgramPath("setup"), "--registry", registry.string()}, {}, tree.Root());
    const std::string form = session.AwaitWindow("Tamsell Plug-in Setup", true, 30s);
    ASSERT_FALSE(form.empty()) << "no window under the program's name; " << session.Report();
    // The form takes no input until the detection is over, so the press is
    // repeated until the program ends; a question in between is the fault.
    std::optional<int> exit;
    for (const auto deadline = fxtest::Clock::now() + 60s; !exit && fxtest::Clock::now() < deadline;) {
        session.Keys(form, {"alt+c"});
        exit = session.WaitForExit(2s);
        ASSERT_TRUE(session.Window("Cancel?").empty()) << "Cancel asked; " << session.Report();
    }
    EXPECT_EQ(exit, 0) << session.Report();
}

// `setup` run from a package on a display of its own, driven by X key
// presses; the registry file starts out missing, in a folder that does not
// exist yet either, unless a test writes it.
struct PackageRun : SetupProgram {
    void SetUp() override
    {
        if (const std::string missing = XSession::Missing(); !missing.empty())
            GTEST_SKIP() << missing << " needed to drive and see the program";
        tree.MakeDir("cwd");
    }
    void MakePackageAndDisplay(const fs::path& settings)
    {
        std::vector<fs::path> listed = WriteModules(tree);
        // fxsuite's help folder, as the module carries it beside itself.
        tree.Write("suite-side/Help/index.html", "help");
        listed.push_back(tree.Path("suite-side"));
        const Result made = MakePackage(tree, settings, listed, tree.Path("package"));
        ASSERT_EQ(made.exitCode, 0) << made.output;
        session.emplace(tree.Root());
        ASSERT_FALSE(session->Display().empty()) << tree.Read("xvfb.log");
    }

    void Start()
    {
        session->Start({tree.Path("package/setup").string(), "--registry", registry.string(), "--drives",
                        "C=" + tree.Path("c").string()},
                       {}, tree.Path("cwd"));
    }
    std::string AwaitWindow(const std::string& title, bool shown = true, fxtest::Clock::duration timeout = 30s)
    {
        return session->AwaitWindow(title, shown, timeout);
    }
    void Press(const std::string& window, const std::vector<std::string>& keys) { session->Keys(window, keys); }
    std::string Output() { return session->Report(); }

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
        for (const auto deadline = fxtest::Clock::now() + 60s; completed.empty() && fxtest::Clock::now() < deadline;) {
            const std::string form = AwaitWindow(caption);
            ASSERT_FALSE(form.empty()) << Output();
            Press(form, {"alt+i"});
            completed = AwaitWindow("Completed!", true, 3s);
        }
        ASSERT_FALSE(completed.empty()) << Output();
        Press(completed, {"Return"});
        EXPECT_EQ(session->WaitForExit(30s), 0) << Output();
    }

    std::optional<XSession> session;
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
    EXPECT_EQ(tree.Read("program.out").find("not an installer package"), std::string::npos) << Output();
}

// Under a window manager, a resize another client asks for leaves the
// agreement at its one size and the form at least at its opening size,
// from which it lays out; the run then goes on as ever.
TEST_F(WholeRun, UnderAWindowManagerResizesFromOutsideLeaveTheWindowsUsable)
{
    ASSERT_TRUE(session->StartWindowManager()) << tree.Read("twm.log");
    Start();
    const auto heldAfterRequest = [&](const std::string& title, int width, int height, bool exact) {
        const std::string window = AwaitWindow(title);
        if (window.empty())
            return false;
        const fxtest::WindowGeometry opened = session->Geometry(window);
        if (!session->RequestSize(window, width, height))
            return false;
        return fxtest::WaitUntil([&] {
            const fxtest::WindowGeometry now = session->Geometry(window);
            return exact ? now.width == opened.width && now.height == opened.height
                         : now.width >= opened.width && now.height >= opened.height;
        });
    };
    EXPECT_TRUE(heldAfterRequest("Agreement", 200, 150, true)) << Output();
    ASSERT_NO_FATAL_FAILURE(AcceptAgreement());
    EXPECT_TRUE(heldAfterRequest("Photo Effects Setup", 300, 200, false)) << Output();
    ASSERT_NO_FATAL_FAILURE(InstallAndExit("Photo Effects Setup"));
    EXPECT_EQ(tree.Read("c/Old/Deluxe/Plugins/Tamsell/fxsuite.so"), "module fxsuite.so");
}

// How many colours the rectangle of the picture shows.
std::size_t ColoursIn(const fxtest::ScreenPixels& picture, int x, int y, int width, int height)
{
    std::set<uint32_t> colours;
    for (int row = y; row < y + height; ++row)
        for (int col = x; col < x + width; ++col)
            colours.insert(picture.Pixel(col, row));
    return picture.Empty() ? 0 : colours.size();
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
    // on a display without a window manager; polled until painted.
    std::size_t colours = 0;
    fxtest::WaitUntil(
        [&] {
            colours = ColoursIn(session->Shot(form), 14, 14, 100, 240);
            return colours >= 16;
        },
        15s);
    EXPECT_GE(colours, 16u) << "the picture panel shows " << colours << " colours";

    ASSERT_NO_FATAL_FAILURE(InstallAndExit(caption));
    EXPECT_EQ(Listing(tree.Path("c/Programs/Tamsell")),
              (std::vector<std::string>{"Help", "edgefx1.so", "fxsuite.so", "tonefx01.so", "tonefx02.so"}));
    // Every file the package's setup.ini lists arrived, byte for byte.
    std::vector<std::string> unmatched;
    const std::vector<std::string> listed = ListedFiles(tree.Path("package"), &unmatched);
    EXPECT_TRUE(unmatched.empty()) << unmatched.front();
    EXPECT_EQ(listed.size(), 5u);
    for (const std::string& file : listed)
        EXPECT_EQ(tree.Read("c/Programs/Tamsell/" + file), tree.Read("package/" + file)) << file;
}

}  // namespace
}  // namespace setup
