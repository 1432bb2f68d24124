/*
 * Checks the text-file registry from loading to saving: the tests load files from temporary
 * folders through FileRegistry and compare reads, writes and error texts with what the format
 * promises. Write-back is proved by opening a second FileRegistry on the same path, since only a
 * fresh load shows what reached the disk. The Format and Parse round trip needs no file and works
 * on MemoryRegistry alone. Expected data with zero bytes inside is built with an explicit length,
 * because a plain literal would end at the first zero.
 */
#include "FileRegistry.h"

#include "TempTree.h"

#include <gtest/gtest.h>

namespace setup {
namespace {

using namespace std::literals;

constexpr RegRoot kCU = RegRoot::CurrentUser;
constexpr RegRoot kLM = RegRoot::LocalMachine;

TEST(FileRegistry, ReadsTheRegistryFileFormat)
{
    // Mixes the forms the loader has to take: both roots, a default value, escaped quotes inside a
    // name, and blanks around one equals sign but not the others.
    TempTree tree;
    tree.Write("reg.txt",
               "Windows Registry Editor Version 5.00\r\n"
               "; machine part\r\n"
               "[HKEY_LOCAL_MACHINE\\Software\\Adobe\\Photoshop\\8.0\\PluginPath]\r\n"
               "@=\"C:\\\\Program Files\\\\PS\\\\Plug-Ins\"\r\n"
               "\r\n"
               "[HKEY_CURRENT_USER\\Software\\Host]\r\n"
               "\"Quoted \\\"name\\\"\"=\"a\\\\b\"\r\n"
               "\"Bytes\" = hex:43,3a,5c,00,00\r\n"
               "\"Number\"=dword:0000000a\r\n"
               "\"Multi\"=hex(7):41,00,00\r\n");
    FileRegistry reg(tree.Path("reg.txt"));
    ASSERT_EQ(reg.LoadError(), "");
    EXPECT_EQ(reg.Read(kLM, "Software\\Adobe\\Photoshop\\8.0\\PluginPath", "").data, "C:\\Program Files\\PS\\Plug-Ins");
    EXPECT_EQ(reg.Read(kCU, "Software\\Host", "Quoted \"name\"").data, "a\\b");
    const RegValue bytes = reg.Read(kCU, "Software\\Host", "Bytes");
    EXPECT_EQ(bytes.type, RegType::Binary);
    // The bytes 43 3a 5c 00 00 come back as all five: the zeros at the end are data here, not a
    // terminator to strip.
    EXPECT_EQ(bytes.data, std::string("C:\\\0\0", 5));
    const RegValue number = reg.Read(kCU, "Software\\Host", "Number");
    // A dword is kept as its four bytes, lowest first, so 0000000a reads as 0a 00 00 00. Its type
    // is Other, like that of hex(7); plain hex gives Binary.
    EXPECT_EQ(number.type, RegType::Other);
    EXPECT_EQ(number.data, std::string("\x0a\0\0\0", 4));
    EXPECT_EQ(reg.Read(kCU, "Software\\Host", "Multi").type, RegType::Other);
}

// UTF-8 text as UTF-16 behind its byte-order mark, as registry exports are
// written.
std::string Utf16(std::string_view text, bool littleEndian)
{
    std::string out = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = static_cast<unsigned char>(text[i]);
        if (c >= 0xC0) {  // the two- and three-byte sequences this file uses
            const int extra = c >= 0xE0 ? 2 : 1;
            // The mask drops the length bits of the lead byte, then each following byte adds six
            // bits. For "€" (E2 82 AC), E2 & 0F gives 2, 2 << 6 | 02 gives 82, and 82 << 6 | 2C
            // gives 20AC, stored as AC 20 in little-endian order. The text must hold whole
            // sequences, since the following bytes are read without a length check.
            c &= 0x3F >> extra;
            for (int k = 0; k < extra; ++k)
                c = c << 6 | (static_cast<unsigned char>(text[++i]) & 0x3F);
        }
        const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
        out += littleEndian ? std::string{lo, hi} : std::string{hi, lo};
    }
    return out;
}

// A registry export as the registry editor writes it: UTF-16 with a mark,
// CRLF lines, a long hex value wrapped over lines after commas.
TEST(FileRegistry, ReadsUtf16ExportsAndWritesThemBackAsRead)
{
    // The accented letter and the euro sign make the conversion matter: plain ASCII would pass
    // even if only the low bytes were kept.
    const std::string text =
        "Windows Registry Editor Version 5.00\r\n"
        "\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tamsell\\Hôte 7]\r\n"
        "\"Path\"=\"C:\\\\Programme\\\\Hôte €\"\r\n"
        "\"List\"=hex(7):41,00,3a,00,5c,00,00,00,\\\r\n"
        "  42,00,00,00,00,00\r\n"
        "\"Bytes\"=hex:01,02,\\\r\n"
        "  03\r\n";
    for (const bool littleEndian : {true, false}) {
        TempTree tree;
        tree.Write("export.reg", Utf16(text, littleEndian));
        {
            FileRegistry reg(tree.Path("export.reg"));
            ASSERT_EQ(reg.LoadError(), "") << littleEndian;
            EXPECT_EQ(reg.Read(kLM, "SOFTWARE\\Tamsell\\Hôte 7", "Path").data, "C:\\Programme\\Hôte €");
            // Eight bytes from the first line and six from the wrapped one make 14, so neither the
            // line break nor the indent may add or drop a byte.
            EXPECT_EQ(reg.Read(kLM, "SOFTWARE\\Tamsell\\Hôte 7", "List").data,
                      std::string("A\0:\0\\\0\0\0B\0\0\0\0\0", 14));
            EXPECT_EQ(reg.Read(kLM, "SOFTWARE\\Tamsell\\Hôte 7", "Bytes").data, "\x01\x02\x03");
            EXPECT_TRUE(reg.SetString(kCU, "Software\\Tamsell\\Temp", "PS3", "D:\\Hôte"));
        }
        const std::string written = tree.Read("export.reg");
        // Only the little-endian file keeps its form. The big-endian one must come back without
        // the FF FE mark, yet load with the same values below.
        EXPECT_EQ(written.starts_with("\xFF\xFE"), littleEndian);
        FileRegistry again(tree.Path("export.reg"));
        ASSERT_EQ(again.LoadError(), "");
        EXPECT_EQ(again.Read(kCU, "Software\\Tamsell\\Temp", "PS3").data, "D:\\Hôte");
        EXPECT_EQ(again.Read(kLM, "SOFTWARE\\Tamsell\\Hôte 7", "Path").data, "C:\\Programme\\Hôte €");
    }
    // A folder name in another encoding than UTF-8 has no UTF-16 form: the
    // file is then saved in UTF-8 bytes, and the name reads back exactly.
    TempTree tree;
    tree.Write("export.reg", Utf16(text, true));
    // F4 opens a four-byte UTF-8 sequence but a plain "t" follows, so the value is not valid
    // UTF-8. Each FileRegistry here is a temporary that ends with its statement, so the next line
    // reads the saved file.
    EXPECT_TRUE(FileRegistry(tree.Path("export.reg")).SetString(kCU, "Software\\T", "PS3", "D:\\H\xF4te"));
    EXPECT_EQ(FileRegistry(tree.Path("export.reg")).Read(kCU, "Software\\T", "PS3").data, "D:\\H\xF4te");
}

TEST(FileRegistry, ChangesAreWrittenBackAndRoundTrip)
{
    TempTree tree;
    const auto file = tree.Path("user.reg");
    {
        FileRegistry reg(file);
        ASSERT_TRUE(reg.Writable());
        // The last backslash has to be doubled on saving; left single, it would escape the closing
        // quote and the text would be unterminated.
        EXPECT_TRUE(reg.SetString(kCU, "Software\\Tamsell\\Temp", "PS3", "C:\\Photoshop 3\\Plugins\\"));
        // A quote, a backslash, a line break and a zero byte in one value: the format works line
        // by line, so a raw line break would split the value. The length of 20 keeps the "z"
        // behind the zero.
        EXPECT_TRUE(reg.SetString(kCU, "Software\\Tamsell\\Temp", "Odd", std::string("q\"uote\\ line\nbreak\0z", 20)));
        EXPECT_TRUE(reg.SetString(kLM, "Software\\Other", "", "default"));
    }
    {
        FileRegistry reg(file);
        ASSERT_EQ(reg.LoadError(), "");
        // Asks in lower case for names stored in mixed case, as registry lookups ignore case.
        EXPECT_EQ(reg.Read(kCU, "software\\tamsell\\temp", "ps3").data, "C:\\Photoshop 3\\Plugins\\");
        EXPECT_EQ(reg.Read(kCU, "Software\\Tamsell\\Temp", "Odd").data, std::string("q\"uote\\ line\nbreak\0z", 20));
        EXPECT_EQ(reg.Read(kLM, "Software\\Other", "").data, "default");
        EXPECT_TRUE(reg.DeleteTree(kCU, "Software\\Tamsell\\Temp"));
    }
    FileRegistry reg(file);
    EXPECT_EQ(reg.Read(kCU, "Software\\Tamsell\\Temp", "PS3").type, RegType::Missing);
    EXPECT_EQ(reg.Read(kLM, "Software\\Other", "").data, "default");
    // No temporary file is left beside the registry file.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(tree.Root()))
        ++files;
    // The one entry is user.reg itself; a temporary file left by any of the four saves above would
    // raise the count.
    EXPECT_EQ(files, 1);
}

TEST(FileRegistry, FormatThenParseKeepsEveryType)
{
    MemoryRegistry original;
    original.Set(kCU, "Software\\A", "bin", RegValue{RegType::Binary, std::string("\x01\x00\xff", 3)});
    original.Set(kCU, "Software\\A", "other", RegValue{RegType::Other, std::string("\x04\x00\x00\x00", 4)});
    original.Set(kCU, "Software\\A", "", RegValue{RegType::String, "x"});
    // With no bytes to show, only the type written before them can tell this value from an empty
    // string on reading back.
    original.Set(kCU, "Software\\A", "emptybin", RegValue{RegType::Binary, ""});
    MemoryRegistry parsed;
    std::string error;
    ASSERT_TRUE(FileRegistry::Parse(FileRegistry::Format(original), parsed, error)) << error;
    for (const char* name : {"bin", "other", "", "emptybin"}) {
        EXPECT_EQ(parsed.Read(kCU, "Software\\A", name).type, original.Read(kCU, "Software\\A", name).type) << name;
        EXPECT_EQ(parsed.Read(kCU, "Software\\A", name).data, original.Read(kCU, "Software\\A", name).data) << name;
    }
}

TEST(FileRegistry, DamagedFileIsReportedReadsEmptyAndIsNeverOverwritten)
{
    // The text is a view so that the UTF-16 cases keep their zero bytes. They hold, in order, an
    // odd byte count, a low surrogate with no high one before it, and a high surrogate followed by
    // "[".
    struct Case {
        std::string_view text;
        const char* reason;
    } cases[] = {
        {"\"x\"=\"y\"\n", "line 1: value outside any key"},
        {"[HKEY_CURRENT_USER\\A]\n\"x\"=\"unterminated\n", "line 2: unterminated quoted text"},
        {"[HKEY_CURRENT_USER\\A]\n\"x\"=hex:4g\n", "line 2: bad hex byte"},
        {"[HKEY_USERS\\A]\n", "line 1: unknown registry root"},
        // Trims to no path at all; once accepted, the next save wrote a file the next start refused.
        {"[HKCU\\\\]", "line 1: key without a path"},
        {"[HKEY_LOCAL_MACHINE\\]\n", "line 1: key without a path"},
        {"[HKEY_CURRENT_USER\\A\n", "line 1: unterminated key line"},
        {"[HKEY_CURRENT_USER\\A]\nx=\"y\"\n", "line 2: value name must be quoted"},
        {"[HKEY_CURRENT_USER\\A]\n\"x\" \"y\"\n", "line 2: missing '='"},
        {"[HKEY_CURRENT_USER\\A]\n\"x\"=dword:1\n", "line 2: a dword needs 8 hex digits"},
        {"[HKEY_CURRENT_USER\\A]\n\"x\"=\"a\\tb\"\n", "line 2: unknown escape in a quoted text"},
        // The error names the first line of a wrapped value.
        {"[HKEY_CURRENT_USER\\A]\n\"x\"=hex:01,\\\n  02,\\\n  0g\n", "line 2: bad hex byte"},
        {"\xFF\xFE[\0["sv, "not valid UTF-16 text"},
        {"\xFF\xFE\x00\xDC[\0"sv, "not valid UTF-16 text"},
        {"\xFE\xFF\xD8\x00\x00["sv, "not valid UTF-16 text"},
    };
    for (const Case& c : cases) {
        TempTree tree;
        tree.Write("user.reg", c.text);
        FileRegistry reg(tree.Path("user.reg"));
        EXPECT_NE(reg.LoadError().find(c.reason), std::string::npos) << reg.LoadError();
        EXPECT_NE(reg.LoadError().find("damaged"), std::string::npos);
        EXPECT_FALSE(reg.Writable());
        EXPECT_EQ(reg.Read(kCU, "A", "x").type, RegType::Missing);
        EXPECT_FALSE(reg.SetString(kCU, "Software\\Tamsell\\Temp", "PS3", "C:\\new"));
        EXPECT_FALSE(reg.DeleteTree(kCU, "A"));
        // Compared byte for byte after both refused changes, so the user can still repair the file
        // by hand.
        EXPECT_EQ(tree.Read("user.reg"), c.text);
    }
}

TEST(FileRegistry, OversizedFileIsRefused)
{
    TempTree tree;
    std::string big = "[HKEY_CURRENT_USER\\A]\n";
    // The padding forms one long comment line, which is valid content, so the size, one byte over
    // the limit, is the only reason to refuse the file.
    big.resize(FileRegistry::kMaxFileBytes + 1, ';');
    tree.Write("user.reg", big);
    FileRegistry reg(tree.Path("user.reg"));
    EXPECT_NE(reg.LoadError().find("too large"), std::string::npos);
    EXPECT_FALSE(reg.Writable());
}

TEST(FileRegistry, FailedWriteLeavesMemoryAndFileUnchanged)
{
    TempTree tree;
    // The registry file's folder does not exist, so the write-back fails.
    FileRegistry reg(tree.Path("missing/user.reg"));
    // A missing file is no load error, so the failure shows only once a change is saved.
    ASSERT_TRUE(reg.Writable());
    EXPECT_FALSE(reg.SetString(kCU, "Software\\Tamsell\\Temp", "PS3", "C:\\x"));
    // The refused value must be taken back from memory too, or later reads would report something
    // that the file does not hold.
    EXPECT_EQ(reg.Read(kCU, "Software\\Tamsell\\Temp", "PS3").type, RegType::Missing);
}

TEST(FileRegistry, AKeyWithoutAPathIsNeverStored)
{
    TempTree tree;
    const auto file = tree.Path("user.reg");
    FileRegistry reg(file);
    ASSERT_TRUE(reg.SetString(kCU, "Software\\Host", "a", "b"));
    // All three paths trim to nothing. Saved, such a key would be a line that Parse rejects, and
    // the good value stored above would be lost to the next load with it.
    for (const char* path : {"", "\\", "\\\\"})
        EXPECT_FALSE(reg.SetString(kCU, path, "x", "y")) << path;
    FileRegistry again(file);
    EXPECT_EQ(again.LoadError(), "");
    EXPECT_EQ(again.Read(kCU, "Software\\Host", "a").data, "b");
}

}  // namespace
}  // namespace setup
