// What the metadata step knows of each container, shared by its parts:
// the JPEG segments, the PNG chunks, the TIFF-structured EXIF block and
// the XMP and IPTC text. Only the metadata code includes this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The library's interface hands its images out in std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

namespace fxhost::meta {

// The parts of a file the library reads, each of which can be taken out
// whole when it stops the library.
enum class Part { Exif, Profile, Xmp, Iptc };

inline bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

inline uint32_t Big32(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

inline uint32_t Big16(const unsigned char* p) { return uint32_t(p[0]) << 8 | p[1]; }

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
    // PNG chunks of metadata that fail their check or cannot be decoded.
    struct DamagedChunk {
        std::string type;
        uint64_t at = 0;     // where the chunk starts
        std::string reason;  // for the message
    };
    std::vector<DamagedChunk> damagedChunks;
};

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

// The largest EXIF block a JPEG segment holds, after its "Exif\0\0".
constexpr size_t kMaxJpegExif = 65533 - 6;

// JPEG segments.
std::optional<std::string> WithoutJpegPart(std::string_view f, Part part);
void WalkJpeg(const Source& src, RawParts* found);
// The message naming the segments the walk found that no output gets;
// empty for none.
std::string LeftSegmentsNote(const RawParts& parts);
// The file with an EXIF segment holding `exifBlock` after its start and
// JFIF segment.
std::string WithJpegExif(const std::string& f, const std::string& exifBlock);

// PNG chunks.
std::optional<std::string> WithoutPngPart(std::string_view f, Part part);
void WalkPng(const Source& src, RawParts* found);
// The file without the damaged chunks the walk found (nothing when none or
// the file's chunks cannot be followed), and the message naming them
// (empty for none).
std::optional<std::string> WithoutDamagedChunks(std::string_view f, const RawParts& parts);
std::string DamagedChunksNote(const RawParts& parts);
// Text of a PNG text chunk as UTF-8 (nothing when it cannot be read).
std::optional<std::pair<std::string, std::string>> PngText(const std::string& type, const std::string& data);
// A PNG's text chunks put where XMP has a place for them; a Comment is
// returned, for a JPEG's comment.
std::string PngTextIntoXmp(const std::vector<std::pair<std::string, std::string>>& pngText, Exiv2::XmpData* xmp);
// The file with the colour chunks and EXIF block after its header, the
// text after them; the library's profile chunk given a name.
std::string WithPngParts(const std::string& f, const std::vector<std::pair<std::string, std::string>>& colour,
                         const std::string& exifBlock, const std::vector<std::pair<std::string, std::string>>& text);

// TIFF-structured blocks: a TIFF's directories and the EXIF block.
void EraseKey(Exiv2::ExifData& exif, const char* key);
// Takes out the tags that describe how a TIFF's pixels are stored and its
// copies of XMP, IPTC and the profile.
void EraseStorageTags(Exiv2::ExifData& exif);
std::optional<std::string> WithoutTiffProfile(std::string_view f);
bool BigTiffHasMetadata(const Source& src);
std::string EncodeExif(const Exiv2::ExifData& exif, Exiv2::ByteOrder order, const MakerNote* note);
// The maker note as its bytes and where they lay in `block` (of
// `blockSize` bytes, 0 when unknown), nothing when no output can keep it;
// what is left out is added to `said`.
std::optional<MakerNote> KeepMakerNote(const Exiv2::ExifData& exif, Exiv2::ByteOrder order, const Source& block,
                                       std::optional<uint64_t> blockSize, std::vector<std::string>* said);
// Takes out what the library decoded of a maker note, and the directories
// of other pages and sub-images, whose pixels are not read.
void EraseUnread(Exiv2::ExifData& exif);
std::string MakerOf(const Exiv2::ExifData& exif);
std::string NamedDirectory(const std::string& message);

// XMP and IPTC text.
// The namespaces an XMP packet declares, each once, in order.
std::vector<std::string> NamespacesOf(std::string_view packet);
std::optional<std::string> WithNamespacesAsRead(const std::string& written, const std::vector<std::string>& asRead);
void KeepIptcTimes(Exiv2::IptcData& iptc, std::string_view iim);
// The resolution a JPEG's APP13 block (its first segment's payload on)
// states in its resolution resource, in dots per inch; 0 for none.
double ResourceDpi(std::string_view app13);

}  // namespace fxhost::meta
