/*
 * Tests ini lookups through the real Linux file system on files written to a temporary folder, so
 * decoding and path mapping take part as well. One table covers the matching and trimming rules;
 * the other tests cover key listing and the absence of caching.
 */
#include "ProfileFile.h"

#include "LinuxFileSystem.h"
#include "TempTree.h"

#include <gtest/gtest.h>

namespace setup {
namespace {

class ProfileFileTest : public ::testing::Test {
protected:
    TempTree tree;
    // No drive is needed: the tree's root is the current folder, so the plain name "setup.ini" is
    // found there. The tree must be declared first, as this initializer uses it.
    LinuxFileSystem files{DriveMap(), tree.Root()};
};

TEST_F(ProfileFileTest, LookupFollowsTheWindowsProfileRules)
{
    // The line "top" stands before any header and so belongs to no section, and "[ options ]"
    // repeats the first section's name once its spaces are trimmed.
    tree.Write("setup.ini",
               "top=ignored\r\n"
               "[Options]\r\n"
               "  SubDir  =  Tamsell Filters  \r\n"
               "custom=\"C:\\Quoted Folder\"\r\n"
               "single='x'\r\n"
               "mixed=\"x'\r\n"
               "empty=\r\n"
               ";comment=1\r\n"
               "dup=first\r\n"
               "dup=second\r\n"
               "[ options ]\r\n"
               "late=from the second section\r\n"
               "[enabled]\r\n"
               "PhotoShop=0\r\n");
    const ProfileFile ini(files, "setup.ini");
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"options", "subdir", "Tamsell Filters"},
        {"OPTIONS", "custom", "C:\\Quoted Folder"},
        {"options", "single", "x"},
        {"options", "mixed", "\"x'"},
        {"options", "empty", ""},
        {"options", ";comment", ""},
        {"options", "dup", "first"},
        {"options", "late", ""},  // only the first section of a name counts
        {"options", "top", ""},
        {"enabled", "photoshop", "0"},
        {"missing", "subdir", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key), c.expected) << c.section << "/" << c.key;
}

TEST_F(ProfileFileTest, KeysComeInFileOrderWithDuplicates)
{
    tree.Write("setup.ini", "[files]\nb=plugins\\*.8bf\n;x=1\na=readme.txt\nb=again\n[other]\nc=1\n");
    EXPECT_EQ(ProfileFile(files, "setup.ini").ReadKeys("FILES"), (std::vector<std::string>{"b", "a", "b"}));
}

TEST_F(ProfileFileTest, FileIsReadAfreshForEveryLookup)
{
    // The same object is used throughout, first with no file on disk. The two later texts have
    // equal length, so a cache checking only the size would be caught too.
    const ProfileFile ini(files, "setup.ini");
    EXPECT_EQ(ini.ReadString("options", "subdir"), "");
    tree.Write("setup.ini", "[options]\nsubdir=one\n");
    EXPECT_EQ(ini.ReadString("options", "subdir"), "one");
    tree.Write("setup.ini", "[options]\nsubdir=two\n");
    EXPECT_EQ(ini.ReadString("options", "subdir"), "two");
}

}  // namespace
}  // namespace setup
