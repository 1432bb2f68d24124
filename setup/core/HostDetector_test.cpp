/*
 * Checks which table rows detection lists, in what order and with which ticks, for registry
 * contents set up by hand. The tests write host values into the fixture's memory registry, and
 * where needed a setup ini file, then call Detect and compare the complete list of names and
 * ticks. The last test uses a registry kept in a file instead, to follow a parked folder from one
 * run to a later one and through its removal.
 */
#include "HostDetector.h"

#include "FileRegistry.h"
#include "SetupFixture.h"

#include <gtest/gtest.h>

namespace setup {
namespace {

constexpr RegRoot kDetectCU = RegRoot::CurrentUser;
constexpr RegRoot kDetectLM = RegRoot::LocalMachine;

using Listed = std::vector<std::pair<std::string, bool>>;

// The members must stay in this order: the detector keeps a reference to the probes, so these are
// built first. Both also refer to objects of the SetupFixture base, which exists before either of
// them.
struct Detection : SetupFixture {
    HostProbes probes{setupRegistry, files, keyboard};
    HostDetector detector{settings, setupRegistry, probes, ui};

    // Runs one detection and returns what the ui then holds, so repeated calls show whether the
    // list is rebuilt or added to.
    Listed Detect()
    {
        detector.DetectHosts();
        Listed out;
        for (const auto& h : ui.hosts)
            out.emplace_back(h.name, h.ticked);
        return out;
    }
    // Feeds two table rows: the unnamed value of the PluginPath key is the standard folder, and
    // the value called PluginPath one key higher is the additional path.
    void AddPhotoshopCs()
    {
        registry.SetString(kDetectLM, "Software\\Adobe\\Photoshop\\8.0\\PluginPath", "", "C:\\PS CS\\Plug-Ins");
        registry.SetString(kDetectLM, "Software\\Adobe\\Photoshop\\8.0", "PluginPath", "D:\\More");
    }
    void AddPhotoshop7()
    {
        registry.SetString(kDetectLM, "Software\\Adobe\\Photoshop\\7.0\\PluginPath", "", "C:\\PS7\\Plug-Ins");
    }
};

TEST(HostDetector, ListsFoundRowsInTableOrderWithTheirTicks)
{
    Detection d;
    d.AddPhotoshopCs();
    // All three folders are found, but only the first of the rows is expected to be ticked, as the
    // rows differ in their AutoSelect.
    for (int k = 0; k < 3; ++k)
        d.registry.SetString(kDetectCU,
                             "Software\\Jasc\\Paint Shop Pro 9\\FileLocations\\PlugIns\\" + std::to_string(k), "Dir",
                             "C:\\PSP9\\P" + std::to_string(k));
    // Found only through a probe and the temporary key.
    d.registry.SetString(kDetectLM, "Software\\Ulead Systems\\Ulead PhotoImpact\\8.5\\installer", "Path", "C:\\PI");
    // An empty value and a value of another type list nothing.
    d.registry.SetString(kDetectCU, "Software\\Brix AVIedit", "Plug0", "");
    d.registry.Set(kDetectCU, "Software\\Adobe\\ImageReady 2.0\\Preferences", "PluginFolder",
                   RegValue{RegType::Other, std::string("\x01\0\0\0", 4)});
    // A binary value counts as text.
    d.registry.Set(kDetectCU, "Software\\Serif\\PhotoPlus\\9.0\\Directories", "PluginRootDir",
                   RegValue{RegType::Binary, std::string("C:\\PhotoPlus\0", 13)});
    // The order is that of the table, not of the writes: Photoshop CS was written first and comes
    // last. The rows for AVIedit and ImageReady must be absent.
    EXPECT_EQ(d.Detect(), (Listed{{"Paint Shop Pro 9 by JASC, 1st path", true},
                                  {"Paint Shop Pro 9 by JASC, 2nd path", false},
                                  {"Paint Shop Pro 9 by JASC, 3rd path", false},
                                  {"PhotoImpact 8.5 by Ulead, standard", true},
                                  {"PhotoPlus 9 by Serif", true},
                                  {"PhotoShop CS by Adobe", true},
                                  {"PhotoShop CS by Adobe, additional path", true}}));
    EXPECT_FALSE(d.ui.customTicked);
    // The numbers are positions in the host table; 119 is the Photoshop 7 row, for which nothing
    // was written here. A row inserted above them shifts all three.
    EXPECT_TRUE(d.detector.IsDetected(121));
    EXPECT_TRUE(d.detector.IsDetected(122));
    EXPECT_FALSE(d.detector.IsDetected(119));
}

// Both Photoshop versions are installed in every case, so a missing row can only come from its
// switch. With all=0, photoshop=1 and photoshop8=0, version 7 has no entry of its own and takes
// the family's 1, while CS is stopped by its own 0. The value "no" counts as on, and therefore
// beats all=0.
TEST(HostDetector, EnabledSectionSwitchesRowsAndFamilies)
{
    struct Case {
        const char* enabled;
        Listed expected;
    } cases[] = {
        {"",
         {{"PhotoShop 7 by Adobe", true},
          {"PhotoShop CS by Adobe", true},
          {"PhotoShop CS by Adobe, additional path", true}}},
        {"all=0\nphotoshop8=1\n", {{"PhotoShop CS by Adobe", true}, {"PhotoShop CS by Adobe, additional path", true}}},
        {"photoshop=0\nphotoshop7=1\n", {{"PhotoShop 7 by Adobe", true}}},
        {"all=0\nphotoshop=1\nphotoshop8=0\n", {{"PhotoShop 7 by Adobe", true}}},
        {"PHOTOSHOP = 0\n", {}},
        {"photoshop=no\nall=0\n",
         {{"PhotoShop 7 by Adobe", true},
          {"PhotoShop CS by Adobe", true},
          {"PhotoShop CS by Adobe, additional path", true}}},
        // An empty specific entry falls through to the family's.
        {"photoshop8=\nphotoshop=0\n", {}},
    };
    for (const Case& c : cases) {
        Detection d;
        d.AddPhotoshop7();
        d.AddPhotoshopCs();
        d.WriteSetupIni(std::string("[enabled]\n") + c.enabled);
        EXPECT_EQ(d.Detect(), c.expected) << c.enabled;
    }
}

// Only the exact text "0" removes the ticks, so "no" and an empty entry must behave like "1". The
// rows are listed either way.
TEST(HostDetector, AutoselectZeroListsEverythingUnticked)
{
    for (const char* value : {"0", "1", "no", ""}) {
        Detection d;
        d.AddPhotoshopCs();
        d.WriteSetupIni(std::string("[options]\nautoselect=") + value + "\n");
        const bool ticked = std::string(value) != "0";
        EXPECT_EQ(d.Detect(),
                  (Listed{{"PhotoShop CS by Adobe", ticked}, {"PhotoShop CS by Adobe, additional path", ticked}}))
            << value;
    }
}

TEST(HostDetector, NothingFoundTicksTheCustomFolder)
{
    Detection d;
    EXPECT_EQ(d.Detect(), Listed{});
    EXPECT_TRUE(d.ui.customTicked);
    // A later detection that finds a host leaves the custom tick as it is.
    d.AddPhotoshop7();
    // Cleared by hand, so that a tick set by the second detection would show.
    d.ui.customTicked = false;
    EXPECT_EQ(d.Detect().size(), 1u);
    EXPECT_FALSE(d.ui.customTicked);
    // The list is cleared once per detection, also when nothing was found.
    EXPECT_EQ(d.ui.CallsStartingWith("ClearHosts").size(), 2u);
}

TEST(HostDetector, DetectionIsRebuiltAndMarksCleared)
{
    Detection d;
    d.AddPhotoshop7();
    d.Detect();
    ASSERT_TRUE(d.detector.IsDetected(119));
    // Removes the only value of the row; a mark left over from the first detection would keep
    // IsDetected true.
    d.registry.DeleteTree(kDetectLM, "Software\\Adobe\\Photoshop\\7.0\\PluginPath");
    EXPECT_EQ(d.Detect(), Listed{});
    EXPECT_FALSE(d.detector.IsDetected(119));
}

// The inner scope ends the first registry before another one loads the same file, so the folder
// found below can only have come from the file. The detector and probes are built here because
// those of the fixture work on its memory registry.
TEST(HostDetector, FolderParkedInTheFileRegistryIsFoundInALaterRun)
{
    TempTree state;
    const auto file = state.Path("user.reg");
    {
        Detection d;
        FileRegistry reg(file);
        SetupRegistry(reg).StoreTempPath("PS3", "C:\\Photoshop 3\\Plugins\\");
    }
    Detection d;
    FileRegistry reg(file);
    ASSERT_EQ(reg.LoadError(), "");
    SetupRegistry setupReg(reg);
    HostProbes probes(setupReg, d.files, d.keyboard);
    HostDetector detector(d.settings, setupReg, probes, d.ui);
    detector.DetectHosts();
    ASSERT_EQ(d.ui.hosts.size(), 1u);
    EXPECT_EQ(d.ui.hosts[0].name, "PhotoShop 3 by Adobe");
    EXPECT_TRUE(d.ui.hosts[0].ticked);
    // Confirmed closing forgets the parked folders.
    setupReg.DeleteTempKey();
    // A further registry reads the file afresh while the one that deleted the key is still alive,
    // so the deletion must already be on disk.
    EXPECT_EQ(FileRegistry(file).Read(kDetectCU, kTempKey, "PS3").type, RegType::Missing);
}

}  // namespace
}  // namespace setup
