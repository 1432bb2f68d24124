#include "Metadata.h"

#include <gtest/gtest.h>

#include <exiv2/exiv2.hpp>

#include "fxplugin.h"
#include "testing/HandTiff.h"
#include "testing/PngFixtures.h"
#include "testing/TestFolder.h"

// The library's interface hands its images out in std::auto_ptr.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace fxhost {
namespace {

using namespace std::string_literals;

// A JPEG's start, an EXIF segment made by the library and the end mark:
// all the metadata reader looks at.
std::string JpegWithExif(const Exiv2::ExifData& exif)
{
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::bigEndian, exif);
    const std::string app1 = "Exif\0\0"s + std::string(blob.begin(), blob.end());
    const size_t n = app1.size() + 2;
    return "\xFF\xD8\xFF\xE1"s + char(n >> 8) + char(n & 0xFF) + app1 + "\xFF\xD9"s;
}

TEST(ImageMetadata, ModulesAreGivenTheBlockOfTheUprightImage)
{
    Exiv2::ExifData exif;
    exif["Exif.Image.Make"] = "Fotomaker";
    exif["Exif.Image.Orientation"] = uint16_t(6);
    exif["Exif.Photo.ISOSpeedRatings"] = uint16_t(400);
    std::string warning;
    ImageMetadata m = ImageMetadata::FromBytes(JpegWithExif(exif), &warning);
    EXPECT_EQ(warning, "");
    EXPECT_EQ(m.Orientation(), 6);
    m.SetOrientation(1);

    const std::optional<std::string> block = m.ExifBlock();
    ASSERT_TRUE(block);
    Exiv2::ExifData back;
    Exiv2::ExifParser::decode(back, reinterpret_cast<const Exiv2::byte*>(block->data()), uint32_t(block->size()));
    EXPECT_EQ(back["Exif.Image.Orientation"].toLong(), 1);
    EXPECT_EQ(back["Exif.Image.Make"].toString(), "Fotomaker");
    EXPECT_EQ(back["Exif.Photo.ISOSpeedRatings"].toLong(), 400);
    // Big-endian in, big-endian out: offsets a module reads stay right.
    EXPECT_EQ(block->substr(0, 4), "MM\0*"s);
}

// A TIFF's colour profile is a tag beside its camera's: one claiming more
// bytes than any file holds, or than this one, costs the profile alone,
// named as such.
TEST(ImageMetadata, TiffProfileOfImpossibleSizeIsNamedAndLeftAlone)
{
    for (const uint32_t bytes : {0x7FFFFFF0u, 5000u}) {
        SCOPED_TRACE(bytes);
        const std::string tiff = testfiles::HandTiff(std::string(16, '\0'), {{256, 4, 1, 4},
                                                                             {257, 4, 1, 4},
                                                                             {258, 3, 1, 8},
                                                                             {262, 3, 1, 1},
                                                                             {271, 2, 4, 'C' | 'a' << 8 | 'm' << 16},
                                                                             {273, 4, 1, 8},
                                                                             {277, 3, 1, 1},
                                                                             {278, 4, 1, 4},
                                                                             {279, 4, 1, 16},
                                                                             {34675, 7, bytes, 8},
                                                                             {65000, 3, 1, 7}});
        std::string warning;
        const ImageMetadata m = ImageMetadata::FromBytes(tiff, &warning);
        EXPECT_EQ(warning.rfind("its colour profile is damaged and left out (", 0), 0u) << warning;
        const std::optional<std::string> block = m.ExifBlock();
        ASSERT_TRUE(block);
        Exiv2::ExifData back;
        Exiv2::ExifParser::decode(back, reinterpret_cast<const Exiv2::byte*>(block->data()), uint32_t(block->size()));
        EXPECT_EQ(back["Exif.Image.Make"].toString(), "Cam");
        // The entry after the profile's stays where it is found.
        EXPECT_EQ(back["Exif.Image.0xfde8"].toString(), "7");
        EXPECT_EQ(back.findKey(Exiv2::ExifKey("Exif.Image.InterColorProfile")), back.end());
    }
}

TEST(ImageMetadata, FilesWithoutMetadataCarryNothing)
{
    for (const std::string& file : {""s, "P6\n1 1\n255\n\0\0\0"s, "\xFF\xD8\xFF\xD9"s}) {
        std::string warning = "stale";
        ImageMetadata m = ImageMetadata::FromBytes(file, &warning);
        EXPECT_EQ(warning, "");
        EXPECT_FALSE(m.HasExif());
        EXPECT_FALSE(m.ExifBlock());
        EXPECT_EQ(m.Orientation(), 1);
    }
}

// The library does not read a BigTIFF's metadata: that it is lost is said,
// and a file without any is read in silence.
TEST(ImageMetadata, BigTiffMetadataIsSaidToBeLeftOut)
{
    // One directory of one entry, its value inline: an artist's name or
    // the image's width.
    const auto bigTiff = [](uint16_t tag, uint16_t type, const std::string& value) {
        std::string f = "II+\0\x08\0\0\0"s + "\x10\0\0\0\0\0\0\0"s + "\x01\0\0\0\0\0\0\0"s;
        f += char(tag & 0xFF) + std::string(1, char(tag >> 8)) + char(type) + "\0"s;
        f += char(value.size()) + std::string(7, '\0') + value + std::string(8 - value.size(), '\0');
        return f + std::string(8, '\0');
    };
    const struct {
        std::string file;
        const char* warning;
    } cases[] = {
        {bigTiff(0x013B, 2, "Alice\0"s), "its metadata is left out: it is not read from a BigTIFF file"},
        {bigTiff(0x0100, 3, "\x02\0"s), ""},
    };
    for (const auto& c : cases) {
        std::string warning;
        const ImageMetadata m = ImageMetadata::FromBytes(c.file, &warning);
        EXPECT_EQ(warning, c.warning);
        EXPECT_FALSE(m.HasExif());
    }
}

std::string Le16(uint32_t v) { return {char(v & 0xFF), char(v >> 8 & 0xFF)}; }
std::string Le32(uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }
std::string Entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value)
{
    return Le16(tag) + Le16(type) + Le32(count) + Le32(value);
}

// A JPEG's start, the segments given (marker, data) and the end mark.
std::string JpegWithSegments(const std::vector<std::pair<uint8_t, std::string>>& segments)
{
    std::string f = "\xFF\xD8"s;
    for (const auto& [marker, data] : segments)
        f += "\xFF"s + char(marker) + char((data.size() + 2) >> 8) + char((data.size() + 2) & 0xFF) + data;
    return f + "\xFF\xD9"s;
}

// Where the maker note lies in the hand-made blocks below.
constexpr uint32_t kNoteAt = 44;

// A little-endian EXIF block whose maker note, at kNoteAt, declares
// `declared` bytes and is followed by `note`'s bytes: IFD0 with the EXIF
// directory's place, the EXIF directory with the note's.
std::string BlockWithNote(uint32_t declared, const std::string& note)
{
    std::string b = "II*\0"s + Le32(8);
    b += Le16(1) + Entry(0x8769, 4, 1, 26) + Le32(0);
    b += Le16(1) + Entry(0x927C, 7, declared, kNoteAt) + Le32(0);
    return b + note;
}

// Some makers' notes declare a length short of the data their own
// directories point to: the note goes on up to the furthest byte they
// reach inside the block, with the length it declared, so its offsets find
// what they found.
TEST(ImageMetadata, MakerNoteKeepsWhatItsDirectoriesPointPastItsEnd)
{
    // Behind a name, a TIFF header of its own at kNoteAt + 10, from which
    // its offsets count: its directory (2 entries, at header + 8) ends at
    // the declared 48 bytes; a text value lies at header + 40 (12 bytes)
    // and a sub-directory at header + 52, whose 12-byte value lies at
    // header + 70.
    std::string named = "Nikon\0\x02\x10\0\0"s + "II*\0"s + Le32(8);
    named += Le16(2) + Entry(0x0002, 2, 12, 40) + Entry(0x0011, 13, 1, 52) + Le32(0);
    named += "\x11\x22"s + "LENS 18-55MM"s + Le16(1) + Entry(0x0201, 4, 3, 70) + Le32(0) + std::string(12, '\x7E');
    // Its directory at its start, offsets counting from the block's start:
    // 20 shorts at kNoteAt + 18 run past the declared 30 bytes.
    std::string plain = Le16(1) + Entry(0x0001, 3, 20, kNoteAt + 18) + Le32(0);
    for (uint16_t i = 0; i < 20; ++i)
        plain += Le16(1000 + i);
    // A value said to lie past the block's end adds nothing.
    const std::string outside = Le16(1) + Entry(0x0001, 2, 40, 4000) + Le32(0) + "tail";
    // An empty directory right after the last value, pointed to by an entry
    // (a scanner's, at header + 50) or by the note's directory's link (at
    // header + 38): it is the note's, though it holds nothing.
    const std::string ownHeader = "Nikon\0\x02\x10\0\0"s + "II*\0"s + Le32(8);
    const std::string scan = ownHeader + Le16(2) + Entry(0x0002, 2, 12, 38) + Entry(0x0E10, 4, 1, 50) + Le32(0) +
                             "SCAN 4000 ED"s + Le16(0) + Le32(0) + "tail";
    const std::string linked =
        ownHeader + Le16(1) + Entry(0x0002, 2, 12, 26) + Le32(38) + "SCAN 4000 ED"s + Le16(0) + Le32(0) + "tail";
    // A plain number (at header + 30) landing on zero padding away from the
    // note's end is no directory of it.
    const std::string padded = ownHeader + Le16(2) + Entry(0x0002, 2, 12, 38) + Entry(0x0E20, 4, 1, 54) + Le32(0) +
                               "SCAN 4000 ED"s + "tail" + std::string(6, '\0');
    const struct {
        const char* what;
        std::string note;
        uint32_t declared, reach;  // reach: from the block's start
    } cases[] = {
        {"own header", named, 48, kNoteAt + 10 + 70 + 12},       {"block offsets", plain, 30, kNoteAt + 18 + 40},
        {"outside the block", outside, 18, kNoteAt + 18},        {"empty scan directory", scan, 60, kNoteAt + 10 + 56},
        {"empty next directory", linked, 48, kNoteAt + 10 + 44}, {"number into padding", padded, 48, kNoteAt + 10 + 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string block = BlockWithNote(c.declared, c.note);
        ASSERT_LE(c.reach, block.size());
        std::string warning;
        const ImageMetadata m = ImageMetadata::FromBytes(JpegWithSegments({{0xE1, "Exif\0\0"s + block}}), &warning);
        EXPECT_EQ(warning, "");
        const std::optional<std::string> given = m.ExifBlock();
        ASSERT_TRUE(given);
        ASSERT_GE(given->size(), c.reach);
        EXPECT_EQ(given->substr(kNoteAt, c.reach - kNoteAt), block.substr(kNoteAt, c.reach - kNoteAt));
        // What lies past its reach is not the note's.
        EXPECT_EQ(given->find("tail"), std::string::npos);
        Exiv2::ExifData back;
        Exiv2::ExifParser::decode(back, reinterpret_cast<const Exiv2::byte*>(given->data()), uint32_t(given->size()));
        auto note = back.findKey(Exiv2::ExifKey("Exif.Photo.MakerNote"));
        ASSERT_NE(note, back.end());
        EXPECT_EQ(note->count(), long(c.declared));
    }
}

// A resolution of 0/0 in EXIF says none: the APP13 block's resolution
// resource is the image's then, as other readers take it; a resolution
// EXIF does state comes first.
TEST(ImageMetadata, ResolutionOfTheApp13BlockStandsInForExifsZero)
{
    const auto be = [](uint32_t v, int n) {
        std::string s;
        for (int i = n - 1; i >= 0; --i)
            s += char(v >> (8 * i) & 0xFF);
        return s;
    };
    // 240 pixels per inch both ways, shown in inches.
    const std::string resolution = be(240u << 16, 4) + be(1, 2) + be(1, 2) + be(240u << 16, 4) + be(1, 2) + be(1, 2);
    const std::string app13 = "Photoshop 3.0\0"s + "8BIM\x04\x04\0\0"s + be(0, 4) + "8BIM\x03\xED\0\0"s +
                              be(uint32_t(resolution.size()), 4) + resolution;
    const auto exifAt = [](uint32_t numerator, uint32_t denominator) {
        Exiv2::ExifData exif;
        exif["Exif.Image.XResolution"] = Exiv2::URational(numerator, denominator);
        exif["Exif.Image.YResolution"] = Exiv2::URational(numerator, denominator);
        exif["Exif.Image.ResolutionUnit"] = uint16_t(2);
        Exiv2::Blob blob;
        Exiv2::ExifParser::encode(blob, Exiv2::bigEndian, exif);
        return "Exif\0\0"s + std::string(blob.begin(), blob.end());
    };
    const struct {
        const char* what;
        std::vector<std::pair<uint8_t, std::string>> segments;
        double dpi;
    } cases[] = {
        {"EXIF 0/0, APP13 240", {{0xE1, exifAt(0, 0)}, {0xED, app13}}, 240},
        {"no EXIF, APP13 240", {{0xED, app13}}, 240},
        {"EXIF 300, APP13 240", {{0xE1, exifAt(300, 1)}, {0xED, app13}}, 300},
        {"EXIF 0/0 alone", {{0xE1, exifAt(0, 0)}}, 0},
    };
    for (const auto& c : cases) {
        std::string warning;
        const ImageMetadata m = ImageMetadata::FromBytes(JpegWithSegments(c.segments), &warning);
        EXPECT_EQ(m.Dpi(), c.dpi) << c.what << ": " << warning;
    }
}

// A PNG chunk of metadata whose check fails, or a colour profile that is
// none, costs itself alone: named once, left out of every output, while the
// rest goes on.
TEST(ImageMetadata, DamagedPngChunkCostsItselfAlone)
{
    using testfiles::PngChunk;
    using testfiles::ProfileChunkData;
    testfiles::TestFolder dir;
    ImageFile::Write(HostImage(4, 2, plugInModeRGBColor, false), dir / "in.png");
    const std::string png = testfiles::Load(dir / "in.png");
    const std::string profile = testfiles::HeaderOnlyProfile(), kept = PngChunk("tEXt", "Title\0Kept"s);
    Exiv2::ExifData exif;
    exif["Exif.Image.Make"] = "Fotomaker";
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, Exiv2::bigEndian, exif);
    const std::string exifBlock(blob.begin(), blob.end());
    const struct {
        const char* what;
        std::string chunks;
        std::string warning;
        bool profile, exif;      // carried
        std::string after = "";  // past the end chunk
    } cases[] = {
        {"text", kept + PngChunk("tEXt", "Author\0Lost"s, false), "its tEXt chunk is damaged and left out (CRC error)",
         false, false},
        {"profile", PngChunk("iCCP", ProfileChunkData(profile), false) + kept,
         "its iCCP chunk (the colour profile) is damaged and left out (CRC error)", false, false},
        {"exif", PngChunk("eXIf", exifBlock, false) + kept,
         "its eXIf chunk (the EXIF block) is damaged and left out (CRC error)", false, false},
        {"no profile", PngChunk("iCCP", ProfileChunkData("no profile")) + kept,
         "its colour profile is damaged and left out (it holds 10 bytes, fewer than a profile's header and tag "
         "count)",
         false, false},
        {"unsigned profile", PngChunk("iCCP", ProfileChunkData(std::string(200, 'p'))) + kept,
         "its colour profile is damaged and left out (it lacks a profile's signature)", false, false},
        {"intact", PngChunk("iCCP", ProfileChunkData(profile)) + PngChunk("eXIf", exifBlock) + kept, "", true, true},
        // Its check holds, its text does not inflate: the library would
        // throw on it, costing every part.
        {"broken text", PngChunk("zTXt", "Comment\0\0Lost"s) + kept + PngChunk("eXIf", exifBlock),
         "its zTXt chunk is damaged and left out (its compressed text is broken)", false, true},
        {"broken profile", PngChunk("iCCP", "ICC profile\0\0Lost"s) + kept + PngChunk("eXIf", exifBlock),
         "its iCCP chunk (the colour profile) is damaged and left out (its compressed profile is broken)", false, true},
        // Bytes after the end chunk do not bring the damaged chunk back.
        {"stray tail", PngChunk("eXIf", exifBlock, false) + kept,
         "its eXIf chunk (the EXIF block) is damaged and left out (CRC error)", false, false, std::string(16, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string warning;
        const ImageMetadata m =
            ImageMetadata::FromBytes(testfiles::WithChunksAfterHeader(png, c.chunks) + c.after, &warning);
        EXPECT_EQ(warning, c.warning);
        EXPECT_EQ(m.HasExif(), c.exif);
        ImageFile::Write(HostImage(4, 2, plugInModeRGBColor, false), dir / "out.png");
        EXPECT_EQ(m.WriteInto(dir / "out.png", 4, 2, plugInModeRGBColor), "");
        const std::string written = testfiles::Load(dir / "out.png");
        EXPECT_NE(written.find("Title"s + '\0' + "Kept"), std::string::npos);
        EXPECT_EQ(written.find("Lost"), std::string::npos);
        EXPECT_EQ(written.find("iCCP") != std::string::npos, c.profile);
        EXPECT_EQ(written.find("Fotomaker") != std::string::npos, c.exif);
    }
}

// The library knows some namespaces by a name ending in "/" that packets
// declare without it; each goes on named as the packet named it, into
// every format, with its properties.
TEST(ImageMetadata, XmpNamespacesGoOnAsThePacketDeclaredThem)
{
    testfiles::TestFolder dir;
    const auto packet = [](const std::string& ns) {
        return "http://ns.adobe.com/xap/1.0/\0"s +
               "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
               "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" "
               "xmlns:MicrosoftPhoto=\"" +
               ns +
               "\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><MicrosoftPhoto:Rating>75</MicrosoftPhoto:Rating>"
               "<dc:format>image/jpeg</dc:format></rdf:Description></rdf:RDF></x:xmpmeta>";
    };
    for (const std::string& ns : {"http://ns.microsoft.com/photo/1.0"s, "http://ns.microsoft.com/photo/1.0/"s}) {
        std::string warning;
        const ImageMetadata m = ImageMetadata::FromBytes(JpegWithSegments({{0xE1, packet(ns)}}), &warning);
        EXPECT_EQ(warning, "");
        for (const char* name : {"out.jpg", "out.png", "out.tif"}) {
            SCOPED_TRACE(ns + " into " + name);
            ImageFile::Write(HostImage(4, 2, plugInModeRGBColor, false), dir / name);
            EXPECT_EQ(m.WriteInto(dir / name, 4, 2, plugInModeRGBColor), "");
            // The file's bytes: the library's reading gives its own spelling.
            const std::string written = testfiles::Load(dir / name);
            EXPECT_NE(written.find("xmlns:MicrosoftPhoto=\"" + ns + "\""), std::string::npos);
            EXPECT_NE(written.find("xmlns:dc=\"http://purl.org/dc/elements/1.1/\""), std::string::npos);
            Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(dir / name);
            image->readMetadata();
            EXPECT_EQ(image->xmpData()["Xmp.MicrosoftPhoto.Rating"].toString(), "75");
        }
    }
}

// Only EXIF, XMP, IPTC and the colour profile go on: another camera
// segment is named once, as left out; those of most photographs (MPF,
// Adobe's, Ducky's) and the format's own are left out in silence.
TEST(ImageMetadata, OtherCameraSegmentsAreNamedWhenLeftOut)
{
    const std::pair<uint8_t, std::string> meta{0xE3, "Meta\0\0\0\x0A"s}, info{0xEC, "[picture info] type=1"s},
        ciff{0xE0, "II\x1A\0\0\0HEAPJPGM"s}, mpf{0xE2, "MPF\0MM\0*"s}, adobe{0xEE, "Adobe\0\x64\0\0\0\0\x01"s},
        ducky{0xEC, "Ducky\0\x01\0\x04\0\0\0\x5A"s}, jfif{0xE0, "JFIF\0\x01\x01\0\0\x01\0\x01\0\0"s};
    const struct {
        std::vector<std::pair<uint8_t, std::string>> segments;
        std::string warning;
    } cases[] = {
        {{jfif, meta}, "its APP3 \"Meta\" segment is left out"},
        {{meta, info, meta, ciff},
         "its APP3 \"Meta\", APP12 \"[picture info] type=1\" and APP0 \"HEAPJPGM\" segments are left out"},
        {{jfif, mpf, adobe, ducky}, ""},
    };
    for (const auto& c : cases) {
        std::string warning;
        ImageMetadata::FromBytes(JpegWithSegments(c.segments), &warning);
        EXPECT_EQ(warning.substr(0, c.warning.size()), c.warning);
        EXPECT_EQ(warning.empty(), c.warning.empty()) << warning;
    }
}

// 16-bit samples are held in the wide store, and the transparency plane
// turns with the colour.
TEST(TurnUpright, SixteenBitSamplesAndTransparencyTurnToo)
{
    HostImage stored(3, 2, plugInModeGray16, true);
    for (int k = 0; k < 6; ++k) {
        stored.SetSample(0, k % 3, k / 3, uint16_t(1000 * (k + 1)));
        stored.SetSample(1, k % 3, k / 3, uint16_t(32768 - k));
    }
    stored.SetDpi(300);
    const HostImage upright = TurnUpright(stored, 8);
    ASSERT_EQ(upright.Width(), 2);
    ASSERT_EQ(upright.Height(), 3);
    EXPECT_EQ(upright.Dpi(), 300);
    const int seen[3][2] = {{2, 5}, {1, 4}, {0, 3}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) {
            EXPECT_EQ(upright.Sample(0, x, y), 1000 * (seen[y][x] + 1));
            EXPECT_EQ(upright.Sample(1, x, y), 32768 - seen[y][x]);
        }
}

}  // namespace
}  // namespace fxhost
