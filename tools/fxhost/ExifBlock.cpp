/*
 * Finds the EXIF block by walking the container's own structure, without decoding the image.
 * ExtractExifBlock picks the walker by the leading bytes. Both walkers check a stated length
 * against the file's end before using it, and return a copy of the block.
 */
#include "ExifBlock.h"

#include <cstdint>

namespace fxhost {
namespace {

// The cast to uint8_t stops bytes from 0x80 up from being sign-extended. The caller must have
// checked that both bytes exist.
uint32_t Big16(std::string_view s, size_t at) { return (uint32_t(uint8_t(s[at])) << 8) | uint8_t(s[at + 1]); }

uint32_t Big32(std::string_view s, size_t at) { return (Big16(s, at) << 16) | Big16(s, at + 2); }

std::optional<std::string> FromJpeg(std::string_view f)
{
    static constexpr std::string_view kMark("Exif\0\0", 6);
    size_t at = 2;  // after SOI
    while (at + 4 <= f.size()) {
        if (uint8_t(f[at]) != 0xFF)
            return std::nullopt;
        const uint8_t marker = uint8_t(f[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        // Markers without a length; the image data starts after SOS.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9)
            return std::nullopt;
        const size_t length = Big16(f, at + 2);
        // The length counts its own two bytes. At offset 2 with length 18, the body is the 16
        // bytes from offset 6, and the next marker stands at 2 + 2 + 18 = 22.
        if (length < 2 || at + 2 + length > f.size())
            return std::nullopt;
        std::string_view body = f.substr(at + 4, length - 2);
        if (marker == 0xE1 && body.substr(0, kMark.size()) == kMark)
            return std::string(body.substr(kMark.size()));
        at += 2 + length;
    }
    return std::nullopt;
}

std::optional<std::string> FromPng(std::string_view f)
{
    size_t at = 8;  // after the signature
    while (at + 12 <= f.size()) {
        const uint64_t length = Big32(f, at);
        std::string_view type = f.substr(at + 4, 4);
        // The loop condition keeps this subtraction from going below zero. The 12 bytes are
        // length, type and checksum, and the checksum is not verified.
        if (length > f.size() - at - 12)
            return std::nullopt;
        if (type == "eXIf")
            return std::string(f.substr(at + 8, length));
        if (type == "IDAT" || type == "IEND")
            return std::nullopt;  // eXIf must come before the data
        at += 12 + length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ExtractExifBlock(std::string_view f)
{
    if (f.size() >= 4 &&
        (f.substr(0, 4) == std::string_view("II*\0", 4) || f.substr(0, 4) == std::string_view("MM\0*", 4)))
        return std::string(f);
    if (f.size() >= 2 && uint8_t(f[0]) == 0xFF && uint8_t(f[1]) == 0xD8)
        return FromJpeg(f);
    if (f.size() >= 8 && f.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8))
        return FromPng(f);
    return std::nullopt;
}

}  // namespace fxhost
