#include "Metadata.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <exiv2/exiv2.hpp>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "ImageFile.h"
#include "fxplugin.h"

// The library's interface hands its images out in std::auto_ptr.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace fxhost {

namespace {

constexpr const char* kSoftware = "fxhost";

// The library reports what it skips through one process-wide handler; a
// read or write on this thread collects the messages meant for it.
thread_local std::vector<std::string>* tCollect = nullptr;

void CollectMessage(int level, const char* text)
{
    if (!tCollect || level < Exiv2::LogMsg::error)
        return;
    std::string line(text ? text : "");
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ' || line.back() == '.'))
        line.pop_back();
    tCollect->push_back(line);
}

void InitialiseLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // XMP's own start-up is not safe to race with a first use.
        Exiv2::XmpParser::initialize();
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::error);
        Exiv2::LogMsg::setHandler(CollectMessage);
    });
}

class Collector {
public:
    Collector() { tCollect = &messages_; }
    ~Collector() { tCollect = nullptr; }
    Collector(const Collector&) = delete;
    Collector& operator=(const Collector&) = delete;
    const std::vector<std::string>& Lines() const { return messages_; }
    void Clear() { messages_.clear(); }

private:
    std::vector<std::string> messages_;
};

enum class Kind { None, Jpeg, Png, Tiff };

Kind KindOf(std::string_view f)
{
    if (f.size() >= 4 &&
        (f.substr(0, 4) == std::string_view("II*\0", 4) || f.substr(0, 4) == std::string_view("MM\0*", 4)))
        return Kind::Tiff;
    if (f.size() >= 3 && f.substr(0, 3) == "\xFF\xD8\xFF")
        return Kind::Jpeg;
    if (f.size() >= 8 && f.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8))
        return Kind::Png;
    return Kind::None;
}

Exiv2::BasicIo::AutoPtr MemoryIo(std::string_view bytes)
{
    return Exiv2::BasicIo::AutoPtr(
        new Exiv2::MemIo(reinterpret_cast<const Exiv2::byte*>(bytes.data()), static_cast<long>(bytes.size())));
}

// Only the formats fxhost reads go to the library, so no other reader of
// it ever sees a file given to fxhost.
Exiv2::Image::AutoPtr OpenImage(Kind kind, Exiv2::BasicIo::AutoPtr io)
{
    switch (kind) {
    case Kind::Jpeg: return Exiv2::Image::AutoPtr(new Exiv2::JpegImage(io, false));
    case Kind::Png: return Exiv2::Image::AutoPtr(new Exiv2::PngImage(io, false));
    case Kind::Tiff: return Exiv2::Image::AutoPtr(new Exiv2::TiffImage(io, false));
    case Kind::None: break;
    }
    return Exiv2::Image::AutoPtr();
}

// Tags of a TIFF's first directory that describe how its pixels are
// stored, and the copies of XMP, IPTC and the profile a TIFF keeps there:
// none of them is the photograph's to carry into another file.
const char* const kStorageTags[] = {
    "Exif.Image.NewSubfileType",
    "Exif.Image.SubfileType",
    "Exif.Image.ImageWidth",
    "Exif.Image.ImageLength",
    "Exif.Image.BitsPerSample",
    "Exif.Image.Compression",
    "Exif.Image.PhotometricInterpretation",
    "Exif.Image.FillOrder",
    "Exif.Image.StripOffsets",
    "Exif.Image.SamplesPerPixel",
    "Exif.Image.RowsPerStrip",
    "Exif.Image.StripByteCounts",
    "Exif.Image.PlanarConfiguration",
    "Exif.Image.PageNumber",
    "Exif.Image.Predictor",
    "Exif.Image.TileWidth",
    "Exif.Image.TileLength",
    "Exif.Image.TileOffsets",
    "Exif.Image.TileByteCounts",
    "Exif.Image.SubIFDs",
    "Exif.Image.InkSet",
    "Exif.Image.ExtraSamples",
    "Exif.Image.SampleFormat",
    "Exif.Image.JPEGTables",
    "Exif.Image.XMLPacket",
    "Exif.Image.IPTCNAA",
    "Exif.Image.InterColorProfile",
    "Exif.Image.ImageResources",
};

void EraseKey(Exiv2::ExifData& exif, const char* key)
{
    auto at = exif.findKey(Exiv2::ExifKey(key));
    if (at != exif.end())
        exif.erase(at);
}

// The colour model a profile describes, from its header.
std::string ProfileSpace(const Exiv2::DataBuf& icc)
{
    if (icc.size_ < 20)
        return "";
    return std::string(reinterpret_cast<const char*>(icc.pData_) + 16, 4);
}

std::string SpaceOfMode(int16_t mode)
{
    switch (mode) {
    case plugInModeGrayScale:
    case plugInModeGray16: return "GRAY";
    case plugInModeRGBColor:
    case plugInModeRGB48: return "RGB ";
    case plugInModeCMYKColor:
    case plugInModeCMYK64: return "CMYK";
    case plugInModeLabColor:
    case plugInModeLab48: return "Lab ";
    default: return "";
    }
}

uint32_t Big32(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void PutBig32(std::string& s, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        s += char((v >> shift) & 0xFF);
}

uint32_t Big16(const unsigned char* p) { return uint32_t(p[0]) << 8 | p[1]; }

std::string PngChunk(std::string_view type, std::string_view data)
{
    std::string chunk;
    PutBig32(chunk, static_cast<uint32_t>(data.size()));
    chunk.append(type).append(data);
    const auto* body = reinterpret_cast<const Bytef*>(chunk.data() + 4);
    PutBig32(chunk, static_cast<uint32_t>(crc32(0, body, static_cast<uInt>(chunk.size() - 4))));
    return chunk;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The parts of a file the library reads, each of which can be taken out
// whole when it stops the library.
enum class Part { Exif, Profile, Xmp, Iptc };

const char* PartName(Part part)
{
    switch (part) {
    case Part::Exif: return "its EXIF block";
    case Part::Profile: return "its colour profile";
    case Part::Xmp: return "its XMP packet";
    case Part::Iptc: return "its IPTC data";
    }
    return "";
}

bool IsPart(Part part, std::string_view marker, std::string_view data)
{
    const std::string_view xmpId("http://ns.adobe.com/xap/1.0/\0", 29);
    switch (part) {
    case Part::Exif: return marker == "\xE1" && StartsWith(data, "Exif");
    case Part::Profile: return marker == "\xE2" && StartsWith(data, "ICC_PROFILE");
    case Part::Xmp: return marker == "\xE1" && StartsWith(data, xmpId);
    case Part::Iptc: return marker == "\xED";
    }
    return false;
}

bool IsPngPart(Part part, std::string_view type, std::string_view data)
{
    const bool text = type == "zTXt" || type == "tEXt" || type == "iTXt";
    const auto keyword = [&](const char* k) { return text && StartsWith(data, std::string_view(k, strlen(k) + 1)); };
    switch (part) {
    case Part::Exif: return type == "eXIf" || keyword("Raw profile type exif") || keyword("Raw profile type APP1");
    case Part::Profile: return type == "iCCP" || keyword("Raw profile type icc") || keyword("Raw profile type icm");
    case Part::Xmp: return keyword("XML:com.adobe.xmp") || keyword("Raw profile type xmp");
    case Part::Iptc: return keyword("Raw profile type iptc");
    }
    return false;
}

// The file without one of its parts (JPEG segments; PNG chunks; a TIFF's
// colour profile entry), so the rest of a file whose part stops the
// library can still be read. Nothing when there is no such part or the
// file's structure cannot be followed.
std::optional<std::string> Without(Kind kind, std::string_view f, Part part)
{
    const auto* b = reinterpret_cast<const unsigned char*>(f.data());
    std::string out;
    bool dropped = false;
    if (kind == Kind::Tiff && part == Part::Profile && f.size() >= 8) {
        // The first directory's entry taken out and the entries after it
        // moved up, every other byte where it was.
        const bool little = f[0] == 'I';
        auto get = [&](size_t at, int n) {
            uint32_t v = 0;
            for (int i = 0; i < n; ++i)
                v |= uint32_t(b[at + i]) << (8 * (little ? i : n - 1 - i));
            return v;
        };
        const uint64_t directory = get(4, 4);
        const uint64_t entries = directory + 2 <= f.size() ? get(directory, 2) : 0;
        const uint64_t end = directory + 2 + 12 * entries + 4;
        for (uint64_t i = 0; end <= f.size() && i < entries; ++i) {
            const size_t at = directory + 2 + 12 * i;
            if (get(at, 2) != 0x8773)
                continue;
            out.assign(f);
            out.erase(at, 12);
            out.insert(end - 12, 12, '\0');
            const auto left = static_cast<uint16_t>(entries - 1);
            out[directory + (little ? 0 : 1)] = static_cast<char>(left & 0xFF);
            out[directory + (little ? 1 : 0)] = static_cast<char>(left >> 8);
            return out;
        }
        return std::nullopt;
    }
    if (kind == Kind::Jpeg) {
        size_t at = 2;
        out.assign(f.substr(0, 2));
        while (at + 4 <= f.size() && b[at] == 0xFF) {
            const uint8_t marker = b[at + 1];
            if (marker == 0xDA || marker == 0xD9)
                break;
            const size_t length = Big16(b + at + 2);
            if (length < 2 || length > f.size() - at - 2)
                return std::nullopt;
            if (IsPart(part, f.substr(at + 1, 1), f.substr(at + 4, length - 2)))
                dropped = true;
            else
                out.append(f.substr(at, 2 + length));
            at += 2 + length;
        }
        out.append(f.substr(at));
    } else if (kind == Kind::Png) {
        size_t at = 8;
        out.assign(f.substr(0, 8));
        while (at + 12 <= f.size()) {
            const uint32_t length = Big32(b + at);
            if (length > f.size() - at - 12)
                return std::nullopt;
            if (IsPngPart(part, f.substr(at + 4, 4), f.substr(at + 8, length)))
                dropped = true;
            else
                out.append(f.substr(at, 12 + length));
            at += 12 + length;
        }
        out.append(f.substr(at));
    }
    if (!dropped)
        return std::nullopt;
    return out;
}

// Random access to the bytes of a file or of a block in memory.
class Source {
public:
    explicit Source(std::string_view bytes) : bytes_(bytes) {}
    static Source OfFile(const std::string& path)
    {
        Source s{std::string_view()};
        s.file_ = std::make_unique<std::ifstream>(path, std::ios::binary);
        return s;
    }
    // Up to n bytes from `at`: fewer at the end.
    std::string Read(uint64_t at, size_t n) const
    {
        if (!file_)
            return at < bytes_.size() ? std::string(bytes_.substr(at, n)) : std::string();
        file_->clear();
        file_->seekg(static_cast<std::streamoff>(at));
        std::string out(n, '\0');
        file_->read(out.data(), static_cast<std::streamsize>(n));
        out.resize(static_cast<size_t>(std::max<std::streamsize>(0, file_->gcount())));
        return out;
    }

private:
    std::string_view bytes_;
    std::unique_ptr<std::ifstream> file_;
};

// What a JPEG's or PNG's own walk finds besides what the library reads: the
// raw EXIF block and IPTC segments (for what the library's reading changes)
// and the PNG chunks that describe colour and hold text.
struct RawParts {
    std::string exif;                                                     // TIFF-structured
    std::string iptc;                                                     // JPEG APP13 payloads, IIM records inside
    std::vector<std::pair<std::string, std::string>> pngColour, pngText;  // type, data
    std::vector<std::string> leftSegments;  // JPEG segments no output gets, named ("APP3 \"Meta\"")
    std::string xmp;                        // the first XMP packet as written (JPEG, PNG)
};

std::optional<std::pair<std::string, std::string>> PngText(const std::string& type, const std::string& data);

// A JPEG application segment as a message names it: its marker and the
// first name near its start (of 3 letters or more, up to 24 shown).
std::string SegmentName(uint8_t marker, std::string_view data)
{
    std::string id;
    for (char c : data.substr(0, 40)) {
        if (c >= 0x20 && c <= 0x7E && id.size() < 24) {
            id += c;
        } else if (id.size() >= 3) {
            break;
        } else {
            id.clear();
        }
        if (id.size() >= 24)
            break;
    }
    if (id.size() < 3)
        id.clear();
    std::string name = "APP" + std::to_string(marker - 0xE0);
    return id.empty() ? name : name + " \"" + id + "\"";
}

// Whether a JPEG segment goes on (EXIF, XMP, the colour profile, IPTC in
// Photoshop's block) or is left out without a word: the format's own (JFIF,
// its thumbnail, a video frame's AVI1), and those of most photographs whose
// loss no one sees (MPF's further pictures, Adobe's colour transform, which
// the writer sets anew, and Ducky's save quality).
bool CarriedOrUnsaid(uint8_t marker, std::string_view data)
{
    const std::string_view xmpId("http://ns.adobe.com/xap/1.0/\0", 29);
    switch (marker) {
    case 0xE0: return StartsWith(data, "JFIF") || StartsWith(data, "JFXX") || StartsWith(data, "AVI1");
    case 0xE1: return StartsWith(data, std::string_view("Exif\0", 5)) || StartsWith(data, xmpId);
    case 0xE2: return StartsWith(data, "ICC_PROFILE") || StartsWith(data, std::string_view("MPF\0", 4));
    case 0xEC: return StartsWith(data, "Ducky");
    case 0xED: return StartsWith(data, "Photoshop 3.0");
    case 0xEE: return StartsWith(data, "Adobe");
    default: return marker < 0xE0 || marker > 0xEF;
    }
}

constexpr size_t kMaxRawChunk = size_t(8) << 20;

RawParts WalkParts(Kind kind, const Source& src)
{
    RawParts parts;
    if (kind == Kind::Jpeg) {
        uint64_t at = 2;
        for (int segments = 0; segments < 10000; ++segments) {
            const std::string head = src.Read(at, 4);
            const auto* h = reinterpret_cast<const unsigned char*>(head.data());
            if (head.size() < 4 || h[0] != 0xFF || h[1] == 0xDA || h[1] == 0xD9)
                break;
            const size_t length = Big16(h + 2);
            if (length < 2)
                break;
            if (h[1] >= 0xE0 && h[1] <= 0xEF) {
                const std::string data = src.Read(at + 4, length - 2);
                if (h[1] == 0xE1 && parts.exif.empty() && StartsWith(data, std::string_view("Exif\0\0", 6)))
                    parts.exif = data.substr(6);
                else if (h[1] == 0xE1 && parts.xmp.empty() && IsPart(Part::Xmp, "\xE1", data))
                    parts.xmp = data.substr(29);
                else if (h[1] == 0xED)
                    parts.iptc += data;
                if (!CarriedOrUnsaid(h[1], data)) {
                    const std::string name = SegmentName(h[1], data);
                    if (std::find(parts.leftSegments.begin(), parts.leftSegments.end(), name) ==
                        parts.leftSegments.end())
                        parts.leftSegments.push_back(name);
                }
            }
            at += 2 + length;
        }
    } else if (kind == Kind::Png) {
        uint64_t at = 8;
        for (int chunks = 0; chunks < 1000000; ++chunks) {
            const std::string head = src.Read(at, 8);
            if (head.size() < 8)
                break;
            const uint32_t length = Big32(reinterpret_cast<const unsigned char*>(head.data()));
            const std::string type = head.substr(4);
            if (type == "IEND")
                break;
            const bool colour = type == "gAMA" || type == "cHRM" || type == "sRGB";
            const bool text = type == "tEXt" || type == "zTXt" || type == "iTXt";
            if ((colour || text || type == "eXIf") && length <= kMaxRawChunk) {
                std::string data = src.Read(at + 8, length);
                if (data.size() < length)
                    break;
                if (colour)
                    parts.pngColour.emplace_back(type, std::move(data));
                else if (type == "eXIf")
                    parts.exif = std::move(data);
                else if (IsPngPart(Part::Xmp, type, data) && parts.xmp.empty())
                    parts.xmp = PngText(type, data).value_or(std::make_pair("", "")).second;
                else if (!IsPngPart(Part::Exif, type, data) && !IsPngPart(Part::Profile, type, data) &&
                         !IsPngPart(Part::Xmp, type, data) && !IsPngPart(Part::Iptc, type, data) &&
                         !StartsWith(data, std::string_view("Software\0", 9)))
                    // The software is named in the EXIF block.
                    parts.pngText.emplace_back(type, std::move(data));
            }
            at += 12 + uint64_t(length);
        }
    }
    return parts;
}

// Where the maker note of a TIFF-structured block lies (from the block's
// start) and how long it is; nothing when it cannot be found.
std::optional<std::pair<uint64_t, uint32_t>> FindMakerNote(const Source& block)
{
    const std::string header = block.Read(0, 8);
    if (header.size() < 8 || (!StartsWith(header, "II") && !StartsWith(header, "MM")))
        return std::nullopt;
    const bool big = header[0] == 'M';
    const auto u16 = [big](const std::string& s, size_t i) {
        const auto* p = reinterpret_cast<const unsigned char*>(s.data() + i);
        return big ? uint32_t(p[0]) << 8 | p[1] : uint32_t(p[1]) << 8 | p[0];
    };
    const auto u32 = [&](const std::string& s, size_t i) {
        return big ? u16(s, i) << 16 | u16(s, i + 2) : u16(s, i + 2) << 16 | u16(s, i);
    };
    // The entry with `tag` in the directory at `at`: its type, count and value field.
    const auto entry = [&](uint64_t at, uint32_t tag) -> std::optional<std::array<uint32_t, 3>> {
        const std::string count = block.Read(at, 2);
        if (count.size() < 2)
            return std::nullopt;
        const uint32_t n = u16(count, 0);
        const std::string entries = block.Read(at + 2, size_t(n) * 12);
        for (uint32_t i = 0; i < n && (i + 1) * 12 <= entries.size(); ++i)
            if (u16(entries, i * 12) == tag)
                return std::array<uint32_t, 3>{u16(entries, i * 12 + 2), u32(entries, i * 12 + 4),
                                               u32(entries, i * 12 + 8)};
        return std::nullopt;
    };
    const auto exifIfd = entry(u32(header, 4), 0x8769);
    if (!exifIfd)
        return std::nullopt;
    const auto note = entry((*exifIfd)[2], 0x927C);
    if (!note || (*note)[0] != 7 || (*note)[1] <= 4)
        return std::nullopt;
    return std::make_pair(uint64_t((*note)[2]), (*note)[1]);
}

// An EXIF block is written in the TIFF structure from the data as it is
// now, the maker note copied byte for byte to where it lay in the block it
// was read from: most makers' notes hold offsets counted from the block's
// start, which a note moved elsewhere would break, and the library would
// rewrite the notes it decodes. Everything else is laid out around it.
struct MakerNote {
    std::string bytes;  // from its start to the furthest byte its directories point to
    uint64_t offset = 0;
    uint32_t declared = 0;  // the length its tag gives
};

// Where a maker note's own directories end, and the values they point to,
// inside the EXIF block: some cameras declare a length that stops short of
// them. The note's directory is looked for where makers put it: behind a
// name and a TIFF header of its own, its offsets counting from that header,
// or at the note's start, its offsets counting from the block's. Another
// layout reaches its declared end.
uint64_t NoteReach(const Source& block, uint64_t at, uint64_t declared, bool bigBlock, uint64_t blockSize)
{
    const std::string head = block.Read(at, 24);
    uint64_t base = 0, first = at;
    bool big = bigBlock;
    for (size_t k = 0; k + 8 <= head.size(); ++k)
        if (head.compare(k, 4, "II*\0", 4) == 0 || head.compare(k, 4, "MM\0*", 4) == 0) {
            base = at + k;
            big = head[k] == 'M';
            break;
        }
    const auto u16 = [&big](const std::string& s, size_t i) {
        const auto* p = reinterpret_cast<const unsigned char*>(s.data() + i);
        return big ? uint32_t(p[0]) << 8 | p[1] : uint32_t(p[1]) << 8 | p[0];
    };
    const auto u32 = [&](const std::string& s, size_t i) {
        return big ? u16(s, i) << 16 | u16(s, i + 2) : u16(s, i + 2) << 16 | u16(s, i);
    };
    if (base != 0)
        first = base + u32(block.Read(base, 8), 4);
    static const uint8_t kTypeSize[14] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
    std::vector<uint64_t> seen;
    int looks = 0;  // a damaged note costs little time
    // How far the directory at `ifd` and all it points to reach; nothing
    // when no directory lies there.
    const auto walk = [&](const auto& self, uint64_t ifd, int depth) -> std::optional<uint64_t> {
        if (depth > 4 || ++looks > 256 || seen.size() >= 32 || std::find(seen.begin(), seen.end(), ifd) != seen.end())
            return std::nullopt;
        const std::string countBytes = block.Read(ifd, 2);
        if (countBytes.size() < 2)
            return std::nullopt;
        const uint32_t n = u16(countBytes, 0);
        const uint64_t end = ifd + 2 + 12 * uint64_t(n) + 4;
        if (n == 0 || n > 512 || end > blockSize)
            return std::nullopt;
        const std::string entries = block.Read(ifd + 2, 12 * size_t(n) + 4);
        for (uint32_t i = 0; i < n; ++i)
            if (const uint32_t type = u16(entries, i * 12 + 2); type < 1 || type > 13)
                return std::nullopt;
        seen.push_back(ifd);
        uint64_t reach = end;
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t type = u16(entries, i * 12 + 2), count = u32(entries, i * 12 + 4);
            const uint64_t value = base + u32(entries, i * 12 + 8), size = uint64_t(kTypeSize[type]) * count;
            if (size > 4 && value + size <= blockSize)
                reach = std::max(reach, value + size);
            // A directory's place as a LONG is told from a number by what lies there.
            if ((type == 13 || type == 4) && count == 1)
                if (const auto sub = self(self, value, depth + 1))
                    reach = std::max(reach, *sub);
        }
        if (const uint32_t next = u32(entries, n * 12); next != 0)
            if (const auto more = self(self, base + next, depth + 1))
                reach = std::max(reach, *more);
        return reach;
    };
    return std::max(at + declared, walk(walk, first, 0).value_or(0));
}

constexpr uint16_t kExifIfdTag = 0x8769, kGpsIfdTag = 0x8825, kInteropIfdTag = 0xA005, kMakerNoteTag = 0x927C;

std::string EncodeExif(const Exiv2::ExifData& exif, Exiv2::ByteOrder order, const MakerNote* note)
{
    struct Entry {
        uint16_t tag, type;
        uint32_t count;
        std::string value;  // in the block's byte order
        int points = -1;    // a directory this entry points to
    };
    // IFD0, the EXIF, GPS and interoperability directories.
    std::array<std::vector<Entry>, 4> ifds;
    const bool big = order == Exiv2::bigEndian;
    for (const Exiv2::Exifdatum& d : exif) {
        const std::string group = d.groupName();
        const int ifd = group == "Image" ? 0 : group == "Photo" ? 1 : group == "GPSInfo" ? 2 : group == "Iop" ? 3 : -1;
        const int type = d.typeId();
        const uint16_t tag = d.tag();
        if (ifd < 0 || type < 1 || type > 13 || tag == kExifIfdTag || tag == kGpsIfdTag || tag == kInteropIfdTag ||
            tag == kMakerNoteTag)
            continue;
        Entry e{tag, static_cast<uint16_t>(type), static_cast<uint32_t>(d.count()), std::string(d.size(), '\0')};
        if (d.size() > 0)
            d.copy(reinterpret_cast<Exiv2::byte*>(e.value.data()), order);
        ifds[size_t(ifd)].push_back(std::move(e));
    }
    if (note)
        ifds[1].push_back(Entry{kMakerNoteTag, 7, note->declared, "", -2});
    if (!ifds[3].empty())
        ifds[1].push_back(Entry{kInteropIfdTag, 4, 1, std::string(4, '\0'), 3});
    if (!ifds[1].empty())
        ifds[0].push_back(Entry{kExifIfdTag, 4, 1, std::string(4, '\0'), 1});
    if (!ifds[2].empty())
        ifds[0].push_back(Entry{kGpsIfdTag, 4, 1, std::string(4, '\0'), 2});
    for (auto& entries : ifds)
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });

    // Places from the first byte after the header on, around the note.
    uint64_t next = 8;
    const auto place = [&](uint64_t size) {
        next += next & 1;
        if (note && next < note->offset + note->bytes.size() && next + size > note->offset)
            next = note->offset + note->bytes.size() + ((note->offset + note->bytes.size()) & 1);
        const uint64_t at = next;
        next += size;
        return at;
    };
    std::array<uint64_t, 4> ifdAt{};
    std::vector<std::vector<uint64_t>> valueAt(4);
    for (size_t i = 0; i < 4; ++i) {
        if (ifds[i].empty() && i > 0)
            continue;
        ifdAt[i] = place(2 + 12 * ifds[i].size() + 4);
        for (const Entry& e : ifds[i])
            valueAt[i].push_back(e.points == -1 && e.value.size() > 4 ? place(e.value.size()) : 0);
    }
    const uint64_t end = std::max<uint64_t>(next, note ? note->offset + note->bytes.size() : 0);
    if (end > UINT32_MAX)
        throw std::length_error("EXIF block too large");
    std::string block(end, '\0');
    const auto put16 = [&](uint64_t at, uint32_t v) {
        block[at] = char(big ? v >> 8 : v);
        block[at + 1] = char(big ? v : v >> 8);
    };
    const auto put32 = [&](uint64_t at, uint64_t v) {
        put16(at + (big ? 0 : 2), uint32_t(v >> 16) & 0xFFFF);
        put16(at + (big ? 2 : 0), uint32_t(v) & 0xFFFF);
    };
    block.replace(0, 2, big ? "MM" : "II");
    put16(2, 42);
    put32(4, ifdAt[0]);
    for (size_t i = 0; i < 4; ++i) {
        if (ifds[i].empty() && i > 0)
            continue;
        uint64_t at = ifdAt[i];
        put16(at, static_cast<uint32_t>(ifds[i].size()));
        at += 2;
        for (size_t k = 0; k < ifds[i].size(); ++k, at += 12) {
            const Entry& e = ifds[i][k];
            put16(at, e.tag);
            put16(at + 2, e.type);
            put32(at + 4, e.count);
            if (e.points == -2)
                put32(at + 8, note->offset);
            else if (e.points >= 0)
                put32(at + 8, ifdAt[size_t(e.points)]);
            else if (e.value.size() > 4) {
                put32(at + 8, valueAt[i][k]);
                block.replace(valueAt[i][k], e.value.size(), e.value);
            } else
                block.replace(at + 8, e.value.size(), e.value);
        }
        put32(at, 0);
    }
    if (note)
        block.replace(note->offset, note->bytes.size(), note->bytes);
    return block;
}

// Whether a BigTIFF's first directory holds a photograph's metadata (its
// description, maker, dates, EXIF, GPS, XMP, IPTC, colour profile), which
// the library does not read from a BigTIFF: its loss is then said.
bool BigTiffHasMetadata(const Source& src)
{
    const std::string head = src.Read(0, 16);
    if (head.size() < 16)
        return false;
    const bool big = head[0] == 'M';
    const auto get = [big](const std::string& s, size_t at, int n) {
        uint64_t v = 0;
        for (int i = 0; i < n; ++i)
            v |= uint64_t(static_cast<unsigned char>(s[at + size_t(big ? n - 1 - i : i)])) << (8 * i);
        return v;
    };
    const uint64_t ifd = get(head, 8, 8);
    const std::string count = src.Read(ifd, 8);
    if (count.size() < 8)
        return false;
    const uint64_t n = std::min<uint64_t>(get(count, 0, 8), 4096);
    const std::string entries = src.Read(ifd + 8, static_cast<size_t>(n) * 20);
    static const uint16_t kTags[] = {0x010E, 0x010F, 0x0110, 0x0132, 0x013B, 0x02BC,
                                     0x83BB, 0x8298, 0x8649, 0x8769, 0x8773, 0x8825};
    for (size_t at = 0; at + 20 <= entries.size(); at += 20)
        if (std::find(std::begin(kTags), std::end(kTags), get(entries, at, 2)) != std::end(kTags))
            return true;
    return false;
}

// The largest EXIF block a JPEG segment holds, after its "Exif\0\0".
constexpr size_t kMaxJpegExif = 65533 - 6;

// Text of a PNG text chunk as UTF-8 (nothing when it cannot be read).
std::optional<std::pair<std::string, std::string>> PngText(const std::string& type, const std::string& data)
{
    const size_t zero = data.find('\0');
    if (zero == std::string::npos || zero == 0 || zero > 79)
        return std::nullopt;
    const std::string keyword = data.substr(0, zero);
    std::string text;
    bool latin1 = type != "iTXt", compressed = type == "zTXt";
    size_t at = zero + 1;
    if (type == "zTXt") {
        at += 1;
    } else if (type == "iTXt") {
        if (at + 2 > data.size())
            return std::nullopt;
        compressed = data[at] != 0;
        at += 2;
        for (int skip = 0; skip < 2; ++skip) {
            const size_t end = data.find('\0', at);
            if (end == std::string::npos)
                return std::nullopt;
            at = end + 1;
        }
    }
    if (at > data.size())
        return std::nullopt;
    std::string body = data.substr(at);
    if (compressed) {
        uLongf size = 1 << 20;
        std::string inflated(size, '\0');
        if (uncompress(reinterpret_cast<Bytef*>(inflated.data()), &size, reinterpret_cast<const Bytef*>(body.data()),
                       static_cast<uLong>(body.size())) != Z_OK)
            return std::nullopt;
        inflated.resize(size);
        body = std::move(inflated);
    }
    if (latin1) {
        for (unsigned char c : body) {
            if (c < 0x80) {
                text += char(c);
            } else {
                text += char(0xC0 | c >> 6);
                text += char(0x80 | (c & 0x3F));
            }
        }
    } else {
        text = std::move(body);
    }
    return std::make_pair(keyword, text);
}

// The standard PNG keywords a photograph's XMP also has a place for.
const std::pair<const char*, const char*> kTextInXmp[] = {
    {"Title", "Xmp.dc.title"},
    {"Author", "Xmp.dc.creator"},
    {"Description", "Xmp.dc.description"},
    {"Copyright", "Xmp.dc.rights"},
};

// The IPTC times written without a zone: the library reads them as UTC and
// would write the zone, which the photograph never said.
void KeepIptcTimes(Exiv2::IptcData& iptc, std::string_view iim)
{
    const struct {
        char record, dataset;
        const char* key;
    } times[] = {
        {1, 80, "Iptc.Envelope.TimeSent"},
        {2, 60, "Iptc.Application2.TimeCreated"},
        {2, 63, "Iptc.Application2.DigitizationTime"},
    };
    for (const auto& t : times) {
        const std::string mark = {'\x1C', t.record, t.dataset, '\0', '\x06'};
        const size_t at = iim.find(mark);
        if (at == std::string_view::npos || at + 11 > iim.size())
            continue;
        const std::string_view stored = iim.substr(at + 5, 6);
        if (stored.find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        auto datum = iptc.findKey(Exiv2::IptcKey(t.key));
        if (datum == iptc.end())
            continue;
        const Exiv2::StringValue value{std::string(stored)};
        datum->setValue(&value);
    }
}

// Whose maker note it is, for messages: the library's name for its format,
// else the camera's make.
std::string MakerOf(const Exiv2::ExifData& exif)
{
    for (const Exiv2::Exifdatum& d : exif)
        if (Exiv2::ExifTags::isMakerGroup(d.groupName()) && d.groupName() != "MakerNote")
            return d.groupName();
    auto make = exif.findKey(Exiv2::ExifKey("Exif.Image.Make"));
    return make != exif.end() ? make->toString() : "unknown maker";
}

// The group a message of the library names ("Directory Canon with...").
std::string NamedDirectory(const std::string& message)
{
    const size_t at = message.find("irectory ");
    if (at == std::string::npos)
        return "";
    size_t end = at + 9;
    while (end < message.size() && std::isalnum(static_cast<unsigned char>(message[end])))
        ++end;
    return message.substr(at + 9, end - at - 9);
}

// The namespaces an XMP packet declares (xmlns:prefix="name"), each once,
// as `visit` is given them with where the name lies.
template <typename Visit>
void ForEachNamespace(std::string_view packet, Visit visit)
{
    for (size_t at = packet.find("xmlns:"); at != std::string_view::npos; at = packet.find("xmlns:", at + 1)) {
        const size_t equals = packet.find('=', at);
        if (equals == std::string_view::npos || equals + 1 >= packet.size())
            break;
        const char quote = packet[equals + 1];
        const size_t end = packet.find(quote, equals + 2);
        if ((quote != '"' && quote != '\'') || end == std::string_view::npos)
            continue;
        visit(equals + 2, packet.substr(equals + 2, end - equals - 2));
    }
}

// The library knows some namespaces by a name ending in "/" that packets
// also declare without it, and writes its own: the packet written declares
// each namespace as the packet read did, or a strict reader sees other
// properties. Nothing when the packet needs no change.
std::optional<std::string> WithNamespacesAsRead(const std::string& written, const std::vector<std::string>& asRead)
{
    std::string out = written;
    bool changed = false;
    std::vector<std::pair<size_t, std::string_view>> names;
    ForEachNamespace(written, [&](size_t at, std::string_view name) { names.emplace_back(at, name); });
    // From the end, so the places before stay right.
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        const auto& [at, name] = *it;
        const std::string_view bare = name.substr(0, name.size() - 1);
        if (name.empty() || name.back() != '/' || std::find(asRead.begin(), asRead.end(), name) != asRead.end() ||
            std::find(asRead.begin(), asRead.end(), bare) == asRead.end())
            continue;
        out.erase(at + bare.size(), 1);
        changed = true;
    }
    if (!changed)
        return std::nullopt;
    return out;
}

// The file a metadata write goes to: the library writes the new file in
// full over the old one and does not check that it all went, so a disk
// that fills meanwhile would leave a file cut short, taken for written.
class CheckedFileIo : public Exiv2::FileIo {
public:
    using Exiv2::FileIo::FileIo;
    void transfer(Exiv2::BasicIo& src) override
    {
        errno = 0;
        Exiv2::FileIo::transfer(src);
        const int error = errno;
        if (size() != src.size())
            throw ImageError(std::string("its metadata could not be written (") +
                             (error ? std::strerror(error) : "write error") + ")");
    }
};

std::optional<std::string> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    if (in.bad())
        return std::nullopt;
    return bytes;
}

}  // namespace

struct ImageMetadata::Data {
    Exiv2::ExifData exif;  // without the maker note
    Exiv2::XmpData xmp;
    Exiv2::IptcData iptc;
    Exiv2::DataBuf icc;
    Exiv2::ByteOrder byteOrder = Exiv2::littleEndian;
    std::optional<MakerNote> makerNote;
    std::string makerName;                   // of the maker note, for messages
    std::vector<std::string> xmpNamespaces;  // as the packet read declares them
    // Chunks a PNG input carries beside the library's: colour (gAMA, cHRM,
    // sRGB) and text, as type and data.
    std::vector<std::pair<std::string, std::string>> pngColour, pngText;
};

ImageMetadata::ImageMetadata() : d_(std::make_unique<Data>()) {}
ImageMetadata::~ImageMetadata() = default;
ImageMetadata::ImageMetadata(ImageMetadata&&) noexcept = default;
ImageMetadata& ImageMetadata::operator=(ImageMetadata&&) noexcept = default;

ImageMetadata ImageMetadata::FromBytes(std::string_view file, std::string* warning)
{
    return Read(nullptr, file, warning);
}

ImageMetadata ImageMetadata::FromFile(const std::string& path, std::string* warning)
{
    char head[8] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(head, sizeof head);
    return Read(&path, std::string_view(head, static_cast<size_t>(in.gcount())), warning);
}

ImageMetadata ImageMetadata::Read(const std::string* path, std::string_view bytes, std::string* warning)
{
    warning->clear();
    ImageMetadata m;
    const Kind kind = KindOf(bytes);
    if (bytes.size() >= 4 &&
        (bytes.substr(0, 4) == std::string_view("II+\0", 4) || bytes.substr(0, 4) == std::string_view("MM\0+", 4))) {
        if (BigTiffHasMetadata(path ? Source::OfFile(*path) : Source(bytes)))
            *warning = "its metadata is left out: it is not read from a BigTIFF file";
        return m;
    }
    if (kind == Kind::None)
        return m;
    InitialiseLibrary();
    Collector messages;
    auto read = [&m, kind](Exiv2::BasicIo::AutoPtr io) {
        Exiv2::Image::AutoPtr image = OpenImage(kind, io);
        image->readMetadata();
        m.d_->exif = image->exifData();
        m.d_->xmp = image->xmpData();
        m.d_->iptc = image->iptcData();
        if (image->iccProfileDefined())
            m.d_->icc = Exiv2::DataBuf(image->iccProfile()->pData_, image->iccProfile()->size_);
        m.d_->byteOrder = image->byteOrder() == Exiv2::bigEndian ? Exiv2::bigEndian : Exiv2::littleEndian;
    };
    // The library's messages name the file it was given; the caller names it once.
    auto unnamed = [path](std::string text) {
        if (path && !path->empty())
            for (size_t at; (at = text.find(*path)) != std::string::npos;)
                text.erase(at, path->size() + (text.compare(at + path->size(), 2, ": ") == 0 ? 2 : 0));
        return text;
    };
    std::vector<std::string> said;
    try {
        // A file is read where it lies: of a large TIFF only the directories
        // are touched. The path itself never reaches the library, which
        // would fetch a name that looks like an address.
        read(path ? Exiv2::BasicIo::AutoPtr(new Exiv2::FileIo(*path)) : MemoryIo(bytes));
    } catch (const std::exception& e) {
        // The part that stops the library is left out, and named.
        const std::string why = unnamed(e.what());
        m = ImageMetadata();
        const std::optional<std::string> whole = path ? ReadAll(*path) : std::string(bytes);
        std::optional<Part> blamed;
        for (Part part : {Part::Exif, Part::Profile, Part::Xmp, Part::Iptc}) {
            const std::optional<std::string> rest = whole ? Without(kind, *whole, part) : std::nullopt;
            if (!rest)
                continue;
            try {
                // Only what the read that went through says counts below.
                messages.Clear();
                read(MemoryIo(*rest));
                blamed = part;
                break;
            } catch (const std::exception&) {
                m = ImageMetadata();
            }
        }
        *warning = std::string(blamed ? PartName(*blamed) : "its metadata") + " is damaged and left out (" + why + ")";
        if (!blamed)
            return m;
        said.push_back(*warning);
        warning->clear();
    }
    // The library reports what it skips as errors: an EXIF block it could
    // only read in part is not carried on in part, but a maker note's
    // directory it cannot follow costs nothing of the rest (the note itself
    // is carried as it lies), and a packet of XMP that does not parse is
    // that packet's loss alone.
    bool exifDamaged = false;
    for (const std::string& line : messages.Lines()) {
        const std::string text = unnamed(line);
        const std::string directory = NamedDirectory(text);
        if (directory == "Image" && text.find("entry 0x8773 ") != std::string::npos) {
            // A TIFF's colour profile is a tag of its first directory,
            // skipped alone; the rest of the directory reads.
            said.push_back("its colour profile is damaged and left out (" + text + ")");
            EraseKey(m.d_->exif, "Exif.Image.InterColorProfile");
            m.d_->icc = Exiv2::DataBuf();
        } else if (!directory.empty() && Exiv2::ExifTags::isMakerGroup(directory)) {
            said.push_back("its maker note's " + directory + " directory cannot be read (" + text +
                           "); the note is carried as it was");
        } else if (text.find("XMP") != std::string::npos) {
            said.push_back("its XMP packet cannot be read and is left out (" + text + ")");
            m.d_->xmp.clear();
        } else if (!exifDamaged) {
            exifDamaged = true;
            said.push_back("its EXIF block is damaged and left out (" + text + ")");
        }
    }
    if (exifDamaged)
        m.d_->exif.clear();

    const Source source = path ? Source::OfFile(*path) : Source(bytes);
    const RawParts raw = WalkParts(kind, source);
    if (!raw.leftSegments.empty()) {
        std::string names;
        for (size_t i = 0; i < raw.leftSegments.size(); ++i)
            names += (i == 0 ? "" : i + 1 == raw.leftSegments.size() ? " and " : ", ") + raw.leftSegments[i];
        said.push_back("its " + names + (raw.leftSegments.size() == 1 ? " segment is" : " segments are") +
                       " left out: EXIF, XMP, IPTC and the colour profile are carried, no other segment");
    }
    m.d_->pngColour = raw.pngColour;
    m.d_->pngText = raw.pngText;
    Exiv2::ExifData& exif = m.d_->exif;
    std::string iim = raw.iptc;
    auto iptcTag = exif.findKey(Exiv2::ExifKey("Exif.Image.IPTCNAA"));
    if (iptcTag != exif.end() && iptcTag->size() > 0 && iptcTag->size() < (1 << 24)) {
        std::string stored(iptcTag->size(), '\0');
        iptcTag->copy(reinterpret_cast<Exiv2::byte*>(stored.data()), m.d_->byteOrder);
        iim += stored;
    }
    KeepIptcTimes(m.d_->iptc, iim);
    // The packet as written: the library's own copy of it is rewritten.
    std::string xmpRead = raw.xmp;
    auto xmpTag = exif.findKey(Exiv2::ExifKey("Exif.Image.XMLPacket"));
    if (kind == Kind::Tiff && xmpTag != exif.end() && xmpTag->size() > 0 && xmpTag->size() < (1 << 24)) {
        xmpRead.assign(xmpTag->size(), '\0');
        xmpTag->copy(reinterpret_cast<Exiv2::byte*>(xmpRead.data()), m.d_->byteOrder);
    }
    ForEachNamespace(xmpRead, [&m](size_t, std::string_view name) {
        if (std::find(m.d_->xmpNamespaces.begin(), m.d_->xmpNamespaces.end(), name) == m.d_->xmpNamespaces.end())
            m.d_->xmpNamespaces.emplace_back(name);
    });
    for (const char* key : kStorageTags)
        EraseKey(exif, key);

    // The maker note is kept as its bytes and where they lay; what the
    // library decoded of it is left, never written back.
    auto note = exif.findKey(Exiv2::ExifKey("Exif.Photo.MakerNote"));
    if (note != exif.end() && note->size() > 0) {
        MakerNote kept;
        kept.bytes.resize(note->size());
        note->copy(reinterpret_cast<Exiv2::byte*>(kept.bytes.data()), m.d_->byteOrder);
        // Where the block the library read puts it: the raw block of a JPEG
        // or PNG, a TIFF itself.
        const Source block = kind != Kind::Tiff ? Source(raw.exif) : path ? Source::OfFile(*path) : Source(bytes);
        const auto found = FindMakerNote(block);
        kept.declared = static_cast<uint32_t>(kept.bytes.size());
        if (found && found->second == kept.bytes.size() && block.Read(found->first, found->second) == kept.bytes) {
            kept.offset = found->first;
            std::error_code error;
            const uint64_t blockSize = kind != Kind::Tiff ? raw.exif.size()
                                       : path             ? std::filesystem::file_size(*path, error)
                                                          : bytes.size();
            const uint64_t end = kept.offset + kept.declared;
            const uint64_t reach =
                error ? end
                      : NoteReach(block, kept.offset, kept.declared, m.d_->byteOrder == Exiv2::bigEndian, blockSize);
            if (reach > end && reach <= kMaxJpegExif)
                kept.bytes = block.Read(kept.offset, static_cast<size_t>(reach - kept.offset));
            else if (reach > end && end <= kMaxJpegExif)
                said.push_back("its maker note (" + MakerOf(exif) + ") points " + std::to_string(reach - end) +
                               " bytes past its declared end, too far into its EXIF block for any output: those "
                               "bytes are left out");
        } else {
            auto offset = exif.findKey(Exiv2::ExifKey("Exif.MakerNote.Offset"));
            if (offset != exif.end())
                kept.offset = static_cast<uint64_t>(offset->toLong(0));
        }
        // A note kept where it lay must fit the block of any output (a
        // JPEG's segment the smallest).
        if (kept.offset >= 8 && kept.offset + kept.bytes.size() <= kMaxJpegExif)
            m.d_->makerNote = std::move(kept);
        else
            said.push_back("its maker note (" + MakerOf(exif) +
                           ") lies where no output's EXIF block can keep it and is left out");
    }
    m.d_->makerName = MakerOf(exif);
    // The directories of a TIFF's other pages and sub-images (Image2,
    // SubImage1, ...) describe pixels that are not read: written into a
    // TIFF they would become pages without data.
    const auto otherImage = [](const std::string& group) {
        return group != "Image" && group != "Photo" && group != "GPSInfo" && group != "Iop" && group != "Thumbnail";
    };
    for (auto it = exif.begin(); it != exif.end();) {
        const std::string group = it->groupName();
        if (Exiv2::ExifTags::isMakerGroup(group) || group == "MakerNote" || it->key() == "Exif.Photo.MakerNote" ||
            otherImage(group))
            it = exif.erase(it);
        else
            ++it;
    }
    for (const std::string& line : said)
        *warning += (warning->empty() ? "" : "; ") + line;
    return m;
}

bool ImageMetadata::HasExif() const { return !d_->exif.empty() || d_->makerNote; }

int ImageMetadata::Orientation() const
{
    auto at = d_->exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    if (at == d_->exif.end() || at->count() < 1)
        return 1;
    const long v = at->toLong(0);
    return v >= 1 && v <= 8 ? static_cast<int>(v) : 1;
}

void ImageMetadata::SetOrientation(int orientation)
{
    const uint16_t v = static_cast<uint16_t>(orientation);
    if (d_->exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation")) != d_->exif.end())
        d_->exif["Exif.Image.Orientation"] = v;
    if (d_->xmp.findKey(Exiv2::XmpKey("Xmp.tiff.Orientation")) != d_->xmp.end())
        d_->xmp["Xmp.tiff.Orientation"] = std::to_string(orientation);
}

double ImageMetadata::Dpi() const
{
    auto x = d_->exif.findKey(Exiv2::ExifKey("Exif.Image.XResolution"));
    if (x == d_->exif.end() || x->count() < 1)
        return 0;
    auto unit = d_->exif.findKey(Exiv2::ExifKey("Exif.Image.ResolutionUnit"));
    const long u = unit != d_->exif.end() && unit->count() > 0 ? unit->toLong(0) : 2;
    const double dpi = u == 2 ? x->toFloat(0) : u == 3 ? x->toFloat(0) * 2.54 : 0;
    return std::isfinite(dpi) && dpi > 0 && dpi < 1e6 ? dpi : 0;
}

void ImageMetadata::PrepareWrite(WriteOptions* options) const
{
    const auto floats = [this](const char* key, size_t n) {
        std::vector<float> values;
        auto at = d_->exif.findKey(Exiv2::ExifKey(key));
        if (at != d_->exif.end() && static_cast<size_t>(at->count()) == n)
            for (size_t i = 0; i < n; ++i)
                values.push_back(at->toFloat(static_cast<long>(i)));
        return values;
    };
    options->whitePoint = floats("Exif.Image.WhitePoint", 2);
    options->primaryChromaticities = floats("Exif.Image.PrimaryChromaticities", 6);
}

std::optional<std::string> ImageMetadata::ExifBlock() const
{
    if (!HasExif())
        return std::nullopt;
    InitialiseLibrary();
    Collector messages;
    try {
        return EncodeExif(d_->exif, d_->byteOrder, d_->makerNote ? &*d_->makerNote : nullptr);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string ImageMetadata::WriteInto(const std::string& path, int width, int height, int16_t mode) const
{
    // Only the first bytes tell the kind: a file the library does not take
    // (PNM) is never read.
    char head[8] = {};
    std::streamsize got = 0;
    {
        std::ifstream in(path, std::ios::binary);
        in.read(head, sizeof head);
        got = in.gcount();
        if (!in.is_open() || in.bad())
            throw ImageError("cannot be read back to add its metadata");
    }
    const Kind kind = KindOf(std::string_view(head, static_cast<size_t>(got)));
    if (kind == Kind::None)
        return "";
    InitialiseLibrary();
    Collector messages;
    const std::string space = SpaceOfMode(mode);
    const bool withProfile = d_->icc.size_ > 0 && !space.empty() && ProfileSpace(d_->icc) == space;
    std::vector<std::string> said;

    Exiv2::ExifData exif = d_->exif;
    Exiv2::ExifThumb(exif).erase();
    exif["Exif.Image.Software"] = kSoftware;
    if (exif.findKey(Exiv2::ExifKey("Exif.Photo.PixelXDimension")) != exif.end())
        exif["Exif.Photo.PixelXDimension"] = static_cast<uint32_t>(width);
    if (exif.findKey(Exiv2::ExifKey("Exif.Photo.PixelYDimension")) != exif.end())
        exif["Exif.Photo.PixelYDimension"] = static_cast<uint32_t>(height);
    // A PNG's text where the other formats have a place for it.
    Exiv2::XmpData xmp = d_->xmp;
    std::string comment;
    if (kind != Kind::Png)
        for (const auto& [type, data] : d_->pngText) {
            const auto text = PngText(type, data);
            if (!text)
                continue;
            if (text->first == "Comment")
                comment = text->second;
            for (const auto& [keyword, key] : kTextInXmp)
                if (text->first == keyword && xmp.findKey(Exiv2::XmpKey(key)) == xmp.end())
                    xmp[key] = text->second;
        }

    // A JPEG's and a PNG's EXIF block is put in below, with its maker note
    // where it lay; a TIFF's goes into the file's own directories, where
    // the note's offsets could not stay right.
    const MakerNote* note = d_->makerNote ? &*d_->makerNote : nullptr;
    if (kind == Kind::Tiff && note) {
        said.push_back("the camera's maker note (" + d_->makerName +
                       ") is left out: its offsets would not stay right in a TIFF");
        note = nullptr;
    }
    std::string block;
    if (kind != Kind::Tiff) {
        try {
            block = EncodeExif(exif, d_->byteOrder, note);
            if (kind == Kind::Jpeg && block.size() > kMaxJpegExif && note) {
                said.push_back("the camera's maker note (" + d_->makerName +
                               ") is left out: it lay too far into its EXIF block for a JPEG segment");
                block = EncodeExif(exif, d_->byteOrder, nullptr);
            }
            if (kind == Kind::Jpeg && block.size() > kMaxJpegExif) {
                said.push_back("the EXIF block is too large for a JPEG segment and is left out");
                block.clear();
            }
        } catch (const std::exception& e) {
            said.push_back(std::string("the EXIF block could not be written and is left out (") + e.what() + ")");
            block.clear();
        }
    }

    auto attempt = [&](bool withExif) {
        Exiv2::Image::AutoPtr image = OpenImage(kind, Exiv2::BasicIo::AutoPtr(new CheckedFileIo(path)));
        image->readMetadata();
        if (kind == Kind::Tiff) {
            Exiv2::ExifData tiffExif;
            if (withExif)
                tiffExif = exif;
            tiffExif["Exif.Image.Software"] = kSoftware;
            // The file's own description of its pixels stays, resolution
            // included; only a kept orientation is the photograph's.
            for (const Exiv2::Exifdatum& own : image->exifData()) {
                const bool keptOrientation = own.key() == "Exif.Image.Orientation" &&
                                             tiffExif.findKey(Exiv2::ExifKey(own.key())) != tiffExif.end();
                if (own.groupName() == "Image" && !keptOrientation)
                    tiffExif[own.key()] = own.value();
            }
            image->setExifData(tiffExif);
        } else {
            image->clearExifData();
        }
        image->setXmpData(xmp);
        std::string packet;
        if (!xmp.empty() && Exiv2::XmpParser::encode(packet, xmp) == 0)
            if (const auto asRead = WithNamespacesAsRead(packet, d_->xmpNamespaces)) {
                image->setXmpPacket(*asRead);
                image->writeXmpFromPacket(true);
            }
        image->setIptcData(d_->iptc);
        if (kind == Kind::Jpeg && !comment.empty())
            image->setComment(comment);
        if (withProfile) {
            Exiv2::DataBuf icc(d_->icc.pData_, d_->icc.size_);
            image->setIccProfile(icc, false);
        }
        // Written over in place, so the file keeps what it was made with.
        image->writeMetadata();
    };
    try {
        attempt(true);
    } catch (const ImageError&) {
        throw;  // the file is lost, not the block
    } catch (const std::exception& e) {
        // An EXIF block the library read but cannot write again costs the
        // block, not the image.
        said.push_back(std::string("the EXIF block could not be written and is left out (") + e.what() + ")");
        try {
            attempt(false);
        } catch (const std::exception& again) {
            throw ImageError(std::string("its metadata could not be written (") + again.what() + ")");
        }
    }
    if (kind != Kind::Tiff)
        AddOwnParts(path, kind == Kind::Jpeg, block, withProfile);
    std::string warning;
    for (const std::string& line : said)
        warning += (warning.empty() ? "" : "; ") + line;
    return warning;
}

void ImageMetadata::AddOwnParts(const std::string& path, bool jpeg, const std::string& exifBlock,
                                bool namedProfile) const
{
    if (exifBlock.empty() && (jpeg || (d_->pngColour.empty() && d_->pngText.empty() && !namedProfile)))
        return;
    const std::optional<std::string> written = ReadAll(path);
    if (!written)
        throw ImageError("cannot be read back to add its metadata");
    const std::string& f = *written;
    const auto* b = reinterpret_cast<const unsigned char*>(f.data());
    std::string out;
    if (jpeg) {
        // After the start and the JFIF segment, where readers look first.
        size_t at = 2;
        while (at + 4 <= f.size() && b[at] == 0xFF && b[at + 1] == 0xE0)
            at += 2 + Big16(b + at + 2);
        const std::string payload = std::string("Exif\0\0", 6) + exifBlock;
        out = f.substr(0, std::min(at, f.size())) + "\xFF\xE1";
        out += char((payload.size() + 2) >> 8);
        out += char((payload.size() + 2) & 0xFF);
        out += payload;
        if (at < f.size())
            out.append(f, at, std::string::npos);
    } else {
        // The colour chunks and the EXIF block after the header, the text
        // after them; the library's profile chunk is given a name, which
        // PNG readers refuse to go without.
        size_t at = 8;
        out = f.substr(0, 8);
        bool placed = false;
        while (at + 12 <= f.size()) {
            const uint32_t length = Big32(b + at);
            if (length > f.size() - at - 12)
                break;
            const std::string type = f.substr(at + 4, 4);
            if (type == "iCCP" && length > 0 && f[at + 8] == '\0')
                out += PngChunk(type, "ICC profile" + f.substr(at + 8, length));
            else
                out.append(f, at, 12 + length);
            at += 12 + length;
            if (type == "IHDR" && !placed) {
                placed = true;
                for (const auto& [chunkType, data] : d_->pngColour)
                    out += PngChunk(chunkType, data);
                if (!exifBlock.empty())
                    out += PngChunk("eXIf", exifBlock);
                for (const auto& [chunkType, data] : d_->pngText)
                    out += PngChunk(chunkType, data);
            }
        }
        out.append(f, at, std::string::npos);
    }
    // Checked to the last byte, as the library's own write is (above).
    errno = 0;
    FILE* file = std::fopen(path.c_str(), "wb");
    bool wrote = file && std::fwrite(out.data(), 1, out.size(), file) == out.size();
    int error = errno;
    if (file && std::fclose(file) != 0 && wrote) {
        wrote = false;
        error = errno;
    }
    if (!wrote)
        throw ImageError(std::string("its metadata could not be written (") +
                         (error ? std::strerror(error) : "write error") + ")");
}

bool ImageMetadata::HeldByPlainTiff(int16_t mode, double dpi) const
{
    if (!d_->xmp.empty() || !d_->iptc.empty() || d_->makerNote || !d_->pngText.empty())
        return false;
    const std::string space = SpaceOfMode(mode);
    if (d_->icc.size_ > 0 && !space.empty() && ProfileSpace(d_->icc) == space)
        return false;
    // The writer names the software, stores the pixels upright and gives
    // their resolution when known and the white point and primaries handed
    // to it; the file's own tags win over the rest.
    for (const Exiv2::Exifdatum& datum : d_->exif) {
        const std::string key = datum.key();
        const bool resolution =
            key == "Exif.Image.XResolution" || key == "Exif.Image.YResolution" || key == "Exif.Image.ResolutionUnit";
        const bool upright =
            key == "Exif.Image.Orientation" && datum.typeId() == Exiv2::unsignedShort && datum.toString() == "1";
        const bool colour = key == "Exif.Image.WhitePoint" || key == "Exif.Image.PrimaryChromaticities";
        if (!(key == "Exif.Image.Software" || upright || colour || (resolution && dpi > 0)))
            return false;
    }
    return true;
}

const char* ImageMetadata::Software() { return kSoftware; }

HostImage TurnUpright(const HostImage& stored, int orientation)
{
    if (orientation < 2 || orientation > 8 || stored.Empty())
        return stored;
    const int w = stored.Width(), h = stored.Height();
    const bool swap = orientation >= 5;
    HostImage out(swap ? h : w, swap ? w : h, stored.Mode(), stored.HasAlpha());
    out.SetDpi(stored.Dpi());
    // For each pixel (u, v) seen upright, the stored pixel (x, y) it shows.
    auto source = [&](int u, int v, int* x, int* y) {
        switch (orientation) {
        case 2: *x = w - 1 - u, *y = v; break;
        case 3: *x = w - 1 - u, *y = h - 1 - v; break;
        case 4: *x = u, *y = h - 1 - v; break;
        case 5: *x = v, *y = u; break;
        case 6: *x = v, *y = h - 1 - u; break;
        case 7: *x = w - 1 - v, *y = h - 1 - u; break;
        default: *x = w - 1 - v, *y = u; break;  // 8
        }
    };
    for (int p = 0; p < stored.Planes(); ++p)
        for (int v = 0; v < out.Height(); ++v)
            for (int u = 0; u < out.Width(); ++u) {
                int x, y;
                source(u, v, &x, &y);
                out.SetSample(p, u, v, stored.Sample(p, x, y));
            }
    return out;
}

}  // namespace fxhost
