/*
 * Builds tiny JPEG, PNG and TIFF files in memory and compares the extracted block with the
 * expected one, or with none. The helpers write the lengths themselves, so the broken cases are
 * spelled out by hand.
 */
#include "ExifBlock.h"

#include <gtest/gtest.h>

namespace fxhost {
namespace {

using namespace std::string_literals;

// The s suffix keeps the zero bytes, which a plain literal converted to a string would end at.
const std::string kTiffBlock = "II*\0\x08\0\0\0\0\0"s;

std::string Jpeg(const std::string& segments) { return "\xFF\xD8"s + segments + "\xFF\xDA\0\x02"s + "scan"; }

std::string Segment(uint8_t marker, const std::string& body)
{
    // The stored length includes its own two bytes: a 16-byte body is written as 18, high byte
    // first.
    const size_t n = body.size() + 2;
    return "\xFF"s + char(marker) + char(n >> 8) + char(n & 0xFF) + body;
}

std::string Chunk(const std::string& type, const std::string& data)
{
    const uint32_t n = uint32_t(data.size());
    std::string s{char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    // A PNG length counts the data alone. The four closing letters merely fill the checksum's
    // place, since the extractor does not check it.
    return s + type + data + "CRC!";
}

const std::string kPng = "\x89PNG\r\n\x1a\n"s;

TEST(ExtractExifBlock, FindsTheBlockInEachFormat)
{
    struct Case {
        const char* what;
        std::string file;
        std::optional<std::string> block;
    } cases[] = {
        {"jpeg app1 after app0", Jpeg(Segment(0xE0, "JFIF\0"s) + Segment(0xE1, "Exif\0\0"s + kTiffBlock)), kTiffBlock},
        {"jpeg app1 without exif mark", Jpeg(Segment(0xE1, "http://x\0"s)), std::nullopt},
        {"jpeg without app1", Jpeg(Segment(0xE0, "JFIF\0"s)), std::nullopt},
        {"jpeg length past the end", "\xFF\xD8\xFF\xE1\x7F\xFF"s + "Exif\0\0"s, std::nullopt},
        {"png exif chunk", kPng + Chunk("IHDR", std::string(13, '\0')) + Chunk("eXIf", kTiffBlock), kTiffBlock},
        {"png exif after data ignored", kPng + Chunk("IDAT", "x") + Chunk("eXIf", kTiffBlock), std::nullopt},
        {"png chunk length past the end", kPng + "\x7F\xFF\xFF\xFF" + "eXIf", std::nullopt},
        {"tiff is its own block", kTiffBlock + "rest", kTiffBlock + "rest"},
        {"unknown format", "P6\n1 1\n255\n\0\0\0"s, std::nullopt},
        {"empty file", "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtractExifBlock(c.file), c.block) << c.what;
}

}  // namespace
}  // namespace fxhost
