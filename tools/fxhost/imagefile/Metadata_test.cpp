#include "Metadata.h"

#include <gtest/gtest.h>

#include <exiv2/exiv2.hpp>

#include "fxplugin.h"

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
