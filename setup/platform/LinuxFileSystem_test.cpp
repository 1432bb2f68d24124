/*
 * Checks the mapping of Windows path texts and the file operations against real folders in a
 * temporary tree. The fixture gives each of its tests two drives and a current folder inside that
 * tree; a test then prepares files through the tree and asks for them in Windows spelling,
 * comparing the answer with what is on disk. The drive map's parser is tested alone, without the
 * fixture.
 */
#include "LinuxFileSystem.h"

#include "TempTree.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace setup {
namespace {

namespace fs = std::filesystem;

class LinuxFileSystemTest : public ::testing::Test {
protected:
    LinuxFileSystemTest()
    {
        tree.MakeDir("c");
        tree.MakeDir("d");
        tree.MakeDir("cwd");
        DriveMap map;
        // One letter is set in upper case and one in lower, and the tests ask for both drives in
        // either case, so the map must ignore the case of letters.
        map.Set('C', tree.Path("c"));
        map.Set('d', tree.Path("d"));
        files = std::make_unique<LinuxFileSystem>(map, tree.Path("cwd"));
    }
    // Declared before files, so it is destroyed after the object whose paths lie in it.
    TempTree tree;
    std::unique_ptr<LinuxFileSystem> files;
};

TEST(DriveMap, ParsesEntriesAndRefusesBadOnes)
{
    // The spaces around entries and the ";" at the end must be accepted.
    const auto map = DriveMap::Parse(" C=/srv/c ; d=/mnt/d;");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->Root('c'), fs::path("/srv/c"));
    EXPECT_EQ(map->Root('D'), fs::path("/mnt/d"));
    EXPECT_FALSE(map->Root('E'));
    // In order: a folder that is not absolute, a drive of two letters, no drive, no "=", and a
    // digit as drive.
    for (const char* bad : {"C=relative/path", "CC=/x", "=/x", "C", "1=/x"}) {
        std::string error;
        EXPECT_FALSE(DriveMap::Parse(bad, &error)) << bad;
        EXPECT_NE(error.find("bad drive map entry"), std::string::npos);
    }
}

TEST_F(LinuxFileSystemTest, PathTextsMapThroughTheDrives)
{
    // Only this branch exists below drive C. Names along it come back in their spelling on disk,
    // while names not found, such as New and x.8bf, come back as typed.
    tree.MakeDir("c/Program Files/Host/Plug-Ins");
    struct Case {
        const char* text;
        std::optional<fs::path> expected;
    } cases[] = {
        {"C:\\Program Files\\Host\\Plug-Ins\\", tree.Path("c/Program Files/Host/Plug-Ins")},
        {"c:\\PROGRAM FILES\\host\\plug-ins", tree.Path("c/Program Files/Host/Plug-Ins")},
        {"C:\\Program Files\\\\Host\\.\\New\\x.8bf", tree.Path("c/Program Files/Host/New/x.8bf")},
        {"C:\\..\\..\\etc\\passwd", tree.Path("c/etc/passwd")},
        {"C:\\a\\..\\..\\b", tree.Path("c/b")},
        {"C:", tree.Path("c")},
        {"D:/x/y", tree.Path("d/x/y")},
        {"plugins\\a.8bf", tree.Path("cwd/plugins/a.8bf")},
        {"/opt/setup/setup.ini", fs::path("/opt/setup/setup.ini")},
        {"E:\\x", std::nullopt},
        {"\\\\server\\share\\x", std::nullopt},
        {"\\rooted", std::nullopt},
        {"", std::nullopt},
    };
    // In "C:\a\..\..\b" the first ".." removes a and the second finds nothing left to remove,
    // which leaves c/b.
    for (const Case& c : cases)
        EXPECT_EQ(files->ToHostPath(c.text), c.expected) << c.text;
}

TEST_F(LinuxFileSystemTest, ListingIsSortedFilteredAndMarksFolderLinks)
{
    tree.Write("c/app/b.8bf", "b");
    tree.Write("c/app/A.8BF", "a");
    tree.Write("c/app/c.txt", "c");
    tree.MakeDir("c/app/sub.8bf");
    // This link points back to a folder above itself, so a walk that followed it would not end;
    // its own entry kind lets callers stop there. The dangling link below is listed as a file.
    tree.Link("c/app/loop.8bf", tree.Path("c"));
    tree.Link("c/app/dangling.8bf", tree.Path("c/nothing"));
    const auto entries = files->List("C:\\app\\", "*.8bf");
    std::vector<std::pair<std::string, EntryKind>> got;
    for (const auto& e : entries)
        got.emplace_back(e.name, e.kind);
    EXPECT_EQ(got, (std::vector<std::pair<std::string, EntryKind>>{{"A.8BF", EntryKind::File},
                                                                   {"b.8bf", EntryKind::File},
                                                                   {"dangling.8bf", EntryKind::File},
                                                                   {"loop.8bf", EntryKind::FolderLink},
                                                                   {"sub.8bf", EntryKind::Folder}}));
    EXPECT_TRUE(files->List("C:\\missing", "*").empty());
}

TEST_F(LinuxFileSystemTest, ExistenceAndFolderCreation)
{
    tree.Write("c/file.txt", "x");
    EXPECT_TRUE(files->FileExists("C:\\FILE.TXT"));
    EXPECT_FALSE(files->DirExists("C:\\file.txt"));
    EXPECT_TRUE(files->DirExists("C:\\"));
    EXPECT_FALSE(files->DirExists("E:\\"));
    // Must run before the next line creates "one", since it relies on the parent being absent.
    EXPECT_FALSE(files->CreateDir("C:\\one\\two"));  // one level only
    EXPECT_TRUE(files->CreateDir("C:\\one"));
    EXPECT_TRUE(files->ForceDirs("C:\\one\\two\\three"));
    EXPECT_TRUE(fs::is_directory(tree.Path("c/one/two/three")));
    EXPECT_FALSE(files->ForceDirs("C:\\file.txt\\sub"));
    EXPECT_TRUE(files->IsFixedDrive("C:\\"));
    EXPECT_TRUE(files->IsFixedDrive("d:\\"));
    EXPECT_FALSE(files->IsFixedDrive("E:\\"));
}

TEST_F(LinuxFileSystemTest, TextIsDecodedAndSpecialFilesAreRefused)
{
    // The literal is split because the "c" of "caf" is a hex digit and would otherwise be read as
    // part of the \xBF escape.
    tree.Write("c/utf8.txt",
               "\xEF\xBB\xBF"
               "caf\xC3\xA9");
    // 0xE9 followed by a space is not valid UTF-8, so the whole text is read as Windows-1252: 0xE9
    // becomes C3 A9 and 0x80 the euro sign, E2 82 AC.
    tree.Write("c/ansi.txt", "caf\xE9 \x80");
    EXPECT_EQ(files->ReadText("C:\\utf8.txt"), "caf\xC3\xA9");
    EXPECT_EQ(files->ReadText("C:\\ansi.txt"), "caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_FALSE(files->ReadText("C:\\missing.txt"));
    EXPECT_FALSE(files->ReadText("C:\\"));
    // Nothing opens the pipe for writing, so an ordinary open for reading would hang the test
    // instead of failing it.
    ASSERT_EQ(::mkfifo(tree.Path("c/pd.ini").c_str(), 0600), 0);
    EXPECT_FALSE(files->ReadText("C:\\pd.ini"));  // must not block on a pipe
}

TEST_F(LinuxFileSystemTest, CopyReplacesWritableFilesAndReportsFailures)
{
    tree.Write("c/src/a.8bf", "new");
    tree.Write("c/dst/a.8bf", "old");
    EXPECT_TRUE(files->CopyFile("C:\\src\\a.8bf", "C:\\dst\\a.8bf").ok);
    EXPECT_EQ(tree.Read("c/dst/a.8bf"), "new");

    // A read-only target stays as it was.
    tree.Write("c/dst/ro.8bf", "old");
    // The folder stays writable, and a rename on Linux would replace the file whatever its mode,
    // so the refusal has to come from the target's own permissions.
    fs::permissions(tree.Path("c/dst/ro.8bf"), fs::perms::owner_read | fs::perms::group_read);
    const CopyResult readOnly = files->CopyFile("C:\\src\\a.8bf", "C:\\dst\\ro.8bf");
    EXPECT_FALSE(readOnly.ok);
    EXPECT_EQ(readOnly.code, static_cast<std::uint32_t>(EACCES));
    EXPECT_EQ(readOnly.text, "Permission denied");
    EXPECT_EQ(tree.Read("c/dst/ro.8bf"), "old");

    const CopyResult missing = files->CopyFile("C:\\src\\none.8bf", "C:\\dst\\none.8bf");
    EXPECT_EQ(missing.code, static_cast<std::uint32_t>(ENOENT));
    EXPECT_EQ(missing.text, "No such file or directory");
    // A copy neither creates the target's folder nor accepts a folder as its source.
    EXPECT_FALSE(files->CopyFile("C:\\src\\a.8bf", "C:\\nofolder\\a.8bf").ok);
    EXPECT_FALSE(files->CopyFile("C:\\src", "C:\\dst\\src").ok);

    // A link at the target is replaced; the file it pointed to is untouched.
    tree.Write("d/victim.txt", "keep");
    tree.Link("c/dst/link.8bf", tree.Path("d/victim.txt"));
    EXPECT_TRUE(files->CopyFile("C:\\src\\a.8bf", "C:\\dst\\link.8bf").ok);
    EXPECT_EQ(tree.Read("d/victim.txt"), "keep");
    // symlink_status looks at the entry itself; a status that followed links would accept a
    // surviving link to victim.txt as a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(tree.Path("c/dst/link.8bf"))));

    // No temporary files are left behind.
    for (const auto& e : fs::directory_iterator(tree.Path("c/dst")))
        EXPECT_NE(e.path().filename().string().rfind(".fxcopy", 0), 0u) << e.path();
}

}  // namespace
}  // namespace setup
