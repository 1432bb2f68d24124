/*
 * Runs the session against a recording user interface, a test registry and real files in a
 * temporary tree, so that whole runs can be checked without a window. The Session fixture supplies
 * two detectable hosts and a small payload. A test usually writes its setup.ini, starts the
 * session, and then looks at the recorded calls, the host list, the copied files or the temporary
 * key. Answers to yes/no questions go into ui.answers before the step that asks them.
 */
#include "SetupSession.h"

#include "MessageTable.h"
#include "PathText.h"
#include "SetupFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace setup {
namespace {

using Calls = std::vector<std::string>;

constexpr RegRoot kLM = RegRoot::LocalMachine;
constexpr RegRoot kCU = RegRoot::CurrentUser;

// The main window's steps over the recording sink, with one host that the
// registry reveals (Canvas 6) and one parked in the temporary key (Canvas 9).
struct Session : SetupFixture {
    Session()
    {
        registry.SetString(kCU, "Software\\Deneba\\Canvas 6\\Tools", "Tools_Dir", "C:\\Canvas6\\Plugins");
        // This folder ends in a backslash and the one of Canvas 6 does not, so the tests meet both
        // forms.
        registry.SetString(kCU, std::string(kTempKey), "Cv9", "C:\\Canvas9\\Plugins\\");
        // The tree's "c" folder plays drive C:, so this is the C:\Canvas6\Plugins that the
        // registry value names.
        tree.MakeDir("c/Canvas6/Plugins");
        tree.MakeDir("c/Canvas9/Plugins");
        tree.Write("prog/plugins/a.8bf", "A");
        tree.Write("prog/plugins/b.8bf", "B");
    }
    // Runs the window's start-up; records the agreement shown and answers it.
    bool Start(bool accept)
    {
        // The setup.ini has to be written before this call, because all three steps read settings.
        // The presentation comes before FormShow, so the installer's sub-folder is set by the time
        // a test installs.
        session.ShowStartMessage();
        presentation = session.ApplyPresentation();
        return session.FormShow([&](const std::string& text, bool accepted) {
            // The prompt goes into the same list as the boxes, so one comparison checks both what
            // was shown and in which order. The last field is the preselected choice, not the
            // answer.
            ui.calls.push_back("Agreement|" + text + "|" + (accepted ? "yes" : "no"));
            return accept;
        });
    }
    Calls Boxes() const
    {
        Calls out;
        // Keeps what a user would have to answer or dismiss and drops the other recorded calls,
        // such as ShowScan.
        for (const std::string& call : ui.calls)
            if (call.starts_with("Message|") || call.starts_with("Ask|") || call.starts_with("Agreement|"))
                out.push_back(call);
        return out;
    }

    // Members are built in the order of declaration, after the SetupFixture base. The core uses
    // objects of that base and the session refers to the core, so the core must stay above the
    // session.
    SetupCore core{registry, files, keyboard, ui, ProgramFolder()};
    SetupSession session{core, files, ui};
    Presentation presentation;
};

const std::string kCopyright = MessageText(kMsgCopyright);

TEST(SetupSession, RunsFromStartMessageThroughAgreementDetectionInstallAndClose)
{
    Session t;
    t.WriteSetupIni(
        "[messages]\nstart=Welcome\nagreement=license.txt\nclose=Bye\n"
        "[options]\nsubdir=Tamsell\n[files]\np=plugins\\*.8bf\n");
    t.tree.Write("prog/license.txt", "Terms\r\nMore terms\r\n");

    ASSERT_TRUE(t.Start(true));
    // The agreement is recorded with "no" because setup.ini has no agree=1, although the prompt
    // then answers yes. Its line ends must arrive unchanged as "\r\n".
    EXPECT_EQ(t.Boxes(),
              (Calls{"Message|" + kCopyright + "|Welcome|information", "Agreement|Terms\r\nMore terms\r\n|no"}));
    ASSERT_EQ(t.ui.hosts.size(), 2u);
    EXPECT_EQ(t.ui.hosts[0].name, "Canvas 6 by Deneba");
    EXPECT_EQ(t.ui.hosts[1].name, "Canvas 9 by Deneba/ACD Systems");

    // With Canvas 9 unticked, Canvas 6 is the only target. The copy lands under the host's folder,
    // then the sub-folder, then the payload's own path: Plugins, Tamsell, plugins/a.8bf.
    t.ui.Tick("Canvas 9 by Deneba/ACD Systems", false);
    t.ui.answers = {false};  // stay after the installation
    EXPECT_EQ(t.core.installer.InstallClick(), InstallOutcome::Completed);
    EXPECT_EQ(t.tree.Read("c/Canvas6/Plugins/Tamsell/plugins/a.8bf"), "A");
    EXPECT_FALSE(t.tree.Exists("c/Canvas9/Plugins/Tamsell"));

    // Forgets the calls of start-up and installation, so that Boxes() below holds only those of
    // closing.
    t.ui.calls.clear();
    t.ui.answers = {true};
    ASSERT_TRUE(t.session.CloseQuery());
    t.session.FormClose();
    EXPECT_EQ(t.Boxes(), (Calls{"Ask|Cancel?|Are you sure you want to cancel installation?|warning|yes",
                                "Message|" + kCopyright + "|Bye|information"}));
    EXPECT_FALSE(t.HasTemp("Cv9"));
    // A confirmed close only returns true; unlike a declined agreement it does not call Terminate.
    EXPECT_FALSE(t.ui.terminated);
}

TEST(SetupSession, DecliningTheAgreementEndsWithoutDetectionAndKeepsTheTemporaryKey)
{
    Session t;
    // The settings autoscan=1 and close=Bye are there to show that neither takes effect after a
    // refusal, and agree=1 to show that a preselected "yes" does not stand in for the user's
    // answer.
    t.WriteSetupIni("[messages]\nagreement=license.txt\nagree=1\nclose=Bye\n[options]\nautoscan=1\n");
    t.tree.Write("prog/license.txt", "Terms");

    EXPECT_FALSE(t.Start(false));
    EXPECT_EQ(t.Boxes(), (Calls{"Agreement|Terms|yes"}));
    EXPECT_TRUE(t.ui.terminated);
    // The missing ClearHosts call is the sign that detection did not start, and the missing
    // ShowScan call that the scan did not.
    EXPECT_TRUE(t.ui.CallsStartingWith("ClearHosts").empty());
    EXPECT_TRUE(t.ui.CallsStartingWith("ShowScan").empty());
    EXPECT_TRUE(t.HasTemp("Cv9"));
}

TEST(SetupSession, AnUnreadableAgreementIsReportedAndEndsAsIfDeclined)
{
    Session t;
    t.WriteSetupIni("[messages]\nagreement=missing.txt\n");
    bool prompted = false;
    // The assignment also serves as the answer: had the prompt been called, it would have
    // accepted, and both this check and the next would fail.
    EXPECT_FALSE(t.session.FormShow([&](const std::string&, bool) { return prompted = true; }));
    EXPECT_FALSE(prompted);
    EXPECT_EQ(t.Boxes(), (Calls{"Message|Error!|The agreement missing.txt could not be read.|error"}));
    EXPECT_TRUE(t.ui.terminated);
    EXPECT_TRUE(t.ui.CallsStartingWith("ClearHosts").empty());
    EXPECT_TRUE(t.HasTemp("Cv9"));
}

TEST(SetupSession, WithoutAgreementTheAutomaticScanRunsOnlyForAutoscanOne)
{
    // Only the exact text "1" turns the scan on; "yes" and an empty value leave it off.
    for (const auto& [autoscan, scans] : {std::pair{"1", true}, {"yes", false}, {"", false}}) {
        Session t;
        t.WriteSetupIni(std::string("[options]\nautoscan=") + autoscan + "\n");
        // The prompt would decline if it were asked, so a true result also proves that no
        // agreement was shown.
        ASSERT_TRUE(t.Start(false)) << autoscan;
        EXPECT_EQ(!t.ui.CallsStartingWith("ShowScan").empty(), scans) << autoscan;
        // Both hosts are listed in all three rounds, since detection does not depend on the scan.
        EXPECT_EQ(t.ui.hosts.size(), 2u) << autoscan;
        EXPECT_TRUE(t.Boxes().empty());
    }
}

TEST(SetupSession, CloseAnsweredNoKeepsTheWindowAndTheTemporaryKey)
{
    Session t;
    t.WriteSetupIni("[messages]\nclose=Bye\n");
    t.ui.answers = {false};
    EXPECT_FALSE(t.session.CloseQuery());
    EXPECT_TRUE(t.HasTemp("Cv9"));
    // The one box is the question itself. The configured close text is missing because FormClose
    // shows it, not CloseQuery.
    EXPECT_EQ(t.Boxes().size(), 1u);
}

TEST(SetupSession, InstallThenExitTerminatesAndKeepsTheTemporaryKey)
{
    Session t;
    t.WriteSetupIni("[files]\np=plugins\\*.8bf\n");
    ASSERT_TRUE(t.Start(true));
    // This answers the question asked after the installation, where yes means to leave the
    // program.
    t.ui.answers = {true};
    EXPECT_EQ(t.core.installer.InstallClick(), InstallOutcome::CompletedExit);
    EXPECT_TRUE(t.ui.terminated);
    // Leaving through the installer does not pass through CloseQuery, the step that deletes the
    // key, so the folders found stay known to the next run.
    EXPECT_TRUE(t.HasTemp("Cv9"));
    // No sub-folder is configured, so the payload path follows the host's folder directly, and the
    // backslash at the end of the Canvas 9 value does no harm.
    EXPECT_EQ(t.tree.Read("c/Canvas9/Plugins/plugins/b.8bf"), "B");
}

TEST(SetupSession, PresentationFollowsTheSettings)
{
    struct Case {
        const char* ini;
        int width, height;
        bool scanVisible, scanFlat, browseFlat;
    };
    // A width of 300 falls back to 500, not to the minimum of 400, and 334 is the smallest height
    // that is taken. The setting scan.flat=0 counts only together with scan.visible=1. For the
    // flat settings the text "x" gives the default 1, and 2 counts as true because only 0 means
    // false.
    const Case cases[] = {
        {"", 500, 333, false, true, true},
        {"width=300\nheight=333\n", 500, 333, false, true, true},
        {"width=640\nheight=480\n", 640, 480, false, true, true},
        {"width=wide\nheight=334\n", 500, 334, false, true, true},
        {"scan.visible=yes\nscan.flat=0\n", 500, 333, false, true, true},
        {"scan.visible=1\n", 500, 333, true, true, true},
        {"scan.visible=1\nscan.flat=0\nbrowse.flat=0\n", 500, 333, true, false, false},
        {"scan.visible=1\nscan.flat=x\nbrowse.flat=2\n", 500, 333, true, true, true},
    };
    for (const Case& c : cases) {
        Session t;
        t.WriteSetupIni(std::string("[presentation]\n") + c.ini);
        const Presentation p = t.session.ApplyPresentation();
        EXPECT_EQ(p.width, c.width) << c.ini;
        EXPECT_EQ(p.height, c.height) << c.ini;
        EXPECT_EQ(p.scanVisible, c.scanVisible) << c.ini;
        EXPECT_EQ(p.scanFlat, c.scanFlat) << c.ini;
        EXPECT_EQ(p.browseFlat, c.browseFlat) << c.ini;
    }
}

TEST(SetupSession, PresentationTextsCustomFolderAndSubFolder)
{
    Session t;
    t.WriteSetupIni(
        "[presentation]\ncaption=My Setup\ntitle=Tones & Co\nversion=2.1\nscan.visible=1\n"
        "scan.caption=Scan\nbrowse.caption=...\n[options]\nsubdir=Tamsell\\Tones\ncustom=D:\\Plugins\n");
    Presentation p = t.session.ApplyPresentation();
    EXPECT_EQ(p.caption, "My Setup");
    EXPECT_EQ(p.title, "Tones & Co");
    EXPECT_EQ(p.version, "2.1");
    EXPECT_EQ(p.text, "Select applications to install Tones & Co in...");
    EXPECT_EQ(p.scanCaption, "Scan");
    EXPECT_EQ(p.browseCaption, "...");
    // The folder from setup.ini wins here; the registry is asked only when that setting is empty,
    // as in the second half.
    EXPECT_EQ(p.custom, "D:\\Plugins");
    EXPECT_EQ(t.core.installer.SubDir(), "Tamsell\\Tones");

    // Without setup.ini: empty texts, "#t" removed, the program-files folder.
    Session bare;
    bare.registry.SetString(kLM, std::string(SetupSession::kProgramFilesKey), "ProgramFilesPath", "C:\\Program Files");
    p = bare.session.ApplyPresentation();
    EXPECT_EQ(p.caption, "");
    // Only the "#t" goes, so the spaces on both sides of it remain.
    EXPECT_EQ(p.text, "Select applications to install  in...");
    EXPECT_FALSE(p.scanVisible);
    EXPECT_EQ(p.custom, "C:\\Program Files");
    EXPECT_EQ(bare.core.installer.SubDir(), "");
}

TEST(SetupSession, PackageFilesAreFoundInTheCurrentFolderFirstThenBesideTheProgram)
{
    Session t;
    t.tree.Write("cwd/both.bmp", "cwd");
    t.tree.Write("prog/both.bmp", "prog");
    t.tree.Write("prog/art/only.bmp", "prog");
    t.tree.Write("c/pic.bmp", "c");
    // The copy in the current folder wins, and the name comes back as given rather than with a
    // folder in front.
    EXPECT_EQ(t.session.FindPackageFile("both.bmp"), "both.bmp");
    // The backslash of the setting is kept in the result, although the file was written as
    // art/only.bmp.
    EXPECT_EQ(t.session.FindPackageFile("art\\only.bmp"), t.ProgramFolder() + "art\\only.bmp");
    EXPECT_EQ(t.session.FindPackageFile("C:\\pic.bmp"), "C:\\pic.bmp");
    // A name with a drive is not tried again beside the program, so a missing file gives "" at
    // once.
    EXPECT_EQ(t.session.FindPackageFile("D:\\pic.bmp"), "");
    EXPECT_EQ(t.session.FindPackageFile("none.bmp"), "");
    EXPECT_EQ(t.session.FindPackageFile(""), "");
    EXPECT_EQ(t.session.FindPackageFile("art"), "");  // a folder is no file

    t.WriteSetupIni("[presentation]\nbitmap=art\\only.bmp\n");
    EXPECT_EQ(t.session.ApplyPresentation().bitmap, t.ProgramFolder() + "art\\only.bmp");
}

TEST(SetupSession, HostListHintShowsTheFolderAsFound)
{
    Session t;
    EXPECT_EQ(t.session.HostListHint(std::nullopt), "Check the applications for which you'd like to install");
    EXPECT_EQ(t.session.HostListHint("Canvas 6 by Deneba"), "C:\\Canvas6\\Plugins");
    // The hint is the registry text itself, so the closing backslash shows here and is absent for
    // Canvas 6.
    EXPECT_EQ(t.session.HostListHint("Canvas 9 by Deneba/ACD Systems"), "C:\\Canvas9\\Plugins\\");
    EXPECT_EQ(t.session.HostListHint("Not a host"), "");
}

TEST(SetupSession, ThePackageSettingsInstallExactlyThePlugInModules)
{
    Session t;
    // Reads the package's real settings rather than a made-up text, so a change to its file
    // patterns shows up here. Binary mode keeps the line ends as they are in the file.
    std::ifstream in(fxtest::SourcePath("setup/forms/package/setup.ini"), std::ios::binary);
    ASSERT_TRUE(in);
    t.WriteSetupIni(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    // Names that must stay out are mixed with the wanted ones: the program, fxtest_passthrough.so,
    // the notes, the license and the picture.
    for (const char* name : {"setup", "fxsuite.so", "tonefx01.so", "tonefx55.so", "edgefx3.so", "fxtest_passthrough.so",
                             "notes.txt", "license.txt", "setup.bmp", "Help/index.html"})
        t.tree.Write(std::string("prog/") + name, name);
    // The picture is found beside the program.
    EXPECT_TRUE(t.session.ApplyPresentation().bitmap.ends_with("prog/setup.bmp"));
    EXPECT_EQ(t.core.installer.BuildPayload(),
              (Calls{"fxsuite.so", "tonefx01.so", "tonefx55.so", "edgefx3.so", "Help\\index.html"}));
    // Together the two checks say that the package installs into a folder of its own, below each
    // host's plug-in folder and not outside it.
    EXPECT_TRUE(IsConfinedRelativePath(t.core.installer.SubDir()));
    EXPECT_FALSE(t.core.installer.SubDir().empty());
}

}  // namespace
}  // namespace setup
