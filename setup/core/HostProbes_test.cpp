/*
 * Checks the probes from registry and file contents to the folders parked in the temporary key.
 * The main test is a table: each case fills a new fixture, runs all probes and compares the
 * complete temporary key with the expected values. Two further tests cover Escape during a file
 * search, and a run that finds nothing on top of folders parked before.
 */
#include "HostProbes.h"

#include "SetupFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace setup {
namespace {

constexpr RegRoot kProbeCU = RegRoot::CurrentUser;
constexpr RegRoot kProbeLM = RegRoot::LocalMachine;
constexpr const char* kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// One text value to write before the probes run.
struct RegFixture {
    RegRoot root;
    const char* key;
    const char* name;
    const char* value;
};
// One file to write before the probes run; the folder "c" below the tree is drive C: for the
// probes, so "c/AppData/x" is read as "C:\AppData\x".
struct ProbeFileFixture {
    const char* path;  // below the temporary tree
    const char* text;
};
using Stored = std::map<std::string, std::string>;

// Returns everything below the temporary key, so that a value stored in addition to the expected
// ones fails the comparison as well.
Stored ProbeTempValues(const MemoryRegistry& reg)
{
    Stored out;
    for (const MemoryRegistry::Key* key : reg.Keys())
        if (key->root == kProbeCU && key->path == kTempKey)
            for (const auto& v : key->values)
                out[v.name] = v.value.data;
    return out;
}

TEST(HostProbes, EachProbeParksWhatItFinds)
{
    // In the PHOTO-PAINT 9 case "C:\Corel\Plugins,1;" and "D:\Filters\abc" each lose three
    // characters, which leaves "C:\Corel\Plugins" and "D:\Filters\". Dirs8 is "ab", too short to
    // leave anything, and Dirs9 lies beyond the eight entries read. In the Fireworks case versions
    // 4 and 8 are both installed with usable preferences, yet only Fw8 may appear, found one
    // folder further down in "en".
    struct Case {
        // Only a label for the failure message; it does not choose which probe runs.
        const char* probe;
        std::vector<RegFixture> registry;
        // May be incomplete on purpose: both Canvas versions are registered, but only Canvas 9 has
        // a settings file, so Cv10 must not be stored.
        std::vector<ProbeFileFixture> files;
        // The complete content of the temporary key after the run; an empty map means that every
        // probe stayed silent.
        Stored expected;
    } cases[] = {
        {"FreeHand 8",
         {{kProbeLM, "SOFTWARE\\Macromedia\\FreeHand\\8\\Installation", "InstallPath", "C:\\FreeHand 8"},
          {kProbeLM, "SOFTWARE\\Macromedia\\FreeHand\\8\\English", "XtrasDir", "English\\Xtras"}},
         {},
         {{"Fh8", "C:\\FreeHand 8\\English\\Xtras"}}},
        {"FreeHand 8 without its xtras folder",
         {{kProbeLM, "SOFTWARE\\Macromedia\\FreeHand\\8\\Installation", "InstallPath", "C:\\FreeHand 8"}},
         {},
         {}},
        {"PhotoLine: two characters dropped, nothing left stores nothing",
         {{kProbeCU, "Software\\Computerinsel\\PhotoLine\\Settings", "PlugInPath", "1;C:\\PhotoLine\\Plugins"},
          {kProbeCU, "Software\\Computerinsel\\PhotoLine\\Settings", "PlugInPath2", "1;"}},
         {},
         {{"Pl5P1", "C:\\PhotoLine\\Plugins"}}},
        {"PhotoDraw",
         {{kProbeCU, "Software\\Microsoft\\PhotoDraw\\1.0", "InstallDest", "C:\\Office"},
          {kProbeCU, "Software\\Microsoft\\PhotoDraw\\1.0\\Settings", "AdditionalPlugInPath", "D:\\More Plugins"}},
         {},
         {{"PD2KP1", "C:\\Office\\PhotoDraw\\PlugIns"}, {"PD2KP2", "D:\\More Plugins"}}},
        {"PHOTO-PAINT 9: workspace and entries trimmed, ini name without case",
         {{kProbeCU, "Software\\Corel\\Corel PHOTO-PAINT\\9", "LastWorkspaceUsed", "C:\\Corel\\Workspace\\User.cpw"}},
         {{"c/Corel/Workspace/User/PHOTOPNT.INI",
           "[PluginFilters]\nDirs1=C:\\Corel\\Plugins,1;\nDirs3=D:\\Filters\\abc\nDirs8=ab\nDirs9=C:\\Never\\xyz\n"}},
         {{"PP9P1", "C:\\Corel\\Plugins"}, {"PP9P3", "D:\\Filters\\"}}},
        {"PHOTO-PAINT 12",
         {{kProbeCU, "Software\\Corel\\CorelDraw\\12.0\\CorelPHOTO-PAINT", "LastWorkspaceUsed",
           "C:\\Corel12\\WS\\a.cpw"}},
         {{"c/Corel12/WS/a/CorelPP.ini", "[PluginFilters]\nDirs3=C:\\Corel12\\Plugins,1;\n"}},
         {{"PP12P3", "C:\\Corel12\\Plugins"}}},
        {"PHOTO-PAINT 9 workspace without its ini file",
         {{kProbeCU, "Software\\Corel\\Corel PHOTO-PAINT\\9", "LastWorkspaceUsed", "C:\\Nowhere\\User.cpw"}},
         {},
         {}},
        {"PhotoImpact versions and 8.5",
         {{kProbeLM, "Software\\Ulead Systems\\Ulead PhotoImpact\\5.0\\installer", "Path", "C:\\PI5"},
          {kProbeLM, "Software\\Ulead Systems\\Ulead PhotoImpact\\12.0\\installer", "Path", "C:\\PI12"},
          {kProbeLM, "Software\\Ulead Systems\\Ulead PhotoImpact\\8.5\\installer", "Path", "C:\\PI85"}},
         {},
         {{"Pi5", "C:\\PI5\\plugin"}, {"Pi12", "C:\\PI12\\plugin"}, {"Pi85", "C:\\PI85\\plugin"}}},
        {"Painter IX: no separator added",
         {{kProbeLM, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Painter IX.exe", "Path",
           "C:\\Painter IX\\"}},
         {},
         {{"Pt9", "C:\\Painter IX\\Plugins"}}},
        {"Fireworks: only the newest installed version",
         {{kProbeLM, "Software\\Macromedia\\Fireworks\\4\\Installation", "InstallPath", "C:\\FW4"},
          {kProbeLM, "Software\\Macromedia\\Fireworks\\8\\Installation", "InstallPath", "C:\\FW8"},
          {kProbeCU, kShellFolders, "AppData", "C:\\Users\\u\\AppData"}},
         {{"c/Users/u/AppData/Macromedia/Fireworks 8/en/Fireworks 8 Preferences.txt",
           "<key>UseExtraPhotoshopPluginsDir</key>\n<bool>true</bool>\n<key>ExtraPhotoshopPluginsDir</key>\n"
           "<string>C:\\Shared Plugins</string>\n"},
          {"c/Users/u/AppData/Macromedia/Fireworks 4/Fireworks 4 Preferences.txt",
           "<key>UseExtraPhotoshopPluginsDir</key>\n<bool>true</bool>\n<key>ExtraPhotoshopPluginsDir</key>\n"
           "<string>C:\\Old</string>\n"}},
         {{"Fw8", "C:\\Shared Plugins"}}},
        {"Fireworks preferences that do not use the extra folder",
         {{kProbeLM, "Software\\Macromedia\\Fireworks\\8\\Installation", "InstallPath", "C:\\FW8"},
          {kProbeCU, kShellFolders, "AppData", "C:\\AppData"}},
         {{"c/AppData/Macromedia/Fireworks 8/Fireworks 8 Preferences.txt",
           "<key>UseExtraPhotoshopPluginsDir</key>\n<bool>false</bool>\n<key>ExtraPhotoshopPluginsDir</key>\n"
           "<string>C:\\X</string>\n"}},
         {}},
        {"Canvas 9 and X",
         {{kProbeLM, "Software\\Deneba\\Canvas 9", "OLE2RegID", "{x}"},
          {kProbeLM, "Software\\ACD Systems\\Canvas X", "OLE2RegID", "{y}"},
          {kProbeCU, kShellFolders, "AppData", "C:\\AppData"}},
         {{"c/AppData/Deneba/Canvas9/CVAppData.set", "junk\n(PPRF:plugInPath,14) \"C:\\Canvas\\Plug\" x\n"}},
         {{"Cv9", "C:\\Canvas\\Plug"}}},
        {"Xara Xtreme",
         {{kProbeLM, "Software\\Xara\\Xara Xtreme", "XaraX Root Dir", "C:\\Xara"}},
         {},
         {{"XX", "C:\\Xara\\Xara Picture Editor\\PSplug-ins"}}},
    };
    // Each case starts from an empty registry and tree, so hosts of an earlier case cannot add
    // values.
    for (const Case& c : cases) {
        SetupFixture f;
        for (const RegFixture& r : c.registry)
            f.registry.SetString(r.root, r.key, r.name, r.value);
        for (const ProbeFileFixture& file : c.files)
            f.tree.Write(file.path, file.text);
        // All probes run in every case, so a case also proves that the hosts it does not set up
        // leave nothing behind.
        HostProbes(f.setupRegistry, f.files, f.keyboard).RunAll();
        EXPECT_EQ(ProbeTempValues(f.registry), c.expected) << c.probe;
    }
}

// Apart from the key, everything is in place for a find: version 8 is installed, AppData is known,
// and the file sits directly in the searched folder with the extra folder switched on. A missing
// Fw8 can therefore only come from the search being given up.
TEST(HostProbes, EscapeDuringTheFireworksSearchStoresNothing)
{
    SetupFixture f;
    f.registry.SetString(kProbeLM, "Software\\Macromedia\\Fireworks\\8\\Installation", "InstallPath", "C:\\FW8");
    f.registry.SetString(kProbeCU, kShellFolders, "AppData", "C:\\AppData");
    f.tree.Write("c/AppData/Macromedia/Fireworks 8/Fireworks 8 Preferences.txt",
                 "<key>UseExtraPhotoshopPluginsDir</key>\n<bool>true</bool>\n<key>ExtraPhotoshopPluginsDir</key>\n"
                 "<string>C:\\X</string>\n");
    // Escape is down from the first poll on.
    ScriptedKeyboard held(1);
    HostProbes(f.setupRegistry, f.files, held).DetectFireworks();
    EXPECT_FALSE(f.HasTemp("Fw8"));
}

// The registry names no installed host, so each probe ends without storing.
TEST(HostProbes, NothingFoundKeepsWhatAnEarlierRunParked)
{
    SetupFixture f;
    // Fh8 and Pt9 are names that the FreeHand and Painter probes write themselves, so a probe that
    // cleared or emptied its value on failure would show here.
    f.setupRegistry.StoreTempPath("Fh8", "C:\\Earlier");
    f.setupRegistry.StoreTempPath("Pt9", "C:\\EarlierPainter");
    HostProbes(f.setupRegistry, f.files, f.keyboard).RunAll();
    // Comparing the whole key shows that both folders are unchanged and that nothing was added.
    EXPECT_EQ(ProbeTempValues(f.registry), (Stored{{"Fh8", "C:\\Earlier"}, {"Pt9", "C:\\EarlierPainter"}}));
}

}  // namespace
}  // namespace setup
