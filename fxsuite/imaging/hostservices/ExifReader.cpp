/*
 * Camera texts come from walking a TIFF directory structure in memory, the title from a plain host
 * property. GetHostImageInfo is the entry point: it reads the title itself and calls ReadExifTag
 * once per EXIF value. ReadExifTag checks the host's procedures, holds the block locked in a
 * PropertyBytes and passes it to FindExifTag, which hands the matching entry to FormatExifValue.
 * Results are std::string copies, so nothing points into the host's memory once the lock is
 * released. No state is kept between calls, so ISO and model each fetch and search the block anew.
 */
#include "ExifReader.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "HostRects.h"
#include "fxcommon/Utf8.h"

namespace fxsuite {

namespace {

// Real blocks chain a handful of directories; a longer walk can only come
// from a damaged or hostile block and would just cost time.
constexpr size_t kMaxDirectories = 256;

// Handles codes up to 0xFFFF, which covers its callers: they pass single bytes or entries of the
// 16-bit table. For example 0x20AC takes the last branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t code)
{
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// Bytes of the Windows Western code page to UTF-8; its unassigned bytes
// keep their Latin-1 meaning.
std::string FromWindows1252(const std::string& s)
{
    static constexpr uint16_t k80to9F[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    std::string out;
    for (char ch : s) {
        const auto b = static_cast<unsigned char>(ch);
        // Only 0x80 to 0x9F differ from Latin-1, where a byte equals its code point. Byte 0x80
        // takes entry 0 and gives 0x20AC, while 0xE9 passes through as U+00E9.
        AppendUtf8(out, b >= 0x80 && b <= 0x9F ? k80to9F[b - 0x80] : b);
    }
    return out;
}

// Must hold before a PropertyBytes is made, since that class calls these procedures without
// checking them. Versions and counts are compared for equality, so a suite with another layout is
// refused, not called through the wrong members.
bool HasPropertyAccess(const FilterRecord* record)
{
    if (!record || !record->propertyProcs || !record->handleProcs)
        return false;
    const PropertyProcs& p = *record->propertyProcs;
    const HandleProcs& h = *record->handleProcs;
    return p.propertyProcsVersion == 1 && p.numPropertyProcs == 2 && p.getPropertyProc && h.handleProcsVersion == 1 &&
           h.numHandleProcs == FX_HANDLE_PROCS_COUNT && h.disposeProc && h.getSizeProc && h.lockProc && h.unlockProc;
}

// A property's handle, locked for reading and given back to the host when
// this ends.
class PropertyBytes {
public:
    PropertyBytes(const FilterRecord* record, uint32_t key) : procs_(record->handleProcs)
    {
        // The result is judged by the handle alone: it starts out null, and if it is still null
        // the object stays empty and the destructor has nothing to release.
        record->propertyProcs->getPropertyProc(propSignature8BIM, key, 0, nullptr, &handle_);
        if (!handle_)
            return;
        const int32_t size = procs_->getSizeProc(handle_);
        data_ = reinterpret_cast<const uint8_t*>(procs_->lockProc(handle_, 1));
        // A failed lock or a size that is not positive gives size 0, so a negative size never
        // turns into a huge size_t. Present() can still be true with size 0, and readers must go
        // by Size().
        size_ = data_ && size > 0 ? static_cast<size_t>(size) : 0;
    }
    ~PropertyBytes()
    {
        if (!handle_)
            return;
        // Unlocking comes before disposal because the handle is no longer valid afterwards, and it
        // happens only if the lock gave a pointer.
        if (data_)
            procs_->unlockProc(handle_);
        procs_->disposeProc(handle_);
    }
    // A copy would unlock and dispose the same handle a second time.
    PropertyBytes(const PropertyBytes&) = delete;
    PropertyBytes& operator=(const PropertyBytes&) = delete;

    bool Present() const { return data_ != nullptr; }
    const uint8_t* Data() const { return data_; }
    size_t Size() const { return size_; }

private:
    const HandleProcs* procs_;
    Handle handle_ = nullptr;
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

std::string AfterLast(const std::string& text, char separator)
{
    const size_t at = text.rfind(separator);
    return at == std::string::npos ? text : text.substr(at + 1);
}

}  // namespace

uint16_t ReadTiffU16(const uint8_t* p, bool bigEndian)
{
    return bigEndian ? static_cast<uint16_t>(p[0] << 8 | p[1]) : static_cast<uint16_t>(p[1] << 8 | p[0]);
}

uint32_t ReadTiffU32(const uint8_t* p, bool bigEndian)
{
    // Each byte is widened before the shift: as a plain int, a byte of 0x80 or more shifted by 24
    // would reach the sign bit.
    if (bigEndian)
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[0]);
}

// Walks one directory at a time and returns at the first entry with the tag, so earlier
// directories win. An Exif pointer met on the way is only remembered, and followed once the
// current chain ends. As each position is searched at most once, the walk is finite even when
// links form a loop.
std::string FindExifTag(const uint8_t* block, size_t length, uint16_t tag)
{
    if (!block || length < 8 || (block[0] != 'M' && block[0] != 'I'))
        return {};
    const bool be = block[0] == 'M';
    if (ReadTiffU16(block + 2, be) != 42)
        return {};

    // Offsets and ends are 64-bit: a 32-bit offset plus a directory's size
    // must not wrap back into the block.
    const uint64_t size = length;
    uint64_t position = ReadTiffU32(block + 4, be);
    uint64_t exifDirectory = 0;
    std::vector<uint64_t> visited;
    for (;;) {
        if (std::find(visited.begin(), visited.end(), position) != visited.end()) {
            // A link back to a directory already searched ends its chain.
            if (exifDirectory == 0)
                return {};
            // The pointer is cleared as it is taken, so if it also leads to a searched directory
            // the next round finds 0 and returns.
            position = exifDirectory;
            exifDirectory = 0;
            continue;
        }
        if (visited.size() >= kMaxDirectories)
            return {};
        visited.push_back(position);

        if (position + 2 > size)
            return {};
        const uint64_t count = ReadTiffU16(block + position, be);
        // A directory is a 2-byte count, 12 bytes per entry and a 4-byte link, so `end` is where
        // the link sits. With one entry at offset 8 that is 8 + 2 + 12 = 22.
        const uint64_t end = position + 2 + 12 * count;
        if (end > size)
            return {};
        bool ended = false;
        for (uint64_t i = 0; i < count; ++i) {
            const uint8_t* entry = block + position + 2 + 12 * i;
            const uint16_t entryTag = ReadTiffU16(entry, be);
            // Compared before the Exif pointer is handled, so asking for kExifTagExifIfd itself
            // returns its offset as text.
            if (entryTag == tag)
                return FormatExifValue(ReadTiffU16(entry + 2, be), ReadTiffU32(entry + 4, be), entry + 8, be, block,
                                       length);
            // A later pointer replaces an earlier one, and the jump waits until this directory's
            // remaining entries and its chain are done.
            if (entryTag == kExifTagExifIfd)
                exifDirectory = ReadTiffU32(entry + 8, be);
            else if (entryTag == 0)
                ended = true;
        }
        // After a zero tag the link is neither followed nor required to lie inside the block.
        if (!ended) {
            if (end + 4 > size)
                return {};
            const uint64_t next = ReadTiffU32(block + end, be);
            if (next != 0) {
                position = next;
                continue;
            }
        }
        if (exifDirectory == 0)
            return {};
        position = exifDirectory;
        exifDirectory = 0;
    }
}

std::string FormatExifValue(uint16_t type, uint32_t count, const uint8_t* field, bool bigEndian, const uint8_t* block,
                            size_t length)
{
    // The switch sets the bytes per value and how many values fit the 4-byte field, e.g. two of
    // type 3 at 2 bytes each. Types that return from it never have their count or offset looked
    // at.
    size_t valueSize;
    uint32_t inlineMax;  // largest count held in the field itself
    switch (type) {
    case 1:
        valueSize = 1;
        inlineMax = 4;
        break;
    case 2:
        valueSize = 1;
        inlineMax = 4;
        break;
    case 3:
        valueSize = 2;
        inlineMax = 2;
        break;
    case 4:
        valueSize = 4;
        inlineMax = 1;
        break;
    case 5:
        valueSize = 8;
        inlineMax = 0;
        break;
    case 7: return "UNDEFINED";
    case 9:
        valueSize = 4;
        inlineMax = 1;
        break;
    case 10:
        valueSize = 8;
        inlineMax = 0;
        break;
    default: return "unknown type";
    }
    if (count == 0 || !field)
        return {};
    const uint8_t* data = field;
    if (count > inlineMax) {
        const uint64_t offset = ReadTiffU32(field, bigEndian);
        // In 64 bits the largest sum, a 32-bit offset plus a 32-bit count times 8, cannot wrap.
        // Data ending exactly at `length` is accepted.
        if (!block || offset + uint64_t(count) * valueSize > length)
            return {};
        data = block + offset;
    }

    std::string text;
    if (type == 2) {
        // The first byte as it is (a zero would end the text there), zero
        // bytes inside as line breaks, the terminating zero left out.
        if (data[0] != 0)
            AppendUtf8(text, data[0]);
        for (uint32_t i = 1; i + 1 < count; ++i)
            AppendUtf8(text, data[i] == 0 ? '\n' : data[i]);
        return text;
    }
    // The longest piece is a gap and two signed numbers of 11 characters around a slash, 24
    // characters plus the zero, so nothing is cut off.
    char buf[32];
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* v = data + size_t(i) * valueSize;
        const char* gap = i == 0 ? "" : " ";
        switch (type) {
        case 1: std::snprintf(buf, sizeof buf, "%s%u", gap, unsigned(v[0])); break;
        case 3: std::snprintf(buf, sizeof buf, "%s%u", gap, unsigned(ReadTiffU16(v, bigEndian))); break;
        case 4:
            std::snprintf(buf, sizeof buf, "%s%lu", gap, static_cast<unsigned long>(ReadTiffU32(v, bigEndian)));
            break;
        case 5:
            std::snprintf(buf, sizeof buf, "%s%lu/%lu", gap, static_cast<unsigned long>(ReadTiffU32(v, bigEndian)),
                          static_cast<unsigned long>(ReadTiffU32(v + 4, bigEndian)));
            break;
        case 9:
            // The cast to int32_t brings back the sign: 0xFFFFFFF6 prints as -10 even where long
            // has 64 bits.
            std::snprintf(buf, sizeof buf, "%s%ld", gap,
                          static_cast<long>(static_cast<int32_t>(ReadTiffU32(v, bigEndian))));
            break;
        default:  // 10
            std::snprintf(buf, sizeof buf, "%s%ld/%ld", gap,
                          static_cast<long>(static_cast<int32_t>(ReadTiffU32(v, bigEndian))),
                          static_cast<long>(static_cast<int32_t>(ReadTiffU32(v + 4, bigEndian))));
            break;
        }
        text += buf;
    }
    return text;
}

std::string ReadExifTag(const FilterRecord* record, uint16_t tag)
{
    if (!HasPropertyAccess(record))
        return {};
    PropertyBytes exif(record, propExifData);
    if (!exif.Present())
        return {};
    return FindExifTag(exif.Data(), exif.Size(), tag);
}

void GetHostImageInfo(const FilterRecord* record, std::string* title, std::string* fileName, std::string* iso,
                      std::string* model, IPMSize* size)
{
    // Without a record the outputs keep their old values. With one, both texts are cleared first,
    // so a missing title property leaves no stale text.
    if (!record)
        return;
    if (title)
        title->clear();
    if (fileName)
        fileName->clear();
    if ((title || fileName) && HasPropertyAccess(record)) {
        PropertyBytes property(record, propTitle);
        if (property.Present()) {
            // The title is a C text: it ends at its first zero byte.
            const auto* begin = reinterpret_cast<const char*>(property.Data());
            // The search is bounded by the property's size, so a title without a zero byte is
            // taken whole.
            std::string bytes(begin, std::find(begin, begin + property.Size(), '\0'));
            const std::string text = fxcommon::IsValidUtf8(bytes) ? bytes : FromWindows1252(bytes);
            if (title)
                *title = text;
            // Cutting at both separators copes with mixed paths: "2024/trip\a.tif" becomes
            // "trip\a.tif", then "a.tif". A title ending in a separator gives an empty name.
            if (fileName)
                *fileName = AfterLast(AfterLast(text, '/'), '\\');
        }
    }
    if (size)
        *size = GetHostImageSize(record);
    if (iso)
        *iso = ReadExifTag(record, kExifTagIsoSpeed);
    if (model) {
        // FormatExifValue turns zero bytes inside a text into line breaks, so this keeps what
        // stood before the first of them. Without a break, find returns npos and the whole text
        // stays.
        const std::string text = ReadExifTag(record, kExifTagModel);
        *model = text.substr(0, text.find('\n'));
    }
}

}  // namespace fxsuite
