/*
 * Runs the drive scan over a temporary folder tree, where the folders "c" and "d" stand for the
 * drives C: and D:, and checks what it parks in the temporary key, what it shows and when it ends.
 * A test fills the tree of a SetupFixture, builds a scanner on the fixture's registry, files,
 * keyboard and ui, calls ScanDrives and reads back the registry and the recorded ui calls. The
 * number of keyboard polls serves as a count of the folders entered. The Escape test goes through
 * SetupCore instead, because it also checks the detection that follows a scan.
 */
#include "DriveScanner.h"

#include "MessageTable.h"
#include "SetupCore.h"
#include "SetupFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace setup {
namespace {

using Stored = std::map<std::string, std::string>;

// Returns the whole content of the temporary key, so that comparing it with a map also fails on a
// value nobody expected. The map sorts by name, which keeps the comparison free of the order in
// which the scan stored the values.
Stored TempValues(const MemoryRegistry& reg)
{
    Stored out;
    for (const MemoryRegistry::Key* key : reg.Keys())
        if (key->root == RegRoot::CurrentUser && key->path == kTempKey)
            for (const auto& v : key->values)
                out[v.name] = v.value.data;
    return out;
}

// One entry to create before the scan; for a folder the text is not used.
struct FileFixture {
    const char* path;  // below the temporary tree; a path ending in "/" is a folder
    const char* text;
};

// Each case is a small disk with the exact values the scan must park for it. Cases that expect
// nothing matter as much as the others: they show which files look right but must be passed over,
// such as photos50.ini or an aiprefs file with an extension.
TEST(DriveScanner, FileRulesParkWhatTheFilesReveal)
{
    // The Fireworks cases put InstallPath here; the 4 in the key is the same version number as in
    // the file name "Fireworks 4 Preferences.txt".
    constexpr const char* kFw4 = "Software\\Macromedia\\Fireworks\\4\\Installation";
    // Some cases carry several rules at once. In ulead32.ini the switches 1 and -1 count as on
    // while 0 and "yes" do not, and UseDir5 has no PLUGINDIR5, so only PiP1 and PiP4 remain. In
    // plugdirs.cfg the empty third line still uses up a number: INP3 is missing, the eighth line
    // becomes INP8, and lines nine and ten are dropped. In aiprefs the /name ahead of "/plugins {"
    // is ignored.
    struct Case {
        const char* what;
        std::vector<FileFixture> files;
        Stored expected;
        // Null means that no InstallPath is written. The last three cases set it to show that the
        // preferences count only inside that folder, and that "C:\fw4" does not match a file found
        // under "C:\FW4".
        const char* fireworks4Install = nullptr;
    } cases[] = {
        {"ini files, names without case",
         {{"c/PDL/PD.INI", "[photodeluxe 1.0]\nPluginDirectory=C:\\PDL\\Plugins\n"},
          {"c/PS2/Photoshp.ini", "[Photoshop]\nPlugInDirectory=C:\\PS2\\Plugins\n"},
          {"c/PS3/PHOTOS30.INI", "[Photoshop]\nPlugInDirectory=C:\\PS3\\Plugins\n"},
          {"d/PS4/photos40.ini", "[Photoshop]\nPlugInDirectory=D:\\PS4\\Plugins\n"},
          {"c/xRes/xres.ini", "[Main]\nPluginDirectory=C:\\xRes\\Plugins\n"},
          {"c/Other/photos50.ini", "[Photoshop]\nPlugInDirectory=C:\\Never\n"}},
         {{"PDL", "C:\\PDL\\Plugins"},
          {"PS2", "C:\\PS2\\Plugins"},
          {"PS3", "C:\\PS3\\Plugins"},
          {"PS4", "D:\\PS4\\Plugins"},
          {"xR2", "C:\\xRes\\Plugins"}}},
        {"ini without the key stores nothing", {{"c/PS3/photos30.ini", "[Photoshop]\nOther=1\n"}}, {}},
        {"iep.ini met before the program file",
         {{"c/a/iep.ini", "[Settings]\nPlugin Path=C:\\IEP\\Filters\n"}, {"c/b/Image Explorer Pro.exe", ""}},
         {{"IEP4", "C:\\IEP\\Filters"}}},
        {"iep.ini met after the program file replaces its folder",
         {{"c/a/image explorer pro.exe", ""}, {"c/b/iep.ini", "[Settings]\nPlugin Path=C:\\IEP\\Filters\n"}},
         {{"IEP4", "C:\\IEP\\Filters"}}},
        {"program file alone", {{"c/IEP/image explorer pro.exe", ""}}, {{"IEP4", "C:\\IEP\\Plugins"}}},
        {"ulead32.ini switches",
         {{"c/Ulead/ULEAD32.INI",
           "[PLUG IN]\nUseDir1=1\nPLUGINDIR1=C:\\U1\nUseDir2=0\nPLUGINDIR2=C:\\U2\nUseDir3=yes\nPLUGINDIR3=C:\\U3\n"
           "UseDir4=-1\nPLUGINDIR4=C:\\U4\nUseDir5=1\nPLUGINDIR8=C:\\U8\n"}},
         {{"PiP1", "C:\\U1"}, {"PiP4", "C:\\U4"}}},
        {"qfxwin.ini",
         {{"c/QFX/qfxwin.ini", "[x]\npluginfilepath, \"C:\\Wrong\";\nPluginFilePath, \"C:\\QFX\\Plugins\" ; note\n"}},
         {{"QFX7", "C:\\QFX\\Plugins"}}},
        {"qfxwin.ini without a semicolon stores an empty folder",
         {{"c/QFX/qfxwin.ini", "PluginFilePath, \"C:\\QFX\\Plugins\"\n"}},
         {{"QFX7", ""}}},
        {"program files with their plug-in folders",
         {{"c/Premiere/Premiere.exe", ""},
          {"c/Premiere/Plugins/", ""},
          {"c/AE/AfterFX.exe", ""},
          {"c/AE/Plug-ins/", ""},
          {"c/DD/darkroom.exe", ""},
          {"c/DD/DDStuff/Plugins/", ""}},
         {{"Pm42", "C:\\Premiere\\plugins\\"}, {"AFX41", "C:\\AE\\plug-ins\\"}, {"DD", "C:\\DD\\DDStuff\\Plugins\\"}}},
        {"program files without their plug-in folders",
         {{"c/Premiere/premiere.exe", ""}, {"c/AE/afterfx.exe", ""}, {"c/DD/darkroom.exe", ""}, {"c/x/other.exe", ""}},
         {}},
        {"imageN folder list: eight lines at most, empty lines skipped",
         {{"c/imageN/imagen.exe", ""},
          {"c/imageN/plugdirs.cfg", "C:\\P1\nC:\\P2\n\nC:\\P4\nC:\\P5\nC:\\P6\nC:\\P7\nC:\\P8\nC:\\P9\nC:\\P10\n"}},
         {{"INP1", "C:\\P1"},
          {"INP2", "C:\\P2"},
          {"INP4", "C:\\P4"},
          {"INP5", "C:\\P5"},
          {"INP6", "C:\\P6"},
          {"INP7", "C:\\P7"},
          {"INP8", "C:\\P8"}}},
        {"imageN folder list without the program", {{"c/imageN/plugdirs.cfg", "C:\\P1\n"}}, {}},
        {"aiprefs: doubled backslashes reduced",
         {{"c/AI7/AIPrefs", "\t/name (C:\\\\Early)\n/plugins {\n\t/other 1\n\t/name (C:\\\\AI 7\\\\\\\\Plug-ins)\n"}},
         {{"I7", "C:\\AI 7\\Plug-ins"}}},
        {"aiprefs with an extension is not the preferences file",
         {{"c/AI7/aiprefs.txt", "/plugins {\n\t/name (C:\\\\AI)\n"}},
         {}},
        {"Fireworks preferences inside the version's installation folder",
         {{"c/FW4/Fireworks 4 Preferences.txt", "x\n(ExtraPhotoshopPluginsDir) \"C:\\Shared Plugins\"\n"}},
         {{"Fw4", "C:\\Shared Plugins"}},
         "C:\\FW4"},
        {"Fireworks preferences elsewhere",
         {{"c/Backup/Fireworks 4 Preferences.txt", "(ExtraPhotoshopPluginsDir) \"C:\\Shared Plugins\"\n"}},
         {},
         "C:\\FW4"},
        {"Fireworks installation folder compared with case",
         {{"c/FW4/Fireworks 4 Preferences.txt", "(ExtraPhotoshopPluginsDir) \"C:\\Shared Plugins\"\n"}},
         {},
         "C:\\fw4"},
    };
    // A new fixture per case keeps files and parked values of one case out of the next.
    for (const Case& c : cases) {
        SetupFixture f;
        // The plug-in folders have to exist as real folders, since the Premiere, AfterFX and
        // darkroom rules store nothing without them; a path ending in "/" creates one with no file
        // in it.
        for (const FileFixture& file : c.files) {
            if (std::string_view(file.path).ends_with("/"))
                f.tree.MakeDir(file.path);
            else
                f.tree.Write(file.path, file.text);
        }
        if (c.fireworks4Install)
            f.registry.SetString(RegRoot::LocalMachine, kFw4, "InstallPath", c.fireworks4Install);
        // Parked ahead of the scan, as if by an earlier run. It must survive a scan that finds no
        // QFX7, and must be replaced by one that does, even when the folder found is empty.
        f.setupRegistry.StoreTempPath("QFX7", "C:\\Earlier");
        DriveScanner scanner(f.setupRegistry, f.files, f.keyboard, f.ui);
        scanner.ScanDrives();
        Stored expected = c.expected;
        // try_emplace leaves an existing entry alone: the two qfxwin.ini cases keep their own
        // QFX7, and in the others the earlier folder is expected to be still there.
        expected.try_emplace("QFX7", "C:\\Earlier");
        EXPECT_EQ(TempValues(f.registry), expected) << c.what;
        // The number comes from c.expected, without the QFX7 added above, because the scan counts
        // only what it parked itself. Where iep.ini follows the program file, IEP4 is stored twice
        // but the line must still say 1.
        EXPECT_EQ(f.ui.CallsStartingWith("ShowStatus|Scan "),
                  (std::vector<std::string>{"ShowStatus|Scan finished: " + std::to_string(c.expected.size()) +
                                            " plug-in folder(s) found."}))
            << c.what;
    }
}

// The flag belongs to the scanner object and is not reset by ScanDrives, so both scans have to use
// the same scanner.
TEST(DriveScanner, IepIniFoundLastsForTheRun)
{
    SetupFixture f;
    f.tree.Write("c/a/iep.ini", "[Settings]\nPlugin Path=C:\\IEP\\Filters\n");
    DriveScanner scanner(f.setupRegistry, f.files, f.keyboard, f.ui);
    scanner.ScanDrives();
    EXPECT_TRUE(scanner.IepIniFound());
    // With the ini file gone, the program file is the only trace left for the second scan. If the
    // flag were forgotten, IEP4 would change to "C:\b\Plugins".
    std::filesystem::remove(f.tree.Path("c/a/iep.ini"));
    f.tree.Write("c/b/image explorer pro.exe", "");
    scanner.ScanDrives();
    EXPECT_EQ(f.Temp("IEP4"), "C:\\IEP\\Filters");
}

TEST(DriveScanner, ShowsTheTopThreeLevelsOfEveryFixedDrive)
{
    SetupFixture f;
    f.tree.MakeDir("c/a/b/c/d");
    f.tree.MakeDir("d/x");
    DriveScanner scanner(f.setupRegistry, f.files, f.keyboard, f.ui);
    scanner.ScanDrives();
    // The full call list also fixes the order: the window opens before the first label, each label
    // is followed by a repaint, and the closing status line comes before the window is hidden.
    EXPECT_EQ(f.ui.calls, (std::vector<std::string>{
                              "ShowScan", std::string("ShowStatus|") + kScanningText, "SetScanLabel|C:\\",
                              "RepaintScan", "SetScanLabel|C:\\a\\", "RepaintScan", "SetScanLabel|C:\\a\\b\\",
                              "RepaintScan", "SetScanLabel|D:\\", "RepaintScan", "SetScanLabel|D:\\x\\", "RepaintScan",
                              "ShowStatus|Scan finished: 0 plug-in folder(s) found.", "HideScan"}));
    EXPECT_EQ(f.keyboard.Polls(), 7);  // once per folder
}

TEST(DriveScanner, WithoutAMappedDriveItSaysSoInTheScanWindowAndTheStatusLine)
{
    SetupFixture f;
    // An empty drive map leaves the scan with no drive to walk, although the temporary tree itself
    // exists.
    LinuxFileSystem noDrives(DriveMap{}, f.tree.Path("cwd"));
    DriveScanner scanner(f.setupRegistry, noDrives, f.keyboard, f.ui);
    scanner.ScanDrives();
    const std::string said = kNoDrivesText;
    // The message takes the place of both a folder label and the "Scan finished" line, and the
    // window is still hidden at the end.
    EXPECT_EQ(f.ui.calls,
              (std::vector<std::string>{"ShowScan", std::string("ShowStatus|") + kScanningText, "SetScanLabel|" + said,
                                        "RepaintScan", "ShowStatus|" + said, "HideScan"}));
    // The message has to name the option with which drives are mapped.
    EXPECT_NE(said.find("--drives"), std::string::npos);
}

TEST(DriveScanner, EscapeOnDriveCStopsLaterDrivesAndDetectionStillRuns)
{
    SetupFixture f;
    f.tree.Write("c/a/photos30.ini", "[Photoshop]\nPlugInDirectory=C:\\PS3\n");
    f.tree.MakeDir("c/b");
    f.tree.Write("c/z/photos40.ini", "[Photoshop]\nPlugInDirectory=C:\\PS4\n");
    f.tree.Write("d/photoshp.ini", "[Photoshop]\nPlugInDirectory=D:\\PS2\n");
    // Polls: C:\ (1), C:\a\ (2), C:\b\ (3): Escape is down from there on.
    ScriptedKeyboard escape(3);
    SetupCore core(f.registry, f.files, escape, f.ui, f.ProgramFolder());
    core.Rescan();
    EXPECT_EQ(TempValues(f.registry), (Stored{{"PS3", "C:\\PS3"}}));
    EXPECT_EQ(f.ui.CallsStartingWith("SetScanLabel|"),
              (std::vector<std::string>{"SetScanLabel|C:\\", "SetScanLabel|C:\\a\\"}));
    EXPECT_EQ(escape.Polls(), 3);
    // Detection follows the stopped scan and lists what it parked.
    EXPECT_EQ(f.ui.calls.back(), "AddHost|PhotoShop 3 by Adobe|1");
    // A stopped scan must close its window too, and only once.
    EXPECT_EQ(f.ui.CallsStartingWith("HideScan").size(), 1u);
    // The status line says the scan was stopped and what it had found.
    EXPECT_EQ(f.ui.CallsStartingWith("ShowStatus|Scan "),
              (std::vector<std::string>{"ShowStatus|Scan stopped: 1 plug-in folder(s) found until then."}));
}

TEST(DriveScanner, FolderLinkCyclesEnd)
{
    SetupFixture f;
    f.tree.MakeDir("c/a/b");
    f.tree.Link("c/a/b/up", f.tree.Path("c"));
    f.tree.Link("c/a/self", f.tree.Path("c/a"));
    f.tree.Write("d/photoshp.ini", "[Photoshop]\nPlugInDirectory=D:\\PS2\n");
    f.tree.Link("c/to-d", f.tree.Path("d"));
    DriveScanner scanner(f.setupRegistry, f.files, f.keyboard, f.ui);
    scanner.ScanDrives();
    EXPECT_EQ(f.keyboard.Polls(), 4);  // C:\, C:\a\, C:\a\b\, D:\ — never through a link
    EXPECT_EQ(TempValues(f.registry), (Stored{{"PS2", "D:\\PS2"}}));
}

}  // namespace
}  // namespace setup
