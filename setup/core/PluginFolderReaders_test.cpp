/*
 * Covers the tree search on a fixture's folder tree and the two readers on lines given in the
 * test. Files are written under names such as "c/app", which the search sees as "C:\app". Scripted
 * keyboards decide at which poll Escape counts as pressed, and the poll count then shows how many
 * folders were visited. The readers need no files, since their line-based forms are called
 * directly.
 */
#include "PluginFolderReaders.h"

#include "SetupFixture.h"

#include <gtest/gtest.h>

namespace setup {
namespace {

TEST(FindFileInTree, FindsTheFirstExactNameDepthFirst)
{
    SetupFixture f;
    f.tree.Write("c/app/a/deep/Fireworks 4 Preferences.txt", "x");
    f.tree.Write("c/app/b/Fireworks 4 Preferences.txt", "x");
    f.tree.Write("c/app/A0/fireworks 4 preferences.txt", "wrong case");
    // A folder whose name merely starts with the wanted one, to catch a prefix match.
    f.tree.MakeDir("c/app/a/deep/Fireworks 4 Preferences.txt.d");
    EXPECT_EQ(FindFileInTree(f.files, f.keyboard, "C:\\app", "Fireworks 4 Preferences.txt"),
              "C:\\app\\a\\deep\\Fireworks 4 Preferences.txt");
    // The same folder with its trailing backslash, which must be accepted as well.
    EXPECT_EQ(FindFileInTree(f.files, f.keyboard, "C:\\app\\", "nothing.txt"), "");
    // A folder carrying the name is not the file.
    f.tree.MakeDir("c/only/x.txt");
    EXPECT_EQ(FindFileInTree(f.files, f.keyboard, "C:\\only", "x.txt"), "");
}

TEST(FindFileInTree, EscapeAbandonsFoldersAndPollsOncePerFolder)
{
    SetupFixture f;
    f.tree.Write("c/app/a/x/y.txt", "x");
    f.tree.Write("c/app/b/y.txt", "x");
    // Pressed from the first poll on, so the search ends before it lists anything and no second
    // poll follows.
    ScriptedKeyboard always(1);
    EXPECT_EQ(FindFileInTree(f.files, always, "C:\\app", "y.txt"), "");
    EXPECT_EQ(always.Polls(), 1);
    // Escape while inside "a" skips it; the search goes on with "b".
    ScriptedKeyboard duringA([](int poll) { return poll == 2; });
    EXPECT_EQ(FindFileInTree(f.files, duringA, "C:\\app", "y.txt"), "C:\\app\\b\\y.txt");
    // Poll 1 is "app", 2 is "a" and 3 is "b"; "a\x" is never polled because "a" was left before
    // its entries were listed.
    EXPECT_EQ(duringA.Polls(), 3);
}

TEST(FindFileInTree, FolderLinksAreNeverEntered)
{
    SetupFixture f;
    f.tree.MakeDir("c/app/sub");
    // The link leads back to its own ancestor, so a search that entered it would go round in
    // circles; the second link leads to a folder that does hold the target, so entering it would
    // give a wrong hit.
    f.tree.Link("c/app/sub/loop", f.tree.Path("c/app"));
    f.tree.Link("c/app/elsewhere", f.tree.Path("d"));
    f.tree.Write("d/target.txt", "x");
    EXPECT_EQ(FindFileInTree(f.files, f.keyboard, "C:\\app", "target.txt"), "");
    EXPECT_EQ(f.keyboard.Polls(), 2);  // app and sub only
}

TEST(ReadPrefsPluginsDir, UseFlagAndLastFolderPairDecide)
{
    using Lines = std::vector<std::string>;
    // The rows pin how pairs combine: flag and folder in either order, a "true" that a later
    // "false" does not undo, and the last folder replacing the first. In the last row "</string>"
    // is at 0 and "<string>" at 13, so both tags are found but in the wrong order.
    struct Case {
        const char* what;
        Lines lines;
        const char* expected;
    } cases[] = {
        {"used",
         {"<key>UseExtraPhotoshopPluginsDir</key>", "  <bool>true</bool>  ", "\t<key>ExtraPhotoshopPluginsDir</key>",
          "\t<string>C:\\PS Plugins</string>"},
         "C:\\PS Plugins"},
        {"flag after folder",
         {"<key>ExtraPhotoshopPluginsDir</key>", "<string>C:\\X</string>", "<key>UseExtraPhotoshopPluginsDir</key>",
          "<bool>true</bool>"},
         "C:\\X"},
        {"not used",
         {"<key>UseExtraPhotoshopPluginsDir</key>", "<bool>false</bool>", "<key>ExtraPhotoshopPluginsDir</key>",
          "<string>C:\\X</string>"},
         ""},
        {"flag is sticky, last folder wins",
         {"<key>UseExtraPhotoshopPluginsDir</key>", "<bool>true</bool>", "<key>UseExtraPhotoshopPluginsDir</key>",
          "<bool>false</bool>", "<key>ExtraPhotoshopPluginsDir</key>", "<string>C:\\A</string>",
          "<key>ExtraPhotoshopPluginsDir</key>", "<string>C:\\B</string>"},
         "C:\\B"},
        {"key on the last line",
         {"<key>UseExtraPhotoshopPluginsDir</key>", "<bool>true</bool>", "<key>ExtraPhotoshopPluginsDir</key>"},
         ""},
        {"value without string tags",
         {"<key>UseExtraPhotoshopPluginsDir</key>", "<bool>true</bool>", "<key>ExtraPhotoshopPluginsDir</key>",
          "</string>C:\\X<string>"},
         ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadPrefsPluginsDir(c.lines), c.expected) << c.what;
}

TEST(ReadCanvasPluginPath, LengthCountsFromTheFirstQuote)
{
    using Lines = std::vector<std::string>;
    // "C:\Canvas\P" is 11 characters long, so the stated length ends just before the closing
    // quote, while 500 runs to the line's end and takes that quote along. The second row has a
    // valid second line that must not be reached once the first has failed. "(PPRF:plugInPat" is
    // 15 characters, one short of the minimum.
    struct Case {
        const char* what;
        Lines lines;
        const char* expected;
    } cases[] = {
        {"plain", {"xPPRF:other,3) \"abc\"", "(PPRF:plugInPath,11) \"C:\\Canvas\\P\" more"}, "C:\\Canvas\\P"},
        {"first match only", {"(PPRF:plugInPath,x) \"a\"", "(PPRF:plugInPath,1) \"b\""}, ""},
        {"length past the end", {"(PPRF:plugInPath,500) \"C:\\P\""}, "C:\\P\""},
        {"zero length", {"(PPRF:plugInPath,0) \"C:\\P\""}, ""},
        {"negative length", {"(PPRF:plugInPath,-3) \"C:\\P\""}, ""},
        {"no quote", {"(PPRF:plugInPath,3) C:\\P"}, ""},
        {"wrong column", {"PPRF:plugInPath,3) \"abc\""}, ""},
        {"short line", {"(PPRF:plugInPat"}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadCanvasPluginPath(c.lines), c.expected) << c.what;
}

}  // namespace
}  // namespace setup
