/*
 * Checks the EXIF walk on hand-built TIFF blocks, then the same reading through a fake host
 * record. TiffBlock appends data and directories to a growing byte vector and returns their
 * offsets, which later entries, links or the header then refer to. Tests without a host call
 * FindExifTag or FormatExifValue directly. The host tests put such a block, as a string, into the
 * fake's property map and call ReadExifTag or GetHostImageInfo. Some of them also check that no
 * handle is left alive or locked.
 */
#include "ExifReader.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "testing/FakeHostRecord.h"

namespace fxsuite {

namespace {

using fakehost::FakeHostRecord;

// Builds a TIFF structure in either byte order.
class TiffBlock {
public:
    struct Entry {
        uint16_t tag, type;
        uint32_t count;
        std::array<uint8_t, 4> field;
    };

    // Writes the 8-byte header: the order mark twice, 42 and the first directory's offset. That
    // offset starts as 8, so a directory added first needs no patch. When anything else comes
    // first, the test must set it with SetU32(4, ...).
    explicit TiffBlock(bool bigEndian = false) : be_(bigEndian)
    {
        bytes_ = {uint8_t(be_ ? 'M' : 'I'), uint8_t(be_ ? 'M' : 'I')};
        Put16(42);
        Put32(8);
    }

    // Gives the value as the four bytes of an entry's field in the block's byte order, for inline
    // numbers as well as offsets.
    std::array<uint8_t, 4> U32(uint32_t v) const
    {
        std::array<uint8_t, 4> f;
        for (int i = 0; i < 4; ++i)
            f[i] = static_cast<uint8_t>(be_ ? v >> (24 - 8 * i) : v >> (8 * i));
        return f;
    }
    // Shorts fill the field from its first byte in both orders: 200 is C8 00 00 00 in
    // little-endian and 00 C8 00 00 in big-endian. Writing it through U32 would put a big-endian
    // 200 into the last two bytes, where the reader does not look.
    std::array<uint8_t, 4> U16s(uint16_t a, uint16_t b = 0) const
    {
        std::array<uint8_t, 4> f;
        const uint16_t v[2] = {a, b};
        for (int k = 0; k < 2; ++k) {
            f[2 * k] = static_cast<uint8_t>(be_ ? v[k] >> 8 : v[k]);
            f[2 * k + 1] = static_cast<uint8_t>(be_ ? v[k] : v[k] >> 8);
        }
        return f;
    }
    // Text has no byte order, hence static. Bytes beyond n stay zero, and anything past four is
    // dropped.
    static std::array<uint8_t, 4> Chars(const char* s, size_t n)
    {
        std::array<uint8_t, 4> f{};
        for (size_t i = 0; i < n && i < 4; ++i)
            f[i] = static_cast<uint8_t>(s[i]);
        return f;
    }

    // Appends a directory; returns its offset.
    uint32_t AddIfd(const std::vector<Entry>& entries, uint32_t next = 0)
    {
        // Offsets count from the start of the block, header included, so the current size is where
        // the new directory begins.
        const auto at = static_cast<uint32_t>(bytes_.size());
        // The count is the real number of entries; tests that need a false one patch the bytes
        // afterwards. Entries are written in the order given, without sorting by tag.
        Put16(static_cast<uint16_t>(entries.size()));
        for (const Entry& e : entries) {
            Put16(e.tag);
            Put16(e.type);
            Put32(e.count);
            bytes_.insert(bytes_.end(), e.field.begin(), e.field.end());
        }
        Put32(next);
        return at;
    }
    uint32_t AddBytes(const std::vector<uint8_t>& data)
    {
        const auto at = static_cast<uint32_t>(bytes_.size());
        bytes_.insert(bytes_.end(), data.begin(), data.end());
        return at;
    }
    // Rationals are stored as pairs of these, numerator first, so {1, 250} is one value of type 5.
    uint32_t AddU32s(const std::vector<uint32_t>& values)
    {
        const auto at = static_cast<uint32_t>(bytes_.size());
        for (uint32_t v : values)
            Put32(v);
        return at;
    }
    // Overwrites four bytes that must already exist. This is how forward links and loops are made,
    // as a directory's offset is known only once it has been added.
    void SetU32(uint32_t at, uint32_t v)
    {
        const auto f = U32(v);
        std::copy(f.begin(), f.end(), bytes_.begin() + at);
    }
    // The link after a directory of n entries at `ifd`.
    void SetLink(uint32_t ifd, size_t n, uint32_t next) { SetU32(static_cast<uint32_t>(ifd + 2 + 12 * n), next); }

    std::string Find(uint16_t tag) const { return FindExifTag(bytes_.data(), bytes_.size(), tag); }
    std::vector<uint8_t>& Bytes() { return bytes_; }
    // The raw bytes, zeros included, in the form the fake host's property map takes.
    std::string Text() const { return std::string(bytes_.begin(), bytes_.end()); }

private:
    void Put16(uint16_t v)
    {
        // U16s fills four bytes, of which the first two hold `v` in either byte order.
        const auto f = U16s(v);
        bytes_.insert(bytes_.end(), f.begin(), f.begin() + 2);
    }
    void Put32(uint32_t v)
    {
        const auto f = U32(v);
        bytes_.insert(bytes_.end(), f.begin(), f.end());
    }

    bool be_;
    std::vector<uint8_t> bytes_;
};

TEST(ExifReaderTest, ByteOrderReaders)
{
    const uint8_t b[4] = {0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(ReadTiffU16(b, true), 0x1234);
    EXPECT_EQ(ReadTiffU16(b, false), 0x3412);
    EXPECT_EQ(ReadTiffU32(b, true), 0x12345678u);
    EXPECT_EQ(ReadTiffU32(b, false), 0x78563412u);
}

// Values of each type, inline or behind an offset, in both byte orders.
TEST(ExifReaderTest, FormatsEachTypeAsTheDialogShowsIt)
{
    for (bool be : {false, true}) {
        SCOPED_TRACE(be ? "big-endian" : "little-endian");
        TiffBlock t(be);
        // Values too large for the 4-byte field go in first, so that their offsets are known when
        // the directory is written.
        const uint32_t rational = t.AddU32s({1, 250});
        const uint32_t srational = t.AddU32s({0xFFFFFFFFu, 3, 7, 0xFFFFFFFEu});
        const uint32_t longs = t.AddU32s({4000000000u, 5});
        // AddBytes applies no byte order, so six bytes are reserved here and filled below from
        // U16s, giving 1, 2 and 65535 in the block's order.
        const uint32_t shorts = t.AddBytes({0, 0, 0, 0, 0, 0});
        const auto s3 = t.U16s(1, 2), s3b = t.U16s(65535);
        t.Bytes()[shorts + 0] = s3[0], t.Bytes()[shorts + 1] = s3[1], t.Bytes()[shorts + 2] = s3[2],
                           t.Bytes()[shorts + 3] = s3[3], t.Bytes()[shorts + 4] = s3b[0],
                           t.Bytes()[shorts + 5] = s3b[1];
        const uint32_t text = t.AddBytes({'C', 'a', 'm', 0, 'X', '1', 0});
        const uint32_t ifd = t.AddIfd({
            {0x8827, 3, 1, t.U16s(200)},
            {0x0001, 3, 2, t.U16s(200, 400)},
            {0x0002, 3, 3, t.U32(shorts)},
            {0x0003, 5, 1, t.U32(rational)},
            {0x0004, 10, 2, t.U32(srational)},
            {0x0005, 1, 4, {1, 2, 255, 0}},
            {0x0006, 4, 1, t.U32(4000000000u)},
            {0x0007, 4, 2, t.U32(longs)},
            {0x0008, 9, 1, t.U32(0xFFFFFFF6u)},
            {0x0009, 7, 100, t.U32(0xFFFFFFFFu)},
            {0x000A, 11, 1, t.U32(0)},
            {0x000B, 2, 4, TiffBlock::Chars("AB\0", 3)},
            {0x000C, 2, 7, t.U32(text)},
            {0x000D, 2, 1, TiffBlock::Chars("Q", 1)},
            {0x000E, 6, 1, t.U32(0)},
        });
        // The header still says 8, which here is the first rational and not a directory.
        t.SetU32(4, ifd);
        // The signed cases are the same bits read as int32_t: 0xFFFFFFFF is -1 and 0xFFFFFFFE is
        // -2, giving "-1/3 7/-2". Tag 0x0009 has an offset far outside the block and still gives
        // "UNDEFINED", because type 7 returns before the offset is read. In "AB\n" the third byte
        // is a zero inside the text, and the fourth is the terminator that is left out.
        const std::pair<uint16_t, const char*> cases[] = {
            {0x8827, "200"},       {0x0001, "200 400"},   {0x0002, "1 2 65535"},    {0x0003, "1/250"},
            {0x0004, "-1/3 7/-2"}, {0x0005, "1 2 255 0"}, {0x0006, "4000000000"},   {0x0007, "4000000000 5"},
            {0x0008, "-10"},       {0x0009, "UNDEFINED"}, {0x000A, "unknown type"}, {0x000B, "AB\n"},
            {0x000C, "Cam\nX1"},   {0x000D, "Q"},         {0x000E, "unknown type"},
        };
        for (const auto& [tag, expected] : cases)
            EXPECT_EQ(t.Find(tag), expected) << "tag " << tag;
        EXPECT_EQ(t.Find(0x0110), "");  // not there
    }
}

TEST(ExifReaderTest, AsciiKeepsTheFirstByteAndWidensOthersAsLatin1)
{
    // With count 3 the two letters are kept and the last byte is left out. Each becomes two UTF-8
    // bytes, 0xE9 for example C3 A9.
    const uint8_t field[4] = {0xE9, 0xFC, 0, 0};  // é ü
    EXPECT_EQ(FormatExifValue(2, 3, field, false, field, 4), "\xC3\xA9\xC3\xBC");
    // A zero in the first place is skipped and not made a line break, so the text is just "A".
    const uint8_t empty[4] = {0, 'A', 0, 0};
    EXPECT_EQ(FormatExifValue(2, 3, empty, false, empty, 4), "A");
    EXPECT_EQ(FormatExifValue(2, 0, empty, false, empty, 4), "");
    EXPECT_EQ(FormatExifValue(3, 0, empty, false, empty, 4), "");
}

TEST(ExifReaderTest, DamagedHeadersGiveEmptyText)
{
    // Header 8, count 2, one entry 12 and link 4 make 26 bytes, little-endian by default. The
    // assertion proves the block readable, so each empty result below is due to that case's single
    // change.
    TiffBlock good;
    good.AddIfd({{0x8827, 3, 1, good.U16s(100)}});
    ASSERT_EQ(good.Find(0x8827), "100");
    // A length of 0 stands for the whole block, and `at` of -1 leaves the bytes as they are.
    struct Case {
        const char* name;
        size_t length;
        int at;
        uint8_t value;
    };
    // 0xF0 moves the first directory to offset 240 of 26. A count of 9 would put the end of the
    // entries at 8 + 2 + 108 = 118.
    const Case cases[] = {
        {"seven bytes", 7, -1, 0},         {"first byte", 0, 0, 'X'},
        {"43 at offset 2", 0, 2, 43},      {"first directory outside", 0, 4, 0xF0},
        {"entries past the end", 0, 8, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> b = good.Bytes();
        if (c.at >= 0)
            b[c.at] = c.value;
        EXPECT_EQ(FindExifTag(b.data(), c.length ? c.length : b.size(), 0x8827), "");
    }
    EXPECT_EQ(FindExifTag(nullptr, 100, 0x8827), "");
}

TEST(ExifReaderTest, ValuesReachingPastTheBlockAreNotRead)
{
    TiffBlock t;
    // This comes to 74, so the rational fills bytes 74 to 81 of an 82-byte block. The offset has
    // to be worked out beforehand because the entries that use it are written first.
    const uint32_t data = 8 + 2 + 12 * 5 + 4;  // one rational at the block's end
    // Ends for the first three: 74 + 16 = 90 is past 82; 0x20000000 x 8 is 2^32, which would be 0
    // in 32 bits; 0xFFFFFFFC + 8 would wrap to 4. Narrower arithmetic in FormatExifValue would let
    // the last two through.
    t.AddIfd({
        {0x0001, 5, 2, t.U32(data)},           // the second rational lies past the end
        {0x0002, 5, 0x20000000, t.U32(data)},  // count x 8 wraps in 32 bits
        {0x0003, 4, 2, t.U32(0xFFFFFFFCu)},    // offset + size wraps in 32 bits
        {0x0004, 2, 0xFFFFFFFFu, t.U32(data)},
        {0x0005, 5, 1, t.U32(data)},
    });
    // Guards the hand-worked offset: if the entry count changes without it, the test stops here.
    ASSERT_EQ(t.AddU32s({1, 250}), data);
    for (uint16_t tag : {1, 2, 3, 4})
        EXPECT_EQ(t.Find(tag), "") << tag;
    // 74 + 8 is exactly the block's length, so this pins the bound as inclusive.
    EXPECT_EQ(t.Find(5), "1/250");
}

TEST(ExifReaderTest, ExifDirectoryIsSearchedAfterTheFirstChain)
{
    TiffBlock t;
    // IFD0 -> IFD1, and IFD0 points to the Exif directory holding ISO and a
    // second model.
    const uint32_t exif = t.AddIfd({{0x8827, 3, 1, t.U16s(800)}, {0x0110, 2, 4, TiffBlock::Chars("EXI", 4)}});
    const uint32_t ifd1 = t.AddIfd({{0x0111, 4, 1, t.U32(5)}});
    const uint32_t ifd0 = t.AddIfd({{0x0110, 2, 4, TiffBlock::Chars("ONE", 4)}, {0x8769, 4, 1, t.U32(exif)}}, ifd1);
    t.SetU32(4, ifd0);
    EXPECT_EQ(t.Find(0x8827), "800");
    EXPECT_EQ(t.Find(0x0110), "ONE");  // IFD0 wins
    EXPECT_EQ(t.Find(0x0111), "5");    // found in the chain
    // The pointer's own tag is found like any other and printed as a decimal offset.
    EXPECT_EQ(t.Find(0x8769), std::to_string(exif));
}

TEST(ExifReaderTest, TagZeroEndsADirectoryAndJumpsToTheExifDirectory)
{
    // The zero tag sits between two others, which shows that it cancels the link but not the rest
    // of the directory. ISO is reached only by the jump to the Exif directory, and 0x0222 stays
    // hidden behind the link.
    TiffBlock t;
    const uint32_t exif = t.AddIfd({{0x8827, 3, 1, t.U16s(64)}});
    const uint32_t chained = t.AddIfd({{0x0222, 3, 1, t.U16s(1)}});
    // The link after the ended directory is not followed.
    const uint32_t ifd0 =
        t.AddIfd({{0x8769, 4, 1, t.U32(exif)}, {0x0000, 3, 1, t.U16s(0)}, {0x0333, 3, 1, t.U16s(3)}}, chained);
    t.SetU32(4, ifd0);
    EXPECT_EQ(t.Find(0x8827), "64");
    EXPECT_EQ(t.Find(0x0222), "");
    EXPECT_EQ(t.Find(0x0333), "3");  // entries after tag 0 are still looked at
}

// Links that lead back must not make the walk endless; directories seen
// once are not searched again, and the Exif directory is still reached.
TEST(ExifReaderTest, LoopingDirectoriesEndTheWalk)
{
    {
        TiffBlock t;
        const uint32_t ifd0 = t.AddIfd({{0x0100, 3, 1, t.U16s(1)}});
        // The second visit to offset 8 finds it already searched, and with no Exif pointer noted
        // the walk returns empty.
        t.SetLink(ifd0, 1, ifd0);
        EXPECT_EQ(t.Find(0x8827), "");
    }
    {
        TiffBlock t;
        // Added with link 0 because b has no offset yet; SetLink closes the loop a to b to a
        // afterwards. Finding 0x0101 shows that b is still searched once before the loop is
        // noticed.
        const uint32_t a = t.AddIfd({{0x0100, 3, 1, t.U16s(1)}});
        const uint32_t b = t.AddIfd({{0x0101, 3, 1, t.U16s(2)}}, a);
        t.SetLink(a, 1, b);
        t.SetU32(4, a);
        EXPECT_EQ(t.Find(0x8827), "");
        EXPECT_EQ(t.Find(0x0101), "2");
    }
    {
        // The Exif directory points to itself as the Exif directory and
        // links back to IFD0.
        TiffBlock t;
        const uint32_t exif = t.AddIfd({{0x8769, 4, 1, t.U32(0)}, {0x9000, 7, 4, t.U32(0)}}, 0);
        // Skips the 2-byte entry count and the first entry's tag, type and count (8 bytes) to
        // reach its value field.
        t.SetU32(exif + 2 + 8, exif);
        t.SetLink(exif, 2, exif);
        const uint32_t first = t.AddIfd({{0x8769, 4, 1, t.U32(exif)}}, 0);
        t.SetLink(first, 1, first);  // and IFD0 links to itself
        t.SetU32(4, first);
        // The walk searches `first`, meets it again and jumps to `exif`. That directory's link
        // leads to itself, and so does the pointer it has just set, so both are found searched and
        // the result is empty.
        EXPECT_EQ(t.Find(0x8827), "");
        EXPECT_EQ(t.Find(0x9000), "UNDEFINED");
    }
}

// The model is stored behind an offset, so `count` must be above 4; a smaller one would make the
// reader take the offset's own bytes as text. It is passed separately because the model may
// contain zeros, and it includes the terminating one.
std::string ModelAndIsoBlock(const char* model, uint32_t count)
{
    TiffBlock t;
    const uint32_t text = t.AddBytes(std::vector<uint8_t>(model, model + count));
    const uint32_t exif = t.AddIfd({{0x8827, 3, 1, t.U16s(200)}});
    const uint32_t ifd0 = t.AddIfd({{0x0110, 2, count, t.U32(text)}, {0x8769, 4, 1, t.U32(exif)}});
    t.SetU32(4, ifd0);
    return t.Text();
}

std::string DefaultModelAndIso() { return ModelAndIsoBlock("ABC 123", 8); }

class ExifHostTest : public testing::Test {
protected:
    // IFD0 with a model of count 8 ("ABC 123" and a zero) pointing to an
    // Exif directory with ISO 200.
    static std::string ModelAndIso(const char* model, uint32_t count) { return ModelAndIsoBlock(model, count); }

    // Each TEST_F gets a new fixture object, so properties set in one test do not reach the next.
    FakeHostRecord host;
};

TEST_F(ExifHostTest, ImageInfoFromTheDocumentsProperties)
{
    host.properties[propExifData] = ModelAndIso("ABC 123", 8);
    host.properties[propTitle] = "C:\\Photos\\2024/trip\\IMG_0001.tif";
    // The vertical size comes first in VPoint, hence the width of 4000 expected below.
    host.big.imageSize32 = VPoint{3000, 4000};
    host.UseBigDocument(0);
    std::string title, fileName, iso, model;
    IPMSize size{};
    GetHostImageInfo(&host.record, &title, &fileName, &iso, &model, &size);
    EXPECT_EQ(title, "C:\\Photos\\2024/trip\\IMG_0001.tif");
    EXPECT_EQ(fileName, "IMG_0001.tif");
    EXPECT_EQ(iso, "200");
    EXPECT_EQ(model, "ABC 123");
    EXPECT_EQ(size.width, 4000);
    EXPECT_EQ(size.height, 3000);
    // Title, ISO and model each take a handle of their own; zero for both counters means each was
    // unlocked and disposed.
    EXPECT_EQ(host.liveHandles, 0);
    EXPECT_EQ(host.lockedHandles, 0);
}

TEST_F(ExifHostTest, ModelIsItsFirstLine)
{
    // Five bytes: A, B, a zero, C and the literal's own zero. The inner zero becomes the line
    // break that ReadExifTag still shows and GetHostImageInfo cuts at.
    host.properties[propExifData] = ModelAndIso("AB\0C", 5);
    EXPECT_EQ(ReadExifTag(&host.record, kExifTagModel), "AB\nC");
    std::string model;
    // Outputs passed as null are skipped, so a caller can ask for a single value.
    GetHostImageInfo(&host.record, nullptr, nullptr, nullptr, &model, nullptr);
    EXPECT_EQ(model, "AB");
}

TEST_F(ExifHostTest, FileNameIsTheTitlesLastComponent)
{
    const std::pair<const char*, const char*> cases[] = {
        {"D:\\Bilder\\urlaub.jpg", "urlaub.jpg"},
        {"/home/user/pictures/sea.png", "sea.png"},
        {"plain name.tif", "plain name.tif"},
        {"folder/", ""},
    };
    for (const auto& [titleText, expected] : cases) {
        host.properties[propTitle] = titleText;
        // The old text must be gone even for "folder/", where nothing follows the last separator.
        std::string fileName = "old";
        GetHostImageInfo(&host.record, nullptr, &fileName, nullptr, nullptr, nullptr);
        EXPECT_EQ(fileName, expected) << titleText;
    }
}

TEST_F(ExifHostTest, TitleIsUtf8WhenValidElseTheWindowsWesternCodePage)
{
    // The second title fails as UTF-8 because 0xE9 is not followed by continuation bytes, so every
    // byte is converted: 0x80 through the table to E2 82 AC. The last one needs its explicit
    // length, or the string would already end at the zero before reaching the reader.
    const std::pair<std::string, std::string> cases[] = {
        {"caf\xC3\xA9.tif", "caf\xC3\xA9.tif"},                // valid UTF-8 stays
        {"caf\xE9 \x80.tif", "caf\xC3\xA9 \xE2\x82\xAC.tif"},  // é and the euro sign
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                      // an overlong form is not UTF-8
        {std::string("cut\0rest", 8), "cut"},                  // a C text ends at its zero
    };
    for (const auto& [bytes, expected] : cases) {
        host.properties[propTitle] = bytes;
        std::string title;
        GetHostImageInfo(&host.record, &title, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(title, expected);
    }
}

TEST(ExifHostProcsTest, HostsWithoutTheExpectedProceduresGiveEmptyTexts)
{
    // All but the last break one condition of HasPropertyAccess each. The last keeps the
    // procedures but takes the properties away.
    const std::function<void(FakeHostRecord&)> breakers[] = {
        [](FakeHostRecord& h) { h.record.propertyProcs = nullptr; },
        [](FakeHostRecord& h) { h.record.handleProcs = nullptr; },
        [](FakeHostRecord& h) { h.Properties().propertyProcsVersion = 2; },
        [](FakeHostRecord& h) { h.Properties().numPropertyProcs = 1; },
        [](FakeHostRecord& h) { h.Properties().getPropertyProc = nullptr; },
        [](FakeHostRecord& h) { h.Handles().handleProcsVersion = 2; },
        [](FakeHostRecord& h) { h.Handles().numHandleProcs = 7; },
        [](FakeHostRecord& h) { h.properties.clear(); },
    };
    int i = 0;
    for (const auto& breakIt : breakers) {
        SCOPED_TRACE(i++);
        // A new record for each round keeps one broken setting from hiding the next.
        FakeHostRecord h;
        h.properties[propExifData] = DefaultModelAndIso();
        h.properties[propTitle] = "x.tif";
        h.record.imageSize = Point{20, 30};
        breakIt(h);
        // Filled beforehand, so the empty result proves that the texts are cleared and not merely
        // left alone.
        std::string title = "t", fileName = "f", iso = "i", model = "m";
        IPMSize size{};
        GetHostImageInfo(&h.record, &title, &fileName, &iso, &model, &size);
        EXPECT_EQ(title + fileName + iso + model, "");
        EXPECT_EQ(size.width, 30);  // the size is always there
        EXPECT_EQ(size.height, 20);
        EXPECT_EQ(h.liveHandles, 0);
    }
}

// Unlike a host that lacks procedures, a null record leaves the outputs untouched, while
// ReadExifTag still returns an empty text.
TEST_F(ExifHostTest, NoRecordFillsNothing)
{
    std::string title = "t";
    IPMSize size{5, 6};
    GetHostImageInfo(nullptr, &title, nullptr, nullptr, nullptr, &size);
    EXPECT_EQ(title, "t");
    EXPECT_EQ(size.width, 5);
    EXPECT_EQ(ReadExifTag(nullptr, kExifTagIsoSpeed), "");
}

}  // namespace

}  // namespace fxsuite
