/*
 * Checks the global host table by literal row number: how many rows use each registry root and the
 * shared temporary key, what a sample of rows holds field by field, and which rows of a multi-path
 * program start out ticked. The sampled names also go back through FindHostRow, so a display name
 * must lead to its own row. Inserting, removing or moving a row shifts the numbers after it, and
 * the cases here must shift with it.
 */
#include "HostTable.h"

#include <gtest/gtest.h>

namespace setup {
namespace {

TEST(HostTable, CountsByRootAndTemporaryKey)
{
    int currentUser = 0, localMachine = 0, temp = 0;
    for (const HostEntry& e : kHostTable) {
        // A true comparison adds 1 to its counter. The two root totals below come to 168, so the
        // table must reach at least row 167, the highest one sampled further on.
        currentUser += e.RootKey == RegRoot::CurrentUser;
        localMachine += e.RootKey == RegRoot::LocalMachine;
        temp += e.KeyPath == "Software\\Tamsell\\Temp";
    }
    EXPECT_EQ(currentUser, 144);
    EXPECT_EQ(localMachine, 24);
    EXPECT_EQ(temp, 77);
}

TEST(HostTable, RowsExpandedFromTheirTemplates)
{
    // The expected entries are filled by position, so they depend on the order of HostEntry's
    // fields. The two numbers are AutoSelect and then AddSubdir: 1, 0 in row 31 means ticked at
    // first but installed without a sub-folder.
    struct Case {
        std::size_t row;
        HostEntry expected;
    } cases[] = {
        {0,
         {RegRoot::CurrentUser, "Software\\Tamsell\\Temp", "AFX41", "After FX 4.1 by Adobe", 1, 1, "afterfx",
          "afterfx41"}},
        {4,
         {RegRoot::CurrentUser, "Software\\Deneba\\Canvas 8\\Tools", "Tools_Dir", "Canvas 8 by Deneba", 1, 1, "canvas",
          "canvas8"}},
        {21,
         {RegRoot::CurrentUser, "Software\\Ulead Systems\\Ulead GIF Animator\\3.0\\PathInfo", "ApsDir2",
          "Gif Animator 3 by Ulead, 2nd path", 0, 1, "gifanimator", "gifanimator3"}},
        {30,
         {RegRoot::LocalMachine, "Software\\Microsoft\\Microsoft Image Composer\\Plug Ins", "Secondary Plug In Path",
          "Image Composer 1.0 by Microsoft, 2nd path", 0, 0, "imagecomposer", "imagecomposer1"}},
        {31,
         {RegRoot::CurrentUser, "Software\\Tamsell\\Temp", "IEP4", "Image Explorer Pro 4 by CDH Productions", 1, 0,
          "imageexplorerpro", "imageexplorerpro4"}},
        {55,
         {RegRoot::CurrentUser, "Software\\Jasc\\Paint Shop Pro 9\\FileLocations\\PlugIns\\0", "Dir",
          "Paint Shop Pro 9 by JASC, 1st path", 1, 1, "paintshoppro", "paintshoppro9"}},
        {70,
         {RegRoot::CurrentUser, "Software\\Corel\\Paint Shop Pro\\10\\FileLocations\\PlugIns\\7", "Dir",
          "Paint Shop Pro 10 by Corel, 8th path", 0, 1, "paintshoppro", "paintshoppro10"}},
        {74,
         {RegRoot::CurrentUser, "Software\\Tamsell\\Temp", "PiP1", "PhotoImpact by Ulead, 1st path", 0, 1,
          "photoimpact", "photoimpactall"}},
        {86,
         {RegRoot::CurrentUser, "Software\\Tamsell\\Temp", "Pi85", "PhotoImpact 8.5 by Ulead, standard", 1, 1,
          "photoimpact", "photoimpact85"}},
        {121,
         {RegRoot::LocalMachine, "Software\\Adobe\\Photoshop\\8.0\\PluginPath", "", "PhotoShop CS by Adobe", 1, 1,
          "photoshop", "photoshop8"}},
        {122,
         {RegRoot::LocalMachine, "Software\\Adobe\\Photoshop\\8.0", "PluginPath",
          "PhotoShop CS by Adobe, additional path", 1, 1, "photoshop", "photoshop8"}},
        {159,
         {RegRoot::CurrentUser, "Software\\Tamsell\\Temp", "XXP1", "Xara Xtreme 2 by Xara, 1st additional path", 0, 1,
          "xaraxtreme", "xaraxtreme2"}},
        {167, {RegRoot::CurrentUser, "Software\\Tamsell\\Temp", "xR2", "xRes 2 by MacroMedia", 1, 1, "xres", "xres2"}},
    };
    for (const Case& c : cases) {
        const HostEntry& e = kHostTable[c.row];
        EXPECT_EQ(e.RootKey, c.expected.RootKey) << c.row;
        EXPECT_EQ(e.KeyPath, c.expected.KeyPath) << c.row;
        EXPECT_EQ(e.ValueName, c.expected.ValueName) << c.row;
        EXPECT_EQ(e.DisplayName, c.expected.DisplayName) << c.row;
        EXPECT_EQ(e.AutoSelect, c.expected.AutoSelect) << c.row;
        EXPECT_EQ(e.AddSubdir, c.expected.AddSubdir) << c.row;
        EXPECT_EQ(e.FamilyKey, c.expected.FamilyKey) << c.row;
        EXPECT_EQ(e.SpecificKey, c.expected.SpecificKey) << c.row;
        // The name must be distinct enough to lead back to this very row: rows 121 and 122 belong
        // to one program and differ in name only by "additional path".
        EXPECT_EQ(FindHostRow(c.expected.DisplayName), static_cast<int>(c.row));
    }
    // A miss is -1, so a result has to be checked before it is used as an index.
    EXPECT_EQ(FindHostRow("No such host"), -1);
}

TEST(HostTable, MultiPathLinesTickOnlyTheirFirstRow)
{
    // Lines of several numbered paths: first row ticked, the others not.
    for (auto [first, count] : {std::pair{20, 4},
                                {24, 4},
                                {32, 8},
                                {43, 3},
                                {55, 8},
                                {63, 8},
                                {72, 2},
                                {91, 2},
                                {93, 8},
                                {101, 8},
                                {137, 8},
                                {145, 8}}) {
        // Row 70 is 63 + 7, the 8th path, and must be unticked, while row 63 itself must be
        // ticked. Row 74 is left out of the pairs: it is named a 1st path, yet the sample above
        // expects it unticked.
        for (int k = 0; k < count; ++k)
            EXPECT_EQ(kHostTable[static_cast<std::size_t>(first + k)].AutoSelect, k == 0 ? 1 : 0) << first + k;
    }
}

}  // namespace
}  // namespace setup
