// PNG chunks made by hand, intact or with a check that fails, put into a
// file the writer made; and a colour profile no bigger than its header.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>

namespace fxhost::testfiles {

inline void PutBe32(std::string* s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        (*s)[at + size_t(i)] = static_cast<char>(v >> (24 - 8 * i));
}

inline std::string Be32(uint32_t v)
{
    std::string s(4, '\0');
    PutBe32(&s, 0, v);
    return s;
}

inline uint32_t PngCrc(const std::string& typeAndData)
{
    return static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(typeAndData.data()), static_cast<uInt>(typeAndData.size())));
}

// Rewrites a PNG chunk's CRC after its data was changed.
inline void FixPngCrc(std::string* png, size_t chunkStart)
{
    const auto* b = reinterpret_cast<const unsigned char*>(png->data() + chunkStart);
    const uint32_t length = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    PutBe32(png, chunkStart + 8 + length, PngCrc(png->substr(chunkStart + 4, 4 + length)));
}

// A chunk whose CRC is right, or wrong in its last bit.
inline std::string PngChunk(const std::string& type, const std::string& data, bool intact = true)
{
    return Be32(static_cast<uint32_t>(data.size())) + type + data + Be32(PngCrc(type + data) ^ (intact ? 0u : 1u));
}

// The file with `chunks` right after its header chunk.
inline std::string WithChunksAfterHeader(const std::string& png, const std::string& chunks)
{
    const size_t afterHeader = 8 + 12 + 13;
    return png.substr(0, afterHeader) + chunks + png.substr(afterHeader);
}

inline std::string Deflated(const std::string& bytes)
{
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
             static_cast<uLong>(bytes.size()));
    out.resize(size);
    return out;
}

// An iCCP chunk's data: the name, the compression method and the profile.
inline std::string ProfileChunkData(const std::string& profile, char method = '\0')
{
    return std::string("ICC profile\0", 12) + method + Deflated(profile);
}

// An RGB display profile of a header and no tags: what a reader checks.
inline std::string HeaderOnlyProfile()
{
    std::string p(132, '\0');
    PutBe32(&p, 0, 132);
    p.replace(12, 8, "mntrRGB ");
    p.replace(20, 4, "XYZ ");
    p.replace(36, 4, "acsp");
    return p;
}

}  // namespace fxhost::testfiles
