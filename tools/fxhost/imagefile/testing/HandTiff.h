// TIFF files laid out byte by byte, for what libtiff will not write:
// damaged directories, old-style JPEG.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace fxhost::testfiles {

// One directory entry; a value of up to 4 bytes stands in place (two
// SHORTs as first | second << 16), a longer one is an offset.
struct TiffEntry {
    uint16_t tag, type;
    uint32_t count, value;
};

// A little-endian TIFF: the header, `data` from byte 8, then one directory
// of `entries`, put in tag order.
inline std::string HandTiff(const std::string& data, std::vector<TiffEntry> entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TiffEntry& a, const TiffEntry& b) { return a.tag < b.tag; });
    std::string out("II*\0", 4);
    auto put32 = [&](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
    put32(8 + static_cast<uint32_t>(data.size()));
    out += data;
    put16(static_cast<uint16_t>(entries.size()));
    for (const TiffEntry& e : entries) {
        put16(e.tag);
        put16(e.type);
        put32(e.count);
        put32(e.value);
    }
    put32(0);
    return out;
}

}  // namespace fxhost::testfiles
