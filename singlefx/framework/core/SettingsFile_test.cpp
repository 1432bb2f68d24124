/*
 * Tests the settings file from both ends: the exact bytes a save produces, and which files a load
 * accepts or turns away without touching the parameter block. Values travel from the block through
 * a layout into a file and back, and expected contents are put together by small helpers instead
 * of by the class under test. Refusals are often judged by status and error text besides the
 * return value, and the save tests compare the whole folder before and after, so side effects next
 * to the target show up too. Fixture tests each work in a folder of their own.
 */
#include "SettingsFile.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "EffectModule.h"
#include "ParameterBlock.h"
#include "testing/FakeHost.h"

namespace singlefx {
namespace {

namespace fs = std::filesystem;

// Reads through raw buffer iterators, which skip no whitespace. A file that cannot be opened gives
// an empty vector, so callers compare size or contents.
std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates what was there, so a shorter file leaves no tail of a longer one. The stream closes on
// return, and a reader may open the path straight away.
void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Keeps the name pointer and not the text, so the string must outlive the layout. At most
// kMaxSettingsSlots words fit; the tests for larger counts build their layouts directly.
SettingsLayout Layout(const char* name, std::vector<uint8_t> words)
{
    SettingsLayout layout{name, int32_t(words.size()), {}};
    for (size_t i = 0; i < words.size(); ++i)
        layout.words[i] = words[i];
    return layout;
}

// The header of a file written by `name`: magic, zero-filled name, byte 83.
std::vector<uint8_t> Header(const char* name)
{
    // 84 is 3 bytes of magic, 80 of name and 1 unused. The zero fill also ends the name, provided
    // it is shorter than its field.
    std::vector<uint8_t> bytes(84, 0);
    std::memcpy(bytes.data(), "zel", 3);
    std::memcpy(bytes.data() + 3, name, std::strlen(name));
    return bytes;
}

// Every entry below a folder: file contents, link targets and folders, so a
// comparison shows a changed byte, a replaced link or a stray temporary file.
std::map<std::string, std::string> Snapshot(const fs::path& root)
{
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        // Relative names let a snapshot be compared with literal lists, wherever the temporary
        // folder lies.
        const std::string name = entry.path().lexically_relative(root).string();
        // Links are asked about first, because is_directory follows them and would report a link
        // to a folder as the folder itself.
        if (entry.is_symlink()) {
            entries[name] = "link to " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            entries[name] = "folder";
        } else {
            const std::vector<uint8_t> bytes = ReadBytes(entry.path());
            entries[name] = std::string(bytes.begin(), bytes.end());
        }
    }
    return entries;
}

// Files of this process may grow to `bytes` only while it lives; past that a
// write fails as on a full disk, for root as well.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Growing past the limit raises SIGXFSZ, which by default ends the process; once it is
        // ignored, the write returns an error instead.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard one keeps its value, so the destructor can
        // raise the limit again without special rights.
        const rlimit limit{bytes, saved_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit goes back first and the signal second, so the default action never returns while
    // the small limit still holds.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

class SettingsFileTest : public ::testing::Test {
protected:
    // Process number and test name together keep test runs that go on side by side out of each
    // other's folders.
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("sfx-settings-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        block = std::make_unique<HeldParameterBlock>();
    }
    void TearDown() override { fs::remove_all(dir); }

    // A copy of the first n words, so that a test can compare them with a list in one go.
    std::vector<int32_t> Words(int n) const { return {block->effect, block->effect + n}; }

    fs::path dir;
    std::unique_ptr<HeldParameterBlock> block;
};

TEST_F(SettingsFileTest, WritesTheGoldenBytes)
{
    const SettingsLayout layout = Layout("Midnight (Green)", {0, 1, 2});
    // The values are picked for their bytes: -1 shows the sign as four 0xFF, and 0x01020304 comes
    // out as 4, 3, 2, 1, lowest byte first. The 77 in word 3 must not appear in the file.
    block->effect[0] = 60;
    block->effect[1] = -1;
    block->effect[2] = 0x01020304;
    block->effect[3] = 77;  // not a stored slot
    SettingsFile file((dir / "m.zel").string(), *block, layout);
    ASSERT_EQ(file.Write(), 1);

    std::vector<uint8_t> expected = Header("Midnight (Green)");
    const uint8_t slots[] = {60, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1};
    expected.insert(expected.end(), std::begin(slots), std::end(slots));
    EXPECT_EQ(ReadBytes(dir / "m.zel"), expected);
}

TEST_F(SettingsFileTest, FileSizeFollowsTheSlotCount)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> words;
        size_t size;
    };
    // Each size is 84 + 4 x slots: 88 for one, 92 for two, 100 for four and 124 for the full ten.
    const Case cases[] = {
        {"Contrast Filter: Green", {0}, 88},
        {"B/W Conversion", {0, 1}, 92},
        {"Kerfline1.0 Inkjet (Autoscan)", {0, 1, 2, 3}, 100},
        {"Weird Dreams", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 124},
    };
    // The cases save to one path, so from the second on the size also shows that the earlier file
    // was replaced as a whole.
    for (const Case& c : cases) {
        const fs::path path = dir / "f.zel";
        SettingsFile file(path.string(), *block, Layout(c.name, c.words));
        ASSERT_EQ(file.Write(), 1) << c.name;
        const std::vector<uint8_t> bytes = ReadBytes(path);
        ASSERT_EQ(bytes.size(), c.size) << c.name;
        // Read as a C string, so this also depends on the zero after the name.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 3)), c.name);
        EXPECT_EQ(bytes[83], 0) << "the unused byte is written as 0";
    }
}

TEST_F(SettingsFileTest, StoresOnlyTheKeyWordsInKeyOrder)
{
    // A plug-in whose keys carry its third and fifth effect words.
    const SettingsLayout layout = Layout("Sunshine (quick)", {2, 4});
    // The words hold 10, 20 and so on to 60, which puts 30 in word 2 and 50 in word 4.
    for (int i = 0; i < 6; ++i)
        block->effect[i] = 10 * (i + 1);
    const std::string path = (dir / "s.zel").string();
    ASSERT_EQ(SettingsFile(path, *block, layout).Write(), 1);
    const std::vector<uint8_t> bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), 92u);
    // Slots start at 84 and 88; comparing the low byte is enough for values this small.
    EXPECT_EQ(bytes[84], 30);
    EXPECT_EQ(bytes[88], 50);

    // Every word gets a value that was not saved, so the restored words stand out from those a
    // load must leave alone.
    for (int i = 0; i < 6; ++i)
        block->effect[i] = -7;
    SettingsFile reader(path, *block, layout);
    ASSERT_EQ(reader.Read(), 1);
    EXPECT_EQ(Words(6), (std::vector<int32_t>{-7, -7, 30, -7, 50, -7}));
}

TEST_F(SettingsFileTest, LayoutOfAnEffectFollowsItsKeys)
{
    EffectModule effect{};
    effect.effectName = "Duplex";
    effect.keyCount = 3;
    effect.keyWords[0] = 2;
    effect.keyWords[1] = 4;
    effect.keyWords[2] = 5;
    // Without a count the default of -1 applies, which takes the effect's keyCount.
    const SettingsLayout all = SettingsLayout::Of(effect);
    EXPECT_EQ(all.slotCount, 3);
    EXPECT_EQ(all.words[2], 5);
    // Files that carry fewer slots than the plug-in has keys.
    EXPECT_EQ(SettingsLayout::Of(effect, 2).slotCount, 2);

    // An effect's layout is a constant, as its dialog's Save button needs.
    static constexpr EffectModule kConstant = [] {
        EffectModule e{};
        e.effectName = "Pastel";
        e.keyCount = 2;
        e.keyWords[0] = 3;
        e.keyWords[1] = 1;
        return e;
    }();
    // Being constexpr, this compiles only while Of can run at compile time; a change that prevents
    // it breaks the build and not just the test.
    static constexpr SettingsLayout kLayout = SettingsLayout::Of(kConstant);
    static_assert(kLayout.slotCount == 2 && kLayout.words[0] == 3);
}

TEST_F(SettingsFileTest, RefusesTheFileOfAnotherEffect)
{
    const fs::path path = dir / "g.zel";
    block->effect[0] = 5;
    ASSERT_EQ(SettingsFile(path.string(), *block, Layout("Midnight (Green)", {0, 1, 2})).Write(), 1);
    // Differs from the saved 5, so a load that went ahead in spite of the name would be seen in
    // the block.
    block->effect[0] = 9;

    SettingsFile reader(path.string(), *block, Layout("Midnight (Sepia)", {0, 1, 2}));
    EXPECT_EQ(reader.Read(), 0);
    EXPECT_EQ(reader.LastStatus(), SettingsFile::Status::kForeignEffect);
    EXPECT_EQ(reader.ErrorText(), "This file was created by the\n Midnight (Green) filter!");
    EXPECT_EQ(block->effect[0], 9);
}

TEST_F(SettingsFileTest, NameComparisonIsExact)
{
    // Other case, a trailing space, a mere beginning and no name at all: each has to be refused,
    // so neither trimming nor a prefix match will do.
    const char* const others[] = {"midnight (green)", "Midnight (Green) ", "Midnight", ""};
    for (const char* other : others) {
        const fs::path path = dir / "n.zel";
        std::vector<uint8_t> bytes = Header(other);
        // 96 is 84 + 3 x 4, the full length for three slots, so the name is the only ground for
        // refusal.
        bytes.resize(96, 1);
        WriteBytes(path, bytes);
        SettingsFile reader(path.string(), *block, Layout("Midnight (Green)", {0, 1, 2}));
        EXPECT_EQ(reader.Read(), 0) << other;
        // The name is kept even though the load failed, because the error text quotes it.
        EXPECT_EQ(reader.NameInFile(), other);
    }
}

TEST_F(SettingsFileTest, IgnoresMagicAndTheUnusedByteAndTrailingBytes)
{
    std::vector<uint8_t> bytes = Header("Pastel");
    bytes[0] = 'X';
    bytes[83] = 0xAB;
    // Two whole slots, 1 and 2, followed by three stray bytes. The reader asks for 92 bytes, the
    // size of its own image, and so leaves the rest unread.
    const uint8_t slots[] = {1, 0, 0, 0, 2, 0, 0, 0, 9, 9, 9};
    bytes.insert(bytes.end(), std::begin(slots), std::end(slots));
    WriteBytes(dir / "p.zel", bytes);
    SettingsFile reader((dir / "p.zel").string(), *block, Layout("Pastel", {0, 1}));
    ASSERT_EQ(reader.Read(), 1);
    // The third word is outside the layout and stays 0, so the stray 9s went nowhere.
    EXPECT_EQ(Words(3), (std::vector<int32_t>{1, 2, 0}));
}

TEST_F(SettingsFileTest, RefusesEveryTruncationWithoutTouchingTheBlock)
{
    const SettingsLayout layout = Layout("Pop Art", {0, 1, 2});
    for (int i = 0; i < 3; ++i)
        block->effect[i] = 1000 + i;
    const fs::path full = dir / "full.zel";
    ASSERT_EQ(SettingsFile(full.string(), *block, layout).Write(), 1);
    const std::vector<uint8_t> bytes = ReadBytes(full);
    // Changed after the save, so that a single slot restored from a cut file would show.
    for (int i = 0; i < 3; ++i)
        block->effect[i] = -5;

    // Lengths 0 to 95 of a 96-byte file. Below 83 the name field is incomplete and the name is not
    // compared; from 83 on the name matches and the missing slots are the reason. Both ways end in
    // the same status.
    for (size_t length = 0; length < bytes.size(); ++length) {
        const fs::path path = dir / "cut.zel";
        WriteBytes(path, {bytes.begin(), bytes.begin() + std::ptrdiff_t(length)});
        SettingsFile reader(path.string(), *block, layout);
        EXPECT_EQ(reader.Read(), 0) << length;
        EXPECT_EQ(reader.LastStatus(), SettingsFile::Status::kTooShort) << length;
        EXPECT_NE(reader.ErrorText().find("too short"), std::string::npos);
        EXPECT_EQ(Words(3), (std::vector<int32_t>{-5, -5, -5})) << length;
    }
}

TEST_F(SettingsFileTest, ShortFileOfAnotherEffectNamesThatEffect)
{
    std::vector<uint8_t> bytes = Header("Infrared");
    // 86 bytes hold the whole name but only two bytes of the first slot. The name is compared
    // before the length, so the user is told whose file it is and not that it is short.
    bytes.resize(86);
    WriteBytes(dir / "i.zel", bytes);
    SettingsFile reader((dir / "i.zel").string(), *block, Layout("Pop Art", {0, 1, 2}));
    EXPECT_EQ(reader.Read(), 0);
    EXPECT_EQ(reader.LastStatus(), SettingsFile::Status::kForeignEffect);
}

TEST_F(SettingsFileTest, NameWithoutTerminatorStaysInItsField)
{
    // 92 bytes, the right length for two slots, without a zero anywhere. The name has to stop
    // after 80 characters, although byte 83 and the slots would carry it on.
    std::vector<uint8_t> bytes(3 + 80 + 1 + 8, 'A');
    WriteBytes(dir / "a.zel", bytes);
    SettingsFile reader((dir / "a.zel").string(), *block, Layout("Pastel", {0, 1}));
    EXPECT_EQ(reader.Read(), 0);
    EXPECT_EQ(reader.NameInFile(), std::string(80, 'A'));
    EXPECT_EQ(reader.ErrorText(), "This file was created by the\n " + std::string(80, 'A') + " filter!");
}

TEST_F(SettingsFileTest, RandomFilesNeverChangeTheBlockUnlessTheyMatch)
{
    // The standard generator, so every run sees the same files.
    uint32_t state = 12345;
    // Advances the captured state and answers its upper bits, 0 to 32767. The multiplication is
    // meant to wrap, which is well defined for unsigned numbers.
    auto next = [&state] {
        state = state * 214013u + 2531011u;
        return (state >> 16) & 0x7fffu;
    };
    const SettingsLayout layout = Layout("Pastel", {0, 1});
    for (int round = 0; round < 300; ++round) {
        // Lengths run from 0 to 129, on both sides of the 92 bytes this layout needs.
        std::vector<uint8_t> bytes(next() % 130);
        for (uint8_t& b : bytes)
            b = uint8_t(next());
        // Every third file carries the right name, so the slot path runs too.
        if (round % 3 == 0 && bytes.size() >= 10)
            std::memcpy(bytes.data() + 3, "Pastel", 7);
        WriteBytes(dir / "r.zel", bytes);
        block->effect[0] = block->effect[1] = -9;
        SettingsFile reader((dir / "r.zel").string(), *block, layout);
        const int restored = reader.Read();
        // 92 is the header's 84 plus two slots. A file that long is also long enough for the name
        // to have been put in, so in every third round length alone decides.
        const bool acceptable = bytes.size() >= 92 && round % 3 == 0;
        EXPECT_EQ(restored, acceptable ? 1 : 0) << round;
        if (!restored) {
            EXPECT_EQ(Words(2), (std::vector<int32_t>{-9, -9}));
        }
    }
}

TEST_F(SettingsFileTest, FilesThatCannotBeOpenedOrWrittenFail)
{
    const SettingsLayout layout = Layout("Pastel", {0, 1});
    block->effect[0] = 4;

    // Loading opens the path without creating it, so a missing file stays missing and the error
    // names it.
    SettingsFile missing((dir / "none.zel").string(), *block, layout);
    EXPECT_EQ(missing.Read(), 0);
    EXPECT_EQ(missing.LastStatus(), SettingsFile::Status::kCannotOpen);
    EXPECT_NE(missing.ErrorText().find("none.zel"), std::string::npos);

    // A folder can be opened for reading on its own account; the load turns it down by the type
    // that fstat reports.
    SettingsFile directory(dir.string(), *block, layout);
    EXPECT_EQ(directory.Read(), 0);
    EXPECT_EQ(directory.Write(), 0);

    // Saving does not make missing parent folders, as the check for the folder below confirms.
    SettingsFile noFolder((dir / "no" / "such.zel").string(), *block, layout);
    EXPECT_EQ(noFolder.Write(), 0);
    EXPECT_EQ(noFolder.LastStatus(), SettingsFile::Status::kCannotOpen);
    EXPECT_FALSE(fs::exists(dir / "no"));

    // Tested for first, since not every system has this device.
    if (fs::exists("/dev/full")) {
        SettingsFile device("/dev/full", *block, layout);
        EXPECT_EQ(device.Write(), 0) << "a device is not swapped for a file";
        EXPECT_EQ(device.LastStatus(), SettingsFile::Status::kCannotOpen);
        EXPECT_TRUE(fs::is_character_file("/dev/full"));
    }
    EXPECT_EQ(block->effect[0], 4);
}

// Load never waits on what stands in a file's place: a pipe (here one that
// already holds a whole file of the effect, so that a read would succeed)
// or a device is refused at once, and the block stays as it was.
TEST_F(SettingsFileTest, LoadRefusesWhatIsNotARegularFile)
{
    const SettingsLayout layout = Layout("Pastel", {0, 1});
    block->effect[0] = 31;
    block->effect[1] = 32;
    // A proper save supplies the bytes for the pipe, so its contents would pass each check on name
    // and length.
    const fs::path saved = dir / "saved.zel";
    ASSERT_EQ(SettingsFile(saved.string(), *block, layout).Write(), 1);
    const std::vector<uint8_t> whole = ReadBytes(saved);

    const fs::path pipe = dir / "pipe.zel";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Held open for reading and writing, the pipe has a writer and its bytes.
    const int held = open(pipe.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(held, 0);
    // The pipe is non-blocking and empty, and these 92 bytes fit its buffer, so one write takes
    // them all.
    ASSERT_EQ(write(held, whole.data(), whole.size()), ssize_t(whole.size()));

    // Not the saved 31 and 32, so a load from the pipe could not pass unnoticed.
    block->effect[0] = 4;
    block->effect[1] = 5;
    // The device hands out zeros without end and would fill any image; the file type has to be
    // checked before the first read.
    for (const fs::path& path : {pipe, fs::path("/dev/zero")}) {
        SettingsFile reader(path.string(), *block, layout);
        EXPECT_EQ(reader.Read(), 0) << path;
        EXPECT_EQ(reader.LastStatus(), SettingsFile::Status::kNotRegularFile) << path;
        EXPECT_NE(reader.ErrorText().find("not a regular file"), std::string::npos) << reader.ErrorText();
        EXPECT_EQ(Words(2), (std::vector<int32_t>{4, 5})) << path;
    }
    close(held);
}

TEST_F(SettingsFileTest, FailedSaveLeavesEverythingAsItWas)
{
    const SettingsLayout layout = Layout("Pastel", {0, 1});
    // A complete 92-byte file whose slot bytes are all 7, unlike anything this test saves, so a
    // partial overwrite changes the snapshot.
    const std::vector<uint8_t> earlier = [] {
        std::vector<uint8_t> bytes = Header("Pastel");
        bytes.resize(92, 7);
        return bytes;
    }();
    struct Case {
        const char* what;
        std::function<fs::path(const fs::path&)> prepare;  // answers the path saved to
        SettingsFile::Status status;
        // Cases that leave this out run without a lowered limit.
        rlim_t sizeLimit = RLIM_INFINITY;
    };
    // The limits of 50 and 0 bytes stop the 92-byte save partway and at its very start. The cases
    // after them need no limit, as the path itself stands in the way.
    const Case cases[] = {
        {"the disk fills up midway",
         [&](const fs::path& d) {
             WriteBytes(d / "s.zel", earlier);
             return d / "s.zel";
         },
         SettingsFile::Status::kCannotWrite, 50},
        {"nothing at all fits",
         [&](const fs::path& d) {
             WriteBytes(d / "s.zel", earlier);
             return d / "s.zel";
         },
         SettingsFile::Status::kCannotWrite, 0},
        {"the folder is a file",
         [&](const fs::path& d) {
             WriteBytes(d / "plain", earlier);
             return d / "plain" / "s.zel";
         },
         SettingsFile::Status::kCannotOpen},
        {"the target is a folder",
         [&](const fs::path& d) {
             fs::create_directory(d / "s.zel");
             WriteBytes(d / "s.zel" / "inside", earlier);
             return d / "s.zel";
         },
         SettingsFile::Status::kCannotOpen},
        {"a link whose folder is a file",
         [&](const fs::path& d) {
             WriteBytes(d / "plain", earlier);
             // The link's target lies below a plain file, so it can never lead to a regular file.
             fs::create_symlink("plain/s.zel", d / "s.zel");
             return d / "s.zel";
         },
         SettingsFile::Status::kLinkRefused},
        {"a loop of links",
         [&](const fs::path& d) {
             // Each link names the other, so following them comes to no end.
             fs::create_symlink("b.zel", d / "a.zel");
             fs::create_symlink("a.zel", d / "b.zel");
             return d / "a.zel";
         },
         SettingsFile::Status::kLinkRefused},
        // A link to nothing or to another user's file is not written
        // through (only root can give a file away, and here it is refused).
        {"a chain of links, the last one dangling",
         [&](const fs::path& d) {
             fs::create_directory(d / "presets");
             fs::create_symlink("../fresh.zel", d / "presets" / "hop.zel");
             fs::create_symlink(d / "presets" / "hop.zel", d / "s.zel");
             return d / "s.zel";
         },
         SettingsFile::Status::kLinkRefused},
        {"a link to another user's file",
         [&](const fs::path& d) {
             WriteBytes(d / "theirs.zel", earlier);
             fs::create_symlink("theirs.zel", d / "s.zel");
             // Runs for root alone. For other users the file stays their own, the save would
             // succeed, and the loop skips the case by its kOk status.
             if (geteuid() == 0 && chown((d / "theirs.zel").c_str(), 65534, 65534) != 0)
                 ADD_FAILURE() << "chown";
             return d / "s.zel";
         },
         geteuid() == 0 ? SettingsFile::Status::kLinkRefused : SettingsFile::Status::kOk},
    };
    block->effect[0] = 1;
    for (const Case& c : cases) {
        const fs::path root = dir / "case";
        fs::create_directory(root);
        const fs::path path = c.prepare(root);
        // Taken after the preparation, so it holds just what the save must leave as it is.
        const auto before = Snapshot(root);
        SettingsFile file(path.string(), *block, layout);
        if (c.status == SettingsFile::Status::kOk) {
            fs::remove_all(root);  // a case for root only
            continue;
        }
        {
            // Lives in this inner block alone, so that the limit is lifted before the checks and
            // any output of theirs.
            FileSizeLimit limit(c.sizeLimit);
            EXPECT_EQ(file.Write(), 0) << c.what;
        }
        EXPECT_EQ(file.LastStatus(), c.status) << c.what;
        EXPECT_FALSE(file.ErrorText().empty()) << c.what;
        // Equal snapshots rule out a changed target, a replaced link and a temporary file left
        // behind.
        EXPECT_EQ(Snapshot(root), before) << c.what;
        fs::remove_all(root);
    }
}

TEST_F(SettingsFileTest, SaveReplacesTheTargetAndFollowsLinks)
{
    const SettingsLayout layout = Layout("Pastel", {0, 1});
    block->effect[0] = 3;
    block->effect[1] = 4;
    std::vector<uint8_t> bytes = Header("Pastel");
    // The slots 3 and 4 as little-endian words, which together with the header make the 92 bytes
    // expected at the target.
    const uint8_t slots[] = {3, 0, 0, 0, 4, 0, 0, 0};
    bytes.insert(bytes.end(), std::begin(slots), std::end(slots));
    const std::string saved(bytes.begin(), bytes.end());
    const std::string older(200, 'x');  // longer, so no tail may survive

    struct Case {
        const char* what;
        std::function<void(const fs::path&)> prepare;
        const char* savedTo;
        // The complete contents of the folder, so an extra entry fails a case as surely as a wrong
        // one.
        std::map<std::string, std::string> after;
    };
    // In the link cases the link text stays as it was and the new bytes are found in the file at
    // its end. The file named like a temporary must survive with its 200 bytes.
    const Case cases[] = {
        {"a new file", [](const fs::path&) {}, "s.zel", {{"s.zel", saved}}},
        {"an earlier file",
         [&](const fs::path& d) {
             WriteBytes(d / "s.zel", {older.begin(), older.end()});
         },
         "s.zel",
         {{"s.zel", saved}}},
        {"a file beside it named like a temporary",
         [&](const fs::path& d) {
             WriteBytes(d / "s.zel.tmp", {older.begin(), older.end()});
         },
         "s.zel",
         {{"s.zel", saved}, {"s.zel.tmp", older}}},
        {"a link to an earlier file in another folder",
         [&](const fs::path& d) {
             fs::create_directory(d / "presets");
             WriteBytes(d / "presets" / "real.zel", {older.begin(), older.end()});
             fs::create_symlink("presets/real.zel", d / "s.zel");
         },
         "s.zel",
         {{"presets", "folder"}, {"presets/real.zel", saved}, {"s.zel", "link to presets/real.zel"}}},
        {"a chain of links to a private file",
         [&](const fs::path& d) {
             fs::create_directory(d / "presets");
             WriteBytes(d / "private.zel", {older.begin(), older.end()});
             fs::permissions(d / "private.zel", fs::perms(0600));
             // This link is relative and counts from its own folder, while the next one is
             // absolute, so the chain covers both ways of resolving.
             fs::create_symlink("../private.zel", d / "presets" / "hop.zel");
             fs::create_symlink(d / "presets" / "hop.zel", d / "s.zel");
         },
         "s.zel",
         {{"private.zel", saved},
          {"presets", "folder"},
          {"presets/hop.zel", "link to ../private.zel"},
          {"s.zel", "link to " + (dir / "case" / "presets" / "hop.zel").string()}}},
    };
    for (const Case& c : cases) {
        // The last case spells this folder out in its expected link text, so the two names have to
        // change together.
        const fs::path root = dir / "case";
        fs::create_directory(root);
        c.prepare(root);
        SettingsFile file((root / c.savedTo).string(), *block, layout);
        EXPECT_EQ(file.Write(), 1) << c.what;
        EXPECT_EQ(file.LastStatus(), SettingsFile::Status::kOk) << c.what;
        EXPECT_EQ(Snapshot(root), c.after) << c.what;
        // Only the last case makes this file. Its 0600 must outlast the save, or a private file
        // would become readable to others.
        if (fs::exists(root / "private.zel"))
            EXPECT_EQ(fs::status(root / "private.zel").permissions(), fs::perms(0600));
        fs::remove_all(root);
    }
}

TEST_F(SettingsFileTest, ReadOnlyFileIsNotReplaced)
{
    // The write permission check passes for root even on a file marked read-only, so the refusal
    // could not be seen.
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    const SettingsLayout layout = Layout("Pastel", {0, 1});
    const fs::path path = dir / "kept.zel";
    const std::vector<uint8_t> earlier = {'k', 'e', 'p', 't'};
    WriteBytes(path, earlier);
    fs::permissions(path, fs::perms(0444));
    SettingsFile file(path.string(), *block, layout);
    EXPECT_EQ(file.Write(), 0);
    // The access check answers before a replacement is begun, so the status is about opening and
    // not about writing.
    EXPECT_EQ(file.LastStatus(), SettingsFile::Status::kCannotOpen);
    EXPECT_EQ(ReadBytes(path), earlier);
    EXPECT_EQ(Snapshot(dir).size(), 1u) << "no temporary file is left";
}

TEST_F(SettingsFileTest, ReplacementKeepsThePermissionsOfTheEarlierFile)
{
    const SettingsLayout layout = Layout("Pastel", {0, 1});
    // Fixes the mask at 022, so that a new file gets 0666 without those bits, which is 0644. The
    // destructor puts the old mask back even when an ASSERT leaves the test early.
    struct MaskGuard {
        mode_t saved = umask(022);
        ~MaskGuard() { umask(saved); }
    } mask;
    const fs::path path = dir / "s.zel";
    ASSERT_EQ(SettingsFile(path.string(), *block, layout).Write(), 1);
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0644)) << "a new file is made as any other";
    // Differs from the 0644 of a new file, so the last check shows that the mode was taken over
    // from the earlier one.
    fs::permissions(path, fs::perms(0640));
    ASSERT_EQ(SettingsFile(path.string(), *block, layout).Write(), 1);
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));
}

TEST_F(SettingsFileTest, UnusableLayoutsWriteAndReadNothing)
{
    // 80 characters fill the name field and leave no room for the closing zero; 79 is the longest
    // name that is accepted.
    static const std::string longName(80, 'n');
    // A missing name, one slot more than the ten allowed, a negative count and a name that is too
    // long.
    std::vector<SettingsLayout> bad = {
        Layout(nullptr, {0}),
        SettingsLayout{"x", 11, {}},
        SettingsLayout{"x", -1, {}},
        Layout(longName.c_str(), {0}),
    };
    // Word indexes count from 0, so the number of words in the area is itself the first index
    // outside it.
    bad.push_back(Layout("x", {uint8_t(EffectAreaWords(false))}));
    // Failures are labelled by index, since one of the layouts has no name to print.
    for (size_t i = 0; i < bad.size(); ++i) {
        const fs::path path = dir / "bad.zel";
        SettingsFile file(path.string(), *block, bad[i]);
        EXPECT_EQ(file.Write(), 0) << i;
        EXPECT_EQ(file.Read(), 0) << i;
        EXPECT_FALSE(fs::exists(path)) << i;
    }
}

TEST(SettingsFileNames, ProposalAndBaseName)
{
    EXPECT_EQ(ProposedSettingsFileName("Graduated: User Defined"), "Graduated_ User Defined.zel");
    // Both ':' and '/' become '_', so the name cannot be taken for a path; spaces stay.
    EXPECT_EQ(ProposedSettingsFileName("Bicolor Filter: Violet/Pink"), "Bicolor Filter_ Violet_Pink.zel");
    EXPECT_EQ(ProposedSettingsFileName("Pastel"), "Pastel.zel");

    // A path without a slash is its own base name, a backslash counts as an ordinary character,
    // and a path that ends in a slash has an empty base name.
    const std::pair<const char*, const char*> paths[] = {
        {"/home/u/presets/warm.zel", "warm.zel"},
        {"warm.zel", "warm.zel"},
        {"/a\\b.zel", "a\\b.zel"},
        {"/dir/", ""},
    };
    for (const auto& [path, base] : paths)
        EXPECT_EQ(SettingsFileBaseName(path), base) << path;
}

}  // namespace
}  // namespace singlefx
