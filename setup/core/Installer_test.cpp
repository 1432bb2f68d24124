/*
 * Drives the installer through a complete SetupCore, working on a temporary directory tree with a
 * test registry and a user interface that records its calls as text. The Install fixture prepares
 * a small package and a custom folder, and a test adds hosts, setup.ini and planted obstacles
 * before it clicks. Hosts must be in the registry before detection, and detection must come before
 * the click. Results are then read in two places: the recorded calls, whose texts and order are
 * compared literally, and the files found in the tree.
 */
#include "Installer.h"

#include "SetupCore.h"
#include "SetupFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace setup {
namespace {

namespace fs = std::filesystem;
using Calls = std::vector<std::string>;

constexpr RegRoot kInstallLM = RegRoot::LocalMachine;
constexpr RegRoot kInstallCU = RegRoot::CurrentUser;

// A file system whose copies of one file fail with a code the system has no
// text for; everything else is the real one.
class UnknownErrorFiles : public LinuxFileSystem {
public:
    using LinuxFileSystem::LinuxFileSystem;
    CopyResult CopyFile(std::string_view from, std::string_view to) override
    {
        // The empty text sends the installer to its unknown-error message, which prints the code
        // instead. 0xFFFFFFFF must appear there as 4294967295, not as -1.
        if (from.ends_with("odd.8bf"))
            return CopyResult{false, 0xFFFFFFFFu, ""};
        return LinuxFileSystem::CopyFile(from, to);
    }
};

// The package holds three files that match *.8bf, plus two entries that must stay behind under
// that mask: notes.txt has another ending, and folder.8bf matches but is a directory. The folder
// "c/" in the tree stands for drive C:. The core is built before this constructor's body runs, so
// the package and setup.ini appear after it and are read later, at the installation.
struct Install : SetupFixture {
    Install()
    {
        tree.Write("prog/plugins/a.8bf", "A");
        tree.Write("prog/plugins/b.8bf", "B");
        tree.Write("prog/plugins/c.8bf", "C");
        tree.Write("prog/plugins/notes.txt", "N");
        tree.MakeDir("prog/plugins/folder.8bf");
        tree.Write("prog/readme.txt", "R");
        // The custom folder exists from the start, so ticking it does not bring up the question
        // about a missing folder.
        tree.MakeDir("c/Custom");
        ui.customFolder = "C:\\Custom";
    }
    // PhotoShop CS with its additional path (rows 121 and 122).
    void AddPhotoshopCs()
    {
        // One value has a trailing separator and the other has none, so both forms pass through
        // the building of the destination.
        registry.SetString(kInstallLM, "Software\\Adobe\\Photoshop\\8.0\\PluginPath", "", "C:\\PS CS\\Plug-Ins");
        registry.SetString(kInstallLM, "Software\\Adobe\\Photoshop\\8.0", "PluginPath", "D:\\More\\");
        tree.MakeDir("c/PS CS/Plug-Ins");
        tree.MakeDir("d/More");
    }
    // Detection comes first because the click relies on the detected rows and their ticks. The
    // calls are cleared after it, so the recording starts with the click itself. Tests that change
    // something between detection and click take these steps one by one instead.
    InstallOutcome Run(std::string_view subDir = "Tamsell")
    {
        core.detector.DetectHosts();
        core.installer.SetSubDir(std::string(subDir));
        ui.calls.clear();
        return core.installer.InstallClick();
    }
    // Yes/No questions are recorded as "Ask|" and are therefore not among these.
    Calls Messages() const { return ui.CallsStartingWith("Message|"); }

    SetupCore core{registry, files, keyboard, ui, ProgramFolder()};
};

// Compares the whole recording, so an added, dropped or moved call fails here. Two hosts and the
// custom folder make three destinations, with labels 1 to 3 and positions 0 to 2.
TEST(Installer, CopiesThePayloadIntoEveryTickedDestinationWithProgress)
{
    Install t;
    t.AddPhotoshopCs();
    t.WriteSetupIni("[files]\nplug-ins=plugins\\*.8bf\nreadme=readme.txt\n");
    t.ui.customTicked = true;
    EXPECT_EQ(t.Run(), InstallOutcome::Completed);
    Calls expected = {"ResetCancel", "SetAppMax|2", "ShowProgress"};
    const std::pair<const char*, int> destinations[] = {
        {"PhotoShop CS by Adobe (1/3)", 0},
        {"PhotoShop CS by Adobe, additional path (2/3)", 1},
        {"C:\\Custom\\ (3/3)", 2},
    };
    for (const auto& [label, position] : destinations) {
        expected.push_back("SetApp|" + std::string(label) + "|" + std::to_string(position));
        expected.push_back("RepaintProgress");
        // Follows the host's label because InstallToHost sets it, once it has built the payload:
        // three plug-ins and the readme make 4.
        expected.push_back("SetFileMax|4");
        for (const char* file :
             {"plugins\\a.8bf (1/4)|0", "plugins\\b.8bf (2/4)|1", "plugins\\c.8bf (3/4)|2", "readme.txt (4/4)|3"}) {
            expected.push_back(std::string("SetFile|") + file);
            expected.push_back("RepaintProgress");
        }
    }
    expected.push_back("HideProgress");
    expected.push_back("ShowStatus|Installed into 3 folder(s).");
    // The recorded "no" is the answer given, which is why the outcome is Completed and not
    // CompletedExit.
    expected.push_back(
        "Ask|Completed!|The installation has completed.\nDo you want to exit the installation program?|information|no");
    EXPECT_EQ(t.ui.calls, expected);
    for (const char* folder : {"c/PS CS/Plug-Ins/Tamsell/", "d/More/Tamsell/", "c/Custom/Tamsell/"}) {
        const std::string base = folder;
        EXPECT_EQ(t.tree.Read(base + "plugins/a.8bf"), "A") << folder;
        EXPECT_EQ(t.tree.Read(base + "plugins/c.8bf"), "C") << folder;
        EXPECT_EQ(t.tree.Read(base + "readme.txt"), "R") << folder;
        EXPECT_FALSE(t.tree.Exists(base + "plugins/notes.txt")) << folder;
        EXPECT_FALSE(t.tree.Exists(base + "plugins/folder.8bf")) << folder;
    }
}

TEST(Installer, LabelsCountTickedRowsNotRowNumbers)
{
    Install t;
    // Neither of these two folders is made in the tree beforehand, so the installation has to make
    // them itself.
    t.registry.SetString(kInstallCU, "Software\\Adobe\\ImageReady 2.0\\Preferences", "PluginFolder", "C:\\IR");
    t.registry.SetString(kInstallLM, "Software\\Adobe\\Photoshop\\7.0", "PluginPath", "C:\\PS7");
    t.WriteSetupIni("[files]\na=readme.txt\n");
    EXPECT_EQ(t.Run(""), InstallOutcome::Completed);
    // The two rows lie apart in the table, yet they are labelled 1/2 and 2/2.
    EXPECT_EQ(t.ui.CallsStartingWith("SetApp"), (Calls{"SetAppMax|1", "SetApp|ImageReady 2 by Adobe (1/2)|0",
                                                       "SetApp|PhotoShop 7 by Adobe, additional path (2/2)|1"}));
    // An empty sub-folder gives a doubled separator, which names the same folder.
    EXPECT_EQ(t.tree.Read("c/IR/readme.txt"), "R");
    EXPECT_EQ(t.tree.Read("c/PS7/readme.txt"), "R");
}

TEST(Installer, RowsWithoutSubfolderAndUntickedHosts)
{
    Install t;
    // Image Explorer Pro 4 (row 31) takes no sub-folder; its value has no
    // trailing separator, and the files go into that folder, not beside it.
    t.setupRegistry.StoreTempPath("IEP4", "C:\\IEP\\Plugins");
    t.AddPhotoshopCs();
    t.WriteSetupIni("[files]\na=readme.txt\n");
    // The ticks can be changed only after detection, so Run, which detects and clicks in one go,
    // does not fit here.
    t.core.detector.DetectHosts();
    t.ui.Tick("PhotoShop CS by Adobe", false);
    t.ui.Tick("PhotoShop CS by Adobe, additional path", false);
    t.core.installer.SetSubDir("Tamsell");
    EXPECT_EQ(t.core.installer.InstallClick(), InstallOutcome::Completed);
    // Without the added separator the target would have been "C:\IEP\Pluginsreadme.txt".
    EXPECT_EQ(t.tree.Read("c/IEP/Plugins/readme.txt"), "R");
    EXPECT_FALSE(t.tree.Exists("c/PS CS/Plug-Ins/Tamsell"));
    EXPECT_FALSE(t.tree.Exists("d/More/Tamsell"));
}

TEST(Installer, FailuresAreReportedFileByFileAndCopyingGoesOn)
{
    Install t;
    // A second core is built around the failing file system but shares the fixture's registry and
    // user interface. No detection is run, and the custom folder is the one destination.
    UnknownErrorFiles files(SetupFixture::MakeDrives(t.tree), t.tree.Path("cwd"));
    SetupCore core(t.registry, files, t.keyboard, t.ui, t.ProgramFolder());
    t.tree.Link("prog/plugins/gone.8bf", t.tree.Path("prog/nothing"));  // listed, but cannot be read
    t.tree.Write("prog/plugins/odd.8bf", "O");
    t.tree.Write("c/Custom/Tamsell/plugins/b.8bf", "old");
    // The target already exists and is read-only, so overwriting it is denied.
    fs::permissions(t.tree.Path("c/Custom/Tamsell/plugins/b.8bf"), fs::perms::owner_read);
    t.WriteSetupIni("[files]\na=plugins\\*.8bf\n");
    t.ui.customTicked = true;
    core.installer.SetSubDir("Tamsell");
    EXPECT_EQ(core.installer.InstallClick(), InstallOutcome::Failed);
    // The single boxes name the path within the package, while the closing box names the full
    // target. Both follow the copying order: b, gone, odd, with a and c copied in between.
    EXPECT_EQ(t.ui.CallsStartingWith("Message|"),
              (Calls{"Message|Error!|The file plugins\\b.8bf could not be copied.\nError: Permission denied|error",
                     "Message|Error!|The file plugins\\gone.8bf could not be copied.\nError: No such file or "
                     "directory|error",
                     "Message|Error!|The file plugins\\odd.8bf could not be copied.\nError unknown: 4294967295|error",
                     "Message|Error!|The installation did not complete. These folders and files could not be "
                     "installed:\nC:\\Custom\\Tamsell\\plugins\\b.8bf\nC:\\Custom\\Tamsell\\plugins\\gone.8bf\n"
                     "C:\\Custom\\Tamsell\\plugins\\odd.8bf|error"}));
    EXPECT_EQ(t.tree.Read("c/Custom/Tamsell/plugins/a.8bf"), "A");
    // The failed copy must leave the earlier content as it was.
    EXPECT_EQ(t.tree.Read("c/Custom/Tamsell/plugins/b.8bf"), "old");
    EXPECT_EQ(t.tree.Read("c/Custom/Tamsell/plugins/c.8bf"), "C");
}

TEST(Installer, FoldersThatCannotBeCreatedAreReported)
{
    Install t;
    t.WriteSetupIni("[files]\na=plugins\\a.8bf\nb=readme.txt\n");
    t.ui.customTicked = true;
    // Two missing levels: the destination's own folder cannot be made in one
    // step, but each file's folder is made with all its parents.
    EXPECT_EQ(t.Run("Level1\\Level2"), InstallOutcome::Completed);
    // The box for the single step is shown, yet the outcome is Completed, because the folder
    // exists when the failures are drawn up at the end.
    EXPECT_EQ(t.Messages(),
              (Calls{"Message|Error!|Subdirectory C:\\Custom\\Level1\\Level2 could not be created.|error"}));
    EXPECT_EQ(t.tree.Read("c/Custom/Level1/Level2/plugins/a.8bf"), "A");
    EXPECT_EQ(t.tree.Read("c/Custom/Level1/Level2/readme.txt"), "R");

    // A file standing where a folder must go.
    Install u;
    u.WriteSetupIni("[files]\na=plugins\\a.8bf\n");
    // A plain file of that name does not count as an existing folder, so making the folder, making
    // its sub-folder and copying the file fail in turn. That gives three boxes and then the
    // closing one.
    u.tree.Write("c/Custom/Tamsell", "not a folder");
    u.ui.customTicked = true;
    EXPECT_EQ(u.Run(), InstallOutcome::Failed);
    EXPECT_EQ(u.Messages(),
              (Calls{"Message|Error!|Subdirectory C:\\Custom\\Tamsell could not be created.|error",
                     "Message|Error!|Subdirectory C:\\Custom\\Tamsell\\plugins could not be created.|error",
                     "Message|Error!|The file plugins\\a.8bf could not be copied.\nError: Not a directory|error",
                     "Message|Error!|The installation did not complete. These folders and files could not be "
                     "installed:\nC:\\Custom\\Tamsell\nC:\\Custom\\Tamsell\\plugins\n"
                     "C:\\Custom\\Tamsell\\plugins\\a.8bf|error"}));
}

TEST(Installer, CancelStopsAtOnceAndTheNextInstallationRunsInFull)
{
    Install t;
    t.AddPhotoshopCs();
    t.WriteSetupIni("[files]\na=plugins\\*.8bf\n");
    t.ui.customTicked = true;
    // Poll 1 comes before the first host, poll 2 before its second file.
    t.ui.cancelScript = [](int poll) { return poll == 2; };
    EXPECT_EQ(t.Run(), InstallOutcome::Cancelled);
    // The file copied before the Cancel is kept. The later destinations do not even have their
    // sub-folder, since a folder is made when its turn comes.
    EXPECT_TRUE(t.tree.Exists("c/PS CS/Plug-Ins/Tamsell/plugins/a.8bf"));
    EXPECT_FALSE(t.tree.Exists("c/PS CS/Plug-Ins/Tamsell/plugins/b.8bf"));
    EXPECT_FALSE(t.tree.Exists("d/More/Tamsell"));
    EXPECT_FALSE(t.tree.Exists("c/Custom/Tamsell"));
    EXPECT_EQ(t.ui.calls.back(), "ShowStatus|Installation cancelled.");
    EXPECT_TRUE(t.ui.CallsStartingWith("Ask|").empty());

    t.ui.cancelScript = nullptr;
    t.ui.calls.clear();
    // The click is repeated without a new detection: the detected rows and the ticks survive a
    // cancelled run.
    EXPECT_EQ(t.core.installer.InstallClick(), InstallOutcome::Completed);
    EXPECT_EQ(t.ui.calls.front(), "ResetCancel");
    for (const char* folder : {"c/PS CS/Plug-Ins/Tamsell/", "d/More/Tamsell/", "c/Custom/Tamsell/"})
        EXPECT_EQ(t.tree.Read(std::string(folder) + "plugins/c.8bf"), "C") << folder;
}

// An installation that left a folder or a file out says it failed, in its
// result, its closing box and the status line, and never that it completed.
TEST(Installer, AFailedInstallationIsReportedAsFailed)
{
    // Each case plants its obstacle before the package is installed. The expected failures are in
    // the order InstallToHost gives them, folders before files.
    struct Case {
        const char* what;
        std::function<void(TempTree&)> plant;
        InstallStatus status;
        Calls failures;
    };
    const Case cases[] = {
        {"everything copied", [](TempTree& tree) { tree.Write("prog/item.txt", "I"); }, InstallStatus::Installed, {}},
        {"a folder that cannot be created",
         [](TempTree& tree) {
             tree.Write("prog/item.txt", "I");
             tree.Write("c/Custom/Tamsell", "a file in the way");
         },
         InstallStatus::Failed,
         {"C:\\Custom\\Tamsell", "C:\\Custom\\Tamsell\\item.txt"}},
        {"a file that cannot be copied",
         [](TempTree& tree) { tree.Link("prog/item.txt", tree.Path("prog/nothing")); },
         InstallStatus::Failed,
         {"C:\\Custom\\Tamsell\\item.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Install t;
        c.plant(t.tree);
        t.WriteSetupIni("[files]\na=item.txt\n");
        t.ui.customTicked = true;
        t.core.installer.SetSubDir("Tamsell");
        // The single destination is tried first and the whole installation then runs over the same
        // tree, so the second attempt must come to the same failures as the first.
        const InstallResult result = t.core.installer.InstallToHost(std::nullopt);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.failures, c.failures);

        const InstallOutcome outcome = t.Run();
        const Calls asked = t.ui.CallsStartingWith("Ask|");
        if (c.status == InstallStatus::Installed) {
            EXPECT_EQ(outcome, InstallOutcome::Completed);
            // The one question is whether to exit after completion. A failed run must not ask it,
            // as checked below.
            EXPECT_EQ(asked.size(), 1u);
            continue;
        }
        EXPECT_EQ(outcome, InstallOutcome::Failed);
        // The streamed text is evaluated only when the expectation fails, so asked[0] is not read
        // from an empty list.
        EXPECT_TRUE(asked.empty()) << asked[0];
        std::string listed;
        for (const std::string& failure : c.failures)
            listed += "\n" + failure;
        // Stops the test here if there are too few calls, because end()[-2] below needs two of
        // them.
        ASSERT_GE(t.ui.calls.size(), 2u);
        EXPECT_EQ(t.ui.calls.end()[-2],
                  "Message|Error!|The installation did not complete. These folders and files "
                  "could not be installed:" +
                      listed + "|error");
        EXPECT_EQ(t.ui.calls.back(), "ShowStatus|Installation failed: 1 of 1 folder(s) incomplete.");
    }
}

// Only so many failures are named in the closing box; the rest are counted.
TEST(Installer, TheClosingBoxNamesTenFailuresAndCountsTheRest)
{
    Install t;
    std::string ini = "[files]\n";
    // Makes twelve entries, from ..\x0 to ..\x11, that each climb out of the program's folder.
    // They are refused one by one, and the payload stays empty.
    for (int i = 0; i < 12; ++i)
        ini += "k" + std::to_string(i) + "=..\\x" + std::to_string(i) + "\n";
    t.WriteSetupIni(ini);
    t.ui.customTicked = true;
    EXPECT_EQ(t.Run(), InstallOutcome::Failed);
    const Calls boxes = t.Messages();
    // Twelve boxes for the single refusals and the closing one. With a second destination the
    // refusals would be shown again.
    ASSERT_EQ(boxes.size(), 13u);
    // The tenth name is x9, and 12 - 10 leaves 2 to count.
    EXPECT_TRUE(boxes.back().ends_with("\n..\\x9\nand 2 more|error")) << boxes.back();
}

TEST(Installer, CancelBeforeTheCustomFolderSkipsIt)
{
    Install t;
    t.AddPhotoshopCs();
    t.WriteSetupIni("[files]\na=readme.txt\n");
    t.ui.customTicked = true;
    // One file per destination: polls 1 and 2 come before the hosts, 3 before the custom folder.
    t.ui.cancelScript = [](int poll) { return poll == 3; };
    // Both hosts are finished by then and keep their files, but the run still ends as Cancelled,
    // with no closing question.
    EXPECT_EQ(t.Run(), InstallOutcome::Cancelled);
    EXPECT_TRUE(t.tree.Exists("d/More/Tamsell/readme.txt"));
    EXPECT_FALSE(t.tree.Exists("c/Custom/Tamsell"));
}

TEST(Installer, HostileMasksAreRefusedAndNothingLeavesTheTargets)
{
    Install t;
    // These files really exist where the masks point, so an entry let through would find something
    // to copy and the test would show it.
    t.tree.Write("secret.txt", "S");
    t.tree.Write("c/Windows/sys.dll", "W");
    // Each entry leaves the folder in its own way: by a parent step, a drive, a leading backslash,
    // parent steps behind a valid folder, and forward slashes. The last entry is good and must
    // still be installed.
    t.WriteSetupIni(
        "[files]\n"
        "up=..\\secret.txt\n"
        "drive=C:\\Windows\\*.dll\n"
        "rooted=\\Windows\\*.dll\n"
        "deep=plugins\\..\\..\\secret.txt\n"
        "slash=../secret.txt\n"
        "good=readme.txt\n");
    t.ui.customTicked = true;
    EXPECT_EQ(t.Run(), InstallOutcome::Failed);
    const std::string tail = " could not be copied.\nError: the path leaves the installation folder|error";
    EXPECT_EQ(t.Messages(), (Calls{"Message|Error!|The file ..\\secret.txt" + tail,
                                   "Message|Error!|The file C:\\Windows\\*.dll" + tail,
                                   "Message|Error!|The file \\Windows\\*.dll" + tail,
                                   "Message|Error!|The file plugins\\..\\..\\secret.txt" + tail,
                                   "Message|Error!|The file ../secret.txt" + tail,
                                   "Message|Error!|The installation did not complete. These folders and files could "
                                   "not be installed:\n..\\secret.txt\nC:\\Windows\\*.dll\n\\Windows\\*.dll\n"
                                   "plugins\\..\\..\\secret.txt\n../secret.txt|error"}));
    // Just the readme is left in the payload, so the refused entries do not count in the progress
    // either.
    EXPECT_EQ(t.ui.CallsStartingWith("SetFileMax|"), (Calls{"SetFileMax|1"}));
    EXPECT_EQ(t.tree.Read("c/Custom/Tamsell/readme.txt"), "R");
    EXPECT_FALSE(t.tree.Exists("c/secret.txt"));
    // This is where "..\secret.txt" would end up if it were appended to "C:\Custom\Tamsell\".
    EXPECT_FALSE(t.tree.Exists("c/Custom/secret.txt"));
    EXPECT_FALSE(t.tree.Exists("c/Custom/Tamsell/sys.dll"));
}

TEST(Installer, HostileSubfoldersRefuseTheWholeInstallation)
{
    // The fourth one starts inside the folder but goes down one level and up two, which ends one
    // level above it.
    for (const char* subDir : {"..\\..\\Windows", "C:\\Windows", "\\Windows", "a\\..\\..\\b", "/etc"}) {
        Install t;
        t.AddPhotoshopCs();
        t.WriteSetupIni("[files]\na=readme.txt\n");
        EXPECT_EQ(t.Run(subDir), InstallOutcome::NotStarted) << subDir;
        // The message is the whole recording: the refusal comes before the Cancel reset and the
        // progress window.
        EXPECT_EQ(t.ui.calls, (Calls{"Message|Error!|The subfolder " + std::string(subDir) +
                                     " named in setup.ini leaves the installation folder.\nNothing was "
                                     "installed.|error"}));
        EXPECT_FALSE(t.tree.Exists("c/PS CS/Plug-Ins/readme.txt"));
        EXPECT_FALSE(t.tree.Exists("c/Windows"));
    }
}

TEST(Installer, AHostWhoseFolderVanishedIsSkippedNotTheCurrentFolder)
{
    Install t;
    t.AddPhotoshopCs();
    t.WriteSetupIni("[files]\na=readme.txt\n");
    t.core.detector.DetectHosts();
    // Removed after detection, so row 121 is still detected and ticked when its folder is read
    // again. Row 122 keeps its folder, because that one is a value named PluginPath in the parent
    // key and not part of the deleted subkey.
    t.registry.DeleteTree(kInstallLM, "Software\\Adobe\\Photoshop\\8.0\\PluginPath");
    t.core.installer.SetSubDir("Tamsell");
    EXPECT_EQ(t.core.installer.InstallClick(), InstallOutcome::Failed);
    // With no folder to name, the display name takes its place in both boxes.
    EXPECT_EQ(t.ui.CallsStartingWith("Message|"),
              (Calls{"Message|Error!|Subdirectory PhotoShop CS by Adobe could not be created.|error",
                     "Message|Error!|The installation did not complete. These folders and files could not be "
                     "installed:\nPhotoShop CS by Adobe|error"}));
    EXPECT_EQ(t.ui.calls.back(), "ShowStatus|Installation failed: 1 of 2 folder(s) incomplete.");
    // An empty folder value taken as a path would have put the files into the current folder, so
    // that one must stay empty. The other host is still installed.
    EXPECT_TRUE(fs::is_empty(t.tree.Path("cwd")));
    EXPECT_EQ(t.tree.Read("d/More/Tamsell/readme.txt"), "R");
}

TEST(Installer, NothingToInstallInto)
{
    // Nothing ticked (detection found nothing and ticked the custom folder,
    // which the user then unticked).
    Install t;
    t.core.detector.DetectHosts();
    EXPECT_TRUE(t.ui.customTicked);
    t.ui.customTicked = false;
    t.ui.calls.clear();
    EXPECT_EQ(t.core.installer.InstallClick(), InstallOutcome::NotStarted);
    EXPECT_EQ(t.ui.calls, (Calls{"Message|Error!|You have not specified any folders.|error"}));

    // The custom folder does not exist: No stops, Yes goes on without it.
    const std::string ask =
        "Ask|Warning!|The custom directory you specified does not exist.\nDo you want to continue without "
        "installing to this directory?|warning|";
    Install u;
    u.AddPhotoshopCs();
    u.WriteSetupIni("[files]\na=readme.txt\n");
    u.ui.customTicked = true;
    u.ui.customFolder = "C:\\Missing";
    EXPECT_EQ(u.Run(), InstallOutcome::NotStarted);
    EXPECT_EQ(u.ui.calls, (Calls{ask + "no"}));
    // Answering No leaves the custom folder ticked, so the next click asks the same question
    // again.
    EXPECT_TRUE(u.ui.customTicked);

    u.ui.calls.clear();
    // The first answer goes on without the missing folder, the second one exits after completion.
    u.ui.answers = {true, true};
    EXPECT_EQ(u.core.installer.InstallClick(), InstallOutcome::CompletedExit);
    EXPECT_EQ(u.ui.calls[0], ask + "yes");
    EXPECT_EQ(u.ui.calls[1], "SetCustomTicked|0");
    // The tick is cleared before the count, so two hosts remain and the last position is 1. Had
    // the custom folder been counted, it would be 2.
    EXPECT_EQ(u.ui.CallsStartingWith("SetAppMax|"), (Calls{"SetAppMax|1"}));
    EXPECT_EQ(u.ui.calls.back(), "Terminate");
    EXPECT_FALSE(u.tree.Exists("c/Missing"));
}

TEST(Installer, SettingsChangesAreSeenByTheNextInstallation)
{
    Install t;
    t.WriteSetupIni("[files]\na=readme.txt\n");
    t.ui.customTicked = true;
    EXPECT_EQ(t.Run(), InstallOutcome::Completed);
    t.WriteSetupIni("[files]\na=plugins\\a.8bf\n");
    t.ui.calls.clear();
    // Clicked again on the same core, with neither a new detection nor a new installer, so the
    // changed entry must come from reading setup.ini again.
    EXPECT_EQ(t.core.installer.InstallClick(), InstallOutcome::Completed);
    EXPECT_EQ(t.ui.CallsStartingWith("SetFile|"), (Calls{"SetFile|plugins\\a.8bf (1/1)|0"}));
    EXPECT_EQ(t.tree.Read("c/Custom/Tamsell/plugins/a.8bf"), "A");
}

}  // namespace
}  // namespace setup
