/*
 * Pins the path and placeholder functions with literal texts, and the message lookup along with
 * them. The tables pair an input with its expected result and print the input on a mismatch, so a
 * new case needs only a new row. Real message texts serve as templates, which means that a change
 * of wording in the message table also fails here.
 */
#include "PathText.h"

#include "MessageTable.h"

#include <gtest/gtest.h>

namespace setup {
namespace {

TEST(PathText, AddBackslash)
{
    EXPECT_EQ(AddBackslash("C:\\Plugins"), "C:\\Plugins\\");
    EXPECT_EQ(AddBackslash("C:\\Plugins\\"), "C:\\Plugins\\");
    // Empty stays empty: a lone "\" would turn "no folder" into a root path.
    EXPECT_EQ(AddBackslash(""), "");
}

TEST(PathText, ExtractFileDirKeepsTheRootSeparator)
{
    // The first two rows differ by one backslash: a single trailing one is dropped, but of two the
    // last follows another "\" and both stay. "C:\a.8bf" keeps its separator because "C:" alone
    // would not name the root.
    struct Case {
        const char* path;
        const char* dir;
    } cases[] = {
        {"C:\\Host\\Plugins\\Sub\\", "C:\\Host\\Plugins\\Sub"},
        {"C:\\Host\\Plugins\\\\", "C:\\Host\\Plugins\\\\"},
        {"C:\\Host\\a.8bf", "C:\\Host"},
        {"C:\\a.8bf", "C:\\"},
        {"C:a.8bf", "C:"},
        {"plugins\\a.8bf", "plugins"},
        {"a.8bf", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtractFileDir(c.path), c.dir) << c.path;
}

TEST(PathText, ConfinedPathsStayInsideTheirFolder)
{
    // The rows "a..b\x.." and ".\x.8bf" guard against a check that is too strict, since only a
    // component that is exactly ".." is refused. "a.8bf:stream" fails on its colon alone, wherever
    // that stands.
    struct Case {
        const char* path;
        bool confined;
    } cases[] = {
        {"", true},
        {"*.8bf", true},
        {"plugins\\*.8bf", true},
        {"Tamsell\\Filters", true},
        {"a..b\\x..", true},
        {".\\x.8bf", true},
        {"..\\x.dll", false},
        {"plugins\\..\\..\\x", false},
        {"plugins/../x", false},
        {"x\\..", false},
        {"\\Windows\\x.dll", false},
        {"/etc/x", false},
        {"C:\\x\\*.dll", false},
        {"C:x.dll", false},
        {"a.8bf:stream", false},
        {"\\\\server\\share", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsConfinedRelativePath(c.path), c.confined) << c.path;
}

TEST(PathText, PlaceholdersAreReplacedEverywhere)
{
    EXPECT_EQ(ReplaceAll(MessageText(kMsgCopyFailed), "#f", "plugins\\a.8bf"),
              "The file plugins\\a.8bf could not be copied.\nError: #e");
    EXPECT_EQ(ReplaceAll("#d and #d, not #D", "#d", "C:\\x"), "C:\\x and C:\\x, not #D");
    // The value contains the searched name twice; a replacement that searched its own output would
    // never finish.
    EXPECT_EQ(ReplaceAll("#t#t", "#t", "#t#t"), "#t#t#t#t");
    // One pass: a value holding another placeholder's name is shown as it is.
    EXPECT_EQ(ReplacePlaceholders(MessageText(kMsgCopyFailed), {{"#f", "odd#e.8bf"}, {"#e", "Permission denied"}}),
              "The file odd#e.8bf could not be copied.\nError: Permission denied");
    EXPECT_EQ(ReplacePlaceholders("#e#e", {{"#e", "1"}}), "11");
    EXPECT_EQ(MessageText(0), "");
    // 15 is the first number past the table, as 0 is the last one before it.
    EXPECT_EQ(MessageText(15), "");
    EXPECT_EQ(MessageText(kMsgFolderNotCreated), "Subdirectory #d could not be created.");
}

}  // namespace
}  // namespace setup
