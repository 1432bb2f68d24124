// TIFF-structured blocks: the EXIF block written around a maker note kept
// where it lay, and what a TIFF's first directory holds.
#include "MetadataParts.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace fxhost::meta {

namespace {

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
    // when no directory lies there. `numberAt`, for a place given by a LONG
    // (which may be a plain number), is how far the note reaches so far (at
    // least its declared end).
    const auto walk = [&](const auto& self, uint64_t ifd, int depth,
                          std::optional<uint64_t> numberAt) -> std::optional<uint64_t> {
        if (depth > 4 || ++looks > 256 || seen.size() >= 32 || std::find(seen.begin(), seen.end(), ifd) != seen.end())
            return std::nullopt;
        const std::string countBytes = block.Read(ifd, 2);
        if (countBytes.size() < 2)
            return std::nullopt;
        const uint32_t n = u16(countBytes, 0);
        const uint64_t end = ifd + 2 + 12 * uint64_t(n) + 4;
        if (n > 512 || end > blockSize)
            return std::nullopt;
        // A directory the note points to may be empty (a scanner's, with
        // nothing to say) and is the note's all the same: told from other
        // bytes by its zero link onwards. The note's own is never empty.
        // Zero padding looks the same: a plain number landing there is
        // taken for one only right where the note reaches so far.
        if (n == 0) {
            if (depth == 0 || block.Read(ifd + 2, 4) != std::string(4, '\0') || (numberAt && ifd != *numberAt))
                return std::nullopt;
            seen.push_back(ifd);
            return end;
        }
        const std::string entries = block.Read(ifd + 2, 12 * size_t(n) + 4);
        for (uint32_t i = 0; i < n; ++i)
            if (const uint32_t type = u16(entries, i * 12 + 2); type < 1 || type > 13)
                return std::nullopt;
        seen.push_back(ifd);
        uint64_t reach = end;
        const auto value = [&](uint32_t i) { return base + u32(entries, i * 12 + 8); };
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t type = u16(entries, i * 12 + 2), count = u32(entries, i * 12 + 4);
            const uint64_t size = uint64_t(kTypeSize[type]) * count;
            if (size > 4 && value(i) + size <= blockSize)
                reach = std::max(reach, value(i) + size);
        }
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t type = u16(entries, i * 12 + 2), count = u32(entries, i * 12 + 4);
            // A directory's place as a LONG is told from a number by what lies there.
            if ((type == 13 || type == 4) && count == 1)
                if (const auto sub = self(self, value(i), depth + 1,
                                          type == 4 ? std::optional(std::max(reach, at + declared)) : std::nullopt))
                    reach = std::max(reach, *sub);
        }
        if (const uint32_t next = u32(entries, n * 12); next != 0)
            if (const auto more = self(self, base + next, depth + 1, std::nullopt))
                reach = std::max(reach, *more);
        return reach;
    };
    return std::max(at + declared, walk(walk, first, 0, std::nullopt).value_or(0));
}

constexpr uint16_t kExifIfdTag = 0x8769, kGpsIfdTag = 0x8825, kInteropIfdTag = 0xA005, kMakerNoteTag = 0x927C;

}  // namespace

void EraseKey(Exiv2::ExifData& exif, const char* key)
{
    auto at = exif.findKey(Exiv2::ExifKey(key));
    if (at != exif.end())
        exif.erase(at);
}

void EraseStorageTags(Exiv2::ExifData& exif)
{
    for (const char* key : kStorageTags)
        EraseKey(exif, key);
}

// The file without its colour profile entry: the first directory's entry
// taken out and the entries after it moved up, every other byte where it
// was. Nothing when there is none or the directory cannot be followed.
std::optional<std::string> WithoutTiffProfile(std::string_view f)
{
    if (f.size() < 8)
        return std::nullopt;
    const auto* b = reinterpret_cast<const unsigned char*>(f.data());
    std::string out;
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

std::optional<MakerNote> KeepMakerNote(const Exiv2::ExifData& exif, Exiv2::ByteOrder order, const Source& block,
                                       std::optional<uint64_t> blockSize, std::vector<std::string>* said)
{
    auto note = exif.findKey(Exiv2::ExifKey("Exif.Photo.MakerNote"));
    if (note == exif.end() || note->size() == 0)
        return std::nullopt;
    MakerNote kept;
    kept.bytes.resize(note->size());
    note->copy(reinterpret_cast<Exiv2::byte*>(kept.bytes.data()), order);
    const auto found = FindMakerNote(block);
    kept.declared = static_cast<uint32_t>(kept.bytes.size());
    if (found && found->second == kept.bytes.size() && block.Read(found->first, found->second) == kept.bytes) {
        kept.offset = found->first;
        const uint64_t end = kept.offset + kept.declared;
        const uint64_t reach =
            !blockSize ? end : NoteReach(block, kept.offset, kept.declared, order == Exiv2::bigEndian, *blockSize);
        if (reach > end && reach <= kMaxJpegExif)
            kept.bytes = block.Read(kept.offset, static_cast<size_t>(reach - kept.offset));
        else if (reach > end && end <= kMaxJpegExif)
            said->push_back("its maker note (" + MakerOf(exif) + ") points " + std::to_string(reach - end) +
                            " bytes past its declared end, too far into its EXIF block for any output: those "
                            "bytes are left out");
    } else {
        auto offset = exif.findKey(Exiv2::ExifKey("Exif.MakerNote.Offset"));
        if (offset != exif.end())
            kept.offset = static_cast<uint64_t>(offset->toLong(0));
    }
    // A note kept where it lay must fit the block of any output (a JPEG's
    // segment the smallest).
    if (kept.offset >= 8 && kept.offset + kept.bytes.size() <= kMaxJpegExif)
        return kept;
    said->push_back("its maker note (" + MakerOf(exif) +
                    ") lies where no output's EXIF block can keep it and is left out");
    return std::nullopt;
}

void EraseUnread(Exiv2::ExifData& exif)
{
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

}  // namespace fxhost::meta
