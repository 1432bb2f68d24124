// A PNG's chunks: which carry metadata, their text, and the file without
// one or with the colour, EXIF and text chunks added.
#include "MetadataParts.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace fxhost::meta {

namespace {

constexpr size_t kMaxRawChunk = size_t(8) << 20;

void PutBig32(std::string& s, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        s += char((v >> shift) & 0xFF);
}

std::string PngChunk(std::string_view type, std::string_view data)
{
    std::string chunk;
    PutBig32(chunk, static_cast<uint32_t>(data.size()));
    chunk.append(type).append(data);
    const auto* body = reinterpret_cast<const Bytef*>(chunk.data() + 4);
    PutBig32(chunk, static_cast<uint32_t>(crc32(0, body, static_cast<uInt>(chunk.size() - 4))));
    return chunk;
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

// A chunk's compressed text or profile is inflated no further than this to
// tell whether it is whole: past it the library judges it.
constexpr size_t kMaxInflateCheck = size_t(64) << 20;

// Inflates a zlib stream, keeping at most `cap` bytes in `out` (when
// given): Z_OK for a whole stream, Z_BUF_ERROR for one that inflates to
// more than `cap`, Z_DATA_ERROR for one broken or cut short.
int Inflate(std::string_view in, size_t cap, std::string* out)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return Z_MEM_ERROR;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    unsigned char buffer[16384];
    size_t total = 0;
    int result = Z_OK;
    while (result == Z_OK) {
        z.next_out = buffer;
        z.avail_out = sizeof buffer;
        result = inflate(&z, Z_NO_FLUSH);
        const size_t got = sizeof buffer - z.avail_out;
        total += got;
        if (total > cap)
            break;
        if (out)
            out->append(reinterpret_cast<const char*>(buffer), got);
    }
    inflateEnd(&z);
    if (total > cap)
        return Z_BUF_ERROR;
    if (result == Z_STREAM_END)
        return Z_OK;
    return result == Z_MEM_ERROR ? Z_MEM_ERROR : Z_DATA_ERROR;
}

// A text chunk's keyword and text as written (compressed text inflated, up
// to `cap`); nothing when it cannot be read, with the reason in `damage`
// when the chunk itself is at fault.
std::optional<std::pair<std::string, std::string>> DecodeText(const std::string& type, const std::string& data,
                                                              size_t cap, std::string* damage)
{
    const size_t zero = data.find('\0');
    if (zero == std::string::npos || zero == 0 || zero > 79) {
        *damage = "it has no keyword";
        return std::nullopt;
    }
    bool compressed = type == "zTXt";
    size_t at = zero + 1;
    if (type == "zTXt") {
        at += 1;
    } else if (type == "iTXt") {
        if (at + 2 > data.size()) {
            *damage = "it is cut short";
            return std::nullopt;
        }
        compressed = data[at] != 0;
        at += 2;
        for (int skip = 0; skip < 2; ++skip) {
            const size_t end = data.find('\0', at);
            if (end == std::string::npos) {
                *damage = "it is cut short";
                return std::nullopt;
            }
            at = end + 1;
        }
    }
    if (at > data.size()) {
        *damage = "it is cut short";
        return std::nullopt;
    }
    std::string body = data.substr(at);
    if (compressed) {
        std::string inflated;
        const int result = Inflate(body, cap, &inflated);
        if (result == Z_DATA_ERROR)
            *damage = "its compressed text is broken";
        if (result != Z_OK)
            return std::nullopt;
        body = std::move(inflated);
    }
    return std::make_pair(data.substr(0, zero), std::move(body));
}

// Why the library could not read a text chunk or a colour profile chunk;
// empty when it can.
std::string TextDamage(const std::string& type, const std::string& data)
{
    std::string damage;
    DecodeText(type, data, kMaxInflateCheck, &damage);
    return damage;
}

std::string ProfileDamage(const std::string& data)
{
    const size_t zero = data.find('\0');
    if (zero == std::string::npos || zero > 79 || zero + 2 > data.size())
        return "it is cut short";
    if (Inflate(std::string_view(data).substr(zero + 2), kMaxInflateCheck, nullptr) == Z_DATA_ERROR)
        return "its compressed profile is broken";
    return "";
}

// The standard PNG keywords a photograph's XMP also has a place for.
const std::pair<const char*, const char*> kTextInXmp[] = {
    {"Title", "Xmp.dc.title"},
    {"Author", "Xmp.dc.creator"},
    {"Description", "Xmp.dc.description"},
    {"Copyright", "Xmp.dc.rights"},
};

// The file without the chunks `drop` is true of (given the chunk's start,
// type and data); nothing when none is dropped or the chunks cannot be
// followed.
template <typename Drop>
std::optional<std::string> WithoutPngChunks(std::string_view f, const Drop& drop)
{
    const auto* b = reinterpret_cast<const unsigned char*>(f.data());
    std::string out;
    bool dropped = false;
    size_t at = 8;
    out.assign(f.substr(0, 8));
    // What follows the end chunk is no chunk: it goes on as it is.
    while (at + 12 <= f.size() && f.substr(at + 4, 4) != "IEND") {
        const uint32_t length = Big32(b + at);
        if (length > f.size() - at - 12)
            return std::nullopt;
        if (drop(at, f.substr(at + 4, 4), f.substr(at + 8, length)))
            dropped = true;
        else
            out.append(f.substr(at, 12 + length));
        at += 12 + length;
    }
    out.append(f.substr(at));
    if (!dropped)
        return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::string> WithoutPngPart(std::string_view f, Part part)
{
    return WithoutPngChunks(
        f, [part](size_t, std::string_view type, std::string_view data) { return IsPngPart(part, type, data); });
}

std::optional<std::string> WithoutDamagedChunks(std::string_view f, const RawParts& parts)
{
    return WithoutPngChunks(f, [&parts](size_t at, std::string_view, std::string_view) {
        for (const auto& damaged : parts.damagedChunks)
            if (damaged.at == at)
                return true;
        return false;
    });
}

std::string DamagedChunksNote(const RawParts& parts)
{
    std::vector<std::string> types;
    std::string note;
    for (const auto& damaged : parts.damagedChunks) {
        const std::string& type = damaged.type;
        if (std::find(types.begin(), types.end(), type) != types.end())
            continue;
        types.push_back(type);
        const char* what = type == "iCCP" ? " (the colour profile)" : type == "eXIf" ? " (the EXIF block)" : "";
        note += std::string(note.empty() ? "" : "; ") + "its " + type + " chunk" + what + " is damaged and left out (" +
                damaged.reason + ")";
    }
    return note;
}

void WalkPng(const Source& src, RawParts* found)
{
    RawParts& parts = *found;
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
        if ((colour || text || type == "eXIf" || type == "iCCP") && length <= kMaxRawChunk) {
            std::string data = src.Read(at + 8, size_t(length) + 4);
            if (data.size() < size_t(length) + 4)
                break;
            // Checked as a PNG reader checks it: a chunk that fails costs
            // itself alone, the library is not given it.
            const uint32_t check = Big32(reinterpret_cast<const unsigned char*>(data.data() + length));
            const uLong crc = crc32(crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4),
                                    reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(length));
            data.resize(length);
            // Nor is a chunk whose text or profile cannot be decoded: the
            // library would throw on it, costing every part.
            const std::string damage = crc != check     ? "CRC error"
                                       : text           ? TextDamage(type, data)
                                       : type == "iCCP" ? ProfileDamage(data)
                                                        : "";
            if (!damage.empty())
                parts.damagedChunks.push_back({type, at, damage});
            else if (colour)
                parts.pngColour.emplace_back(type, std::move(data));
            else if (type == "eXIf")
                parts.exif = std::move(data);
            // The profile is left to the library.
            else if (text && IsPngPart(Part::Xmp, type, data) && parts.xmp.empty())
                parts.xmp = PngText(type, data).value_or(std::make_pair("", "")).second;
            else if (text && !IsPngPart(Part::Exif, type, data) && !IsPngPart(Part::Profile, type, data) &&
                     !IsPngPart(Part::Xmp, type, data) && !IsPngPart(Part::Iptc, type, data) &&
                     !StartsWith(data, std::string_view("Software\0", 9)))
                // The software is named in the EXIF block.
                parts.pngText.emplace_back(type, std::move(data));
        }
        at += 12 + uint64_t(length);
    }
}

// Text of a PNG text chunk as UTF-8 (nothing when it cannot be read).
std::optional<std::pair<std::string, std::string>> PngText(const std::string& type, const std::string& data)
{
    std::string damage;
    auto text = DecodeText(type, data, size_t(1) << 20, &damage);
    if (!text || type == "iTXt")
        return text;
    std::string utf8;
    for (unsigned char c : text->second) {
        if (c < 0x80) {
            utf8 += char(c);
        } else {
            utf8 += char(0xC0 | c >> 6);
            utf8 += char(0x80 | (c & 0x3F));
        }
    }
    text->second = std::move(utf8);
    return text;
}

std::string PngTextIntoXmp(const std::vector<std::pair<std::string, std::string>>& pngText, Exiv2::XmpData* xmp)
{
    std::string comment;
    for (const auto& [type, data] : pngText) {
        const auto text = PngText(type, data);
        if (!text)
            continue;
        if (text->first == "Comment")
            comment = text->second;
        for (const auto& [keyword, key] : kTextInXmp)
            if (text->first == keyword && xmp->findKey(Exiv2::XmpKey(key)) == xmp->end())
                (*xmp)[key] = text->second;
    }
    return comment;
}

std::string WithPngParts(const std::string& f, const std::vector<std::pair<std::string, std::string>>& colour,
                         const std::string& exifBlock, const std::vector<std::pair<std::string, std::string>>& text)
{
    const auto* b = reinterpret_cast<const unsigned char*>(f.data());
    // PNG readers refuse a profile chunk without a name.
    size_t at = 8;
    std::string out = f.substr(0, 8);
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
            for (const auto& [chunkType, data] : colour)
                out += PngChunk(chunkType, data);
            if (!exifBlock.empty())
                out += PngChunk("eXIf", exifBlock);
            for (const auto& [chunkType, data] : text)
                out += PngChunk(chunkType, data);
        }
    }
    out.append(f, at, std::string::npos);
    return out;
}

}  // namespace fxhost::meta
