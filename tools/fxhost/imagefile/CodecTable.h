// The image file formats fxhost knows, a row each: how a file of the
// format is named and recognised, what it holds, how large a file of an
// image at the limit may grow, and its reader and writer. Everything else
// (choosing a format, refusing an image, the help's lists) reads this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ImageFile.h"

namespace fxhost {

// How far a stream of a format is read. Told how many bytes have come
// (`have`, readable through `at`), it answers the length the stream is read
// to, UINT64_MAX for to its end; the answer grows as the file's own layout
// comes in. Throws ImageError when what came shows the image lies past what
// a file at the limit takes.
class StreamExtent {
public:
    // Copies n bytes from `offset` (offset + n <= have) into `to`; throws
    // ImageError when they cannot be read.
    using ReadAt = std::function<void(uint64_t offset, unsigned char* to, size_t n)>;
    virtual ~StreamExtent() = default;
    virtual uint64_t Want(uint64_t have, const ReadAt& at) = 0;
};

// A TIFF stream read up to the furthest byte its directories, their values
// and the first image's strips or tiles reach, or only up to its first
// directory when that cannot hold an image. The header is checked first.
std::unique_ptr<StreamExtent> TiffStreamExtent(const unsigned char* head, size_t n, uint64_t most,
                                               const ReadLimits& limits);

// Where a format keeps EXIF, XMP, IPTC and a colour profile, and how the
// metadata step reads, strips and writes them (Metadata.cpp).
struct MetadataContainer;
extern const MetadataContainer kTiffMetadata, kPngMetadata, kJpegMetadata;

struct Codec {
    ImageFile::Format format = ImageFile::Format::Unknown;
    // As lists name it; `readName` (when set) in the reader's refusal.
    const char* name = nullptr;
    const char* readName = nullptr;
    // Output extensions, lower case: those the help lists, then the others
    // also taken ("tiff" beside "tif").
    std::vector<const char*> listed, aliases;
    // Whether the file's first bytes are of this format; nullptr for a
    // format read by another row's reader (PAM by the PNM one).
    bool (*magic)(const unsigned char* head, size_t n) = nullptr;
    // Throws when the header, already recognised, is cut short or points
    // to no image, or (for a stream copied up to `most` bytes) past what a
    // file at the limit takes; nullptr when nothing need be checked.
    void (*checkHead)(const unsigned char* head, size_t n, std::optional<uint64_t> most,
                      const ReadLimits& limits) = nullptr;
    // How far a stream of the format is read, its header checked; nullptr
    // for to its end.
    std::unique_ptr<StreamExtent> (*streamExtent)(const unsigned char* head, size_t n, uint64_t most,
                                                  const ReadLimits& limits) = nullptr;
    // Bytes a file may take per pixel at most, with room for compression
    // that grew the samples; metadata comes on top.
    uint64_t bytesPerPixel = 0;
    // Empty when the format holds the image's mode and depth, else why not;
    // nullptr for a format that holds every image.
    std::string (*refuse)(const HostImage& image, const WriteOptions& options) = nullptr;
    // The name of the JPEG coding this output gets ("JPEG"), nullptr for
    // none: a JPEG-coded image holds no transparency.
    const char* (*jpegCoding)(const WriteOptions& options) = nullptr;
    // The file's metadata container; nullptr when it carries none.
    const MetadataContainer* metadata = nullptr;
    HostImage (*read)(const std::string& path, const ReadLimits& limits, std::vector<std::string>* notes) = nullptr;
    void (*write)(const HostImage& image, const std::string& path, const WriteOptions& options) = nullptr;
};

std::span<const Codec> Codecs();
// The row of a format; nullptr for Unknown.
const Codec* CodecOf(ImageFile::Format format);
// The row whose magic the first bytes match; nullptr for none.
const Codec* CodecOfHead(const unsigned char* head, size_t n);
// The row an output's name chooses by its extension; nullptr for none.
const Codec* CodecOfName(const std::string& path);

// The help's lists. Extensions: ".tif .png ..." each listed one; by
// format ".tif .png .jpg .pgm/.ppm/.pnm .pam"; to choose from ".tif,
// .png ... or .pam". Names: "TIFF, PNG, JPEG, PGM/PPM/PAM", the readable
// formats (`forReader`: with their reader's names).
std::string ExtensionList();
std::string ExtensionsByFormat();
std::string ExtensionChoice();
std::string FormatNames(bool forReader);

}  // namespace fxhost
