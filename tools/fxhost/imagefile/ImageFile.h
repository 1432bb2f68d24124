// Reading and writing image files in host samples: TIFF, PNG, JPEG, PNM/PAM.
// The codecs go a row (PNM: a block of rows) at a time, so a file is never
// held whole beside its image, except an interlaced PNG, whose passes cross
// every row.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "HostImage.h"

namespace fxhost {

// The reason an image file could not be read or written (without the name).
class ImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The largest host image a reader takes unless told otherwise: an RGB image
// of this size takes about 2 GB in a run (the file's decoded samples, the
// image read, the original and the result).
constexpr double kDefaultMaxMegapixels = 100;

// What a reader may take. The size a file claims is checked against it
// before any pixel memory is taken.
struct ReadLimits {
    double maxMegapixels = kDefaultMaxMegapixels;
};

// Throws when a claimed width x height is beyond the limit.
void CheckClaimedSize(uint64_t width, uint64_t height, const ReadLimits& limits);
// The limit as a pixel count, for code that cannot throw.
uint64_t MaxPixels(const ReadLimits& limits);

// How an output is encoded; each applies to its own format only.
struct WriteOptions {
    enum class TiffCompression { None, Lzw, Deflate, Jpeg };
    // JPEG colour-difference sampling: full size, halved across, halved
    // both ways; Auto is full size from quality 90 on, else halved both ways.
    enum class Chroma { Auto, Full, HalfWide, Half };
    int jpegQuality = 95;  // 1 to 100
    Chroma chroma = Chroma::Auto;
    TiffCompression tiffCompression = TiffCompression::Deflate;
    int pngLevel = -1;     // zlib level 0 to 9; -1 the library's own (6)
    std::string software;  // named in a TIFF when not empty
    // A TIFF's colour description, written when given: white point (x, y)
    // and primaries (red x, y, green x, y, blue x, y).
    std::vector<float> whitePoint, primaryChromaticities;
    // JPEG holds no transparency: a partly transparent image is laid over
    // this colour (8-bit RGB) when given, else refused.
    std::optional<std::array<uint8_t, 3>> flatten;
};

// The pixels one JPEG colour-difference sample covers, across and down.
void ChromaBlock(const WriteOptions& options, int* wide, int* high);

// Whether every pixel of the image is fully opaque (true without alpha).
bool Opaque(const HostImage& image);

class TempOutput;
struct Codec;

// An input that may be opened more than once: a regular file is used where
// it is; one that can be read only once (a pipe, a FIFO, a terminal) is
// copied into a temporary file first, which goes with this object: whole,
// or for a TIFF up to the end its directories give, never waiting for more.
// A folder is refused with a message saying so, and so is a stream whose
// first bytes are no supported image, or that goes on past what a file of
// an image at the limit takes.
class ReopenableInput {
public:
    explicit ReopenableInput(const std::string& path, const ReadLimits& limits = {});  // throws ImageError
    ~ReopenableInput();
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::unique_ptr<TempOutput> copy_;
};

class ImageFile {
public:
    enum class Format { Unknown, Tiff, Png, Jpeg, Pnm, Pam };

    // Reads any supported file, recognised by its first bytes; a pipe or
    // FIFO is read once (see ReopenableInput).
    // A file whose data is damaged or cut short is refused, not read in part.
    // What was read other than as stored (float samples scaled, pages left)
    // is added to `notes`, when given, one sentence each.
    static HostImage Read(const std::string& path, const ReadLimits& limits = {},
                          std::vector<std::string>* notes = nullptr);
    // Writes to a temporary name beside the target and renames it, so a
    // failed write leaves no file behind. `finish`, when given, completes
    // the file under its temporary name (may throw ImageError).
    // An image with transparency written to JPEG (or a TIFF of JPEG
    // compression) loses it: left out when opaque everywhere, laid over
    // options.flatten when given, else refused; what was done is added to
    // `notes`, when given.
    static void Write(const HostImage& image, const std::string& path,
                      const std::function<void(const std::string&)>& finish = nullptr, const WriteOptions& options = {},
                      std::vector<std::string>* notes = nullptr);
    // The same, letting the image go once its pixels are written, so
    // `finish` runs without it in memory.
    static void Write(HostImage&& image, const std::string& path,
                      const std::function<void(const std::string&)>& finish = nullptr, const WriteOptions& options = {},
                      std::vector<std::string>* notes = nullptr);
    // The same in the format already chosen for the path (CodecOfName).
    static void Write(HostImage&& image, const Codec* codec, const std::string& path,
                      const std::function<void(const std::string&)>& finish, const WriteOptions& options,
                      std::vector<std::string>* notes);
    // Whether the format can hold the image's mode (and transparency, which
    // JPEG drops when opaque or flattened: an image of no pixels is taken as
    // one that may be opaque).
    // A null codec is an output of no known format, refused.
    static bool CanHold(const Codec* codec, const HostImage& image, std::string* why, const WriteOptions& options = {});
    // Whether options.flatten's colour fits the image when it is laid
    // under it: a grey image stays grey, so only a grey colour fits.
    static bool FlattenFits(const HostImage& image, const WriteOptions& options, std::string* why);
    // Whether a PGM or PPM name fits the image's colour planes (a grey
    // image to .ppm, colour to .pgm do not); other names always fit.
    static bool NameFits(const std::string& path, const HostImage& image, std::string* why);
};

// Codecs, one per format; the path is written in place.
// Throws when a TIFF header is cut short, points to no directory, or (for
// a stream copied up to `most` bytes) to one past `most`.
void CheckTiffHead(const unsigned char* head, size_t n, std::optional<uint64_t> most, const ReadLimits& limits);
HostImage ReadTiff(const std::string& path, const ReadLimits& limits, std::vector<std::string>* notes = nullptr);
void WriteTiff(const HostImage& image, const std::string& path, const WriteOptions& options = {});
// A damaged ancillary chunk is left out and named in `notes`, except those
// the metadata step carries (text, colour, EXIF): it checks them itself
// (their CRC, and whether compressed text or a profile inflates) and names
// those it leaves out.
HostImage ReadPng(const std::string& path, const ReadLimits& limits, std::vector<std::string>* notes = nullptr);
void WritePng(const HostImage& image, const std::string& path, const WriteOptions& options = {});
HostImage ReadJpeg(const std::string& path, const ReadLimits& limits, std::vector<std::string>* notes = nullptr);
void WriteJpeg(const HostImage& image, const std::string& path, const WriteOptions& options = {});
HostImage ReadPnm(const std::string& path, const ReadLimits& limits);
void WritePnm(const HostImage& image, const std::string& path, bool pam);

}  // namespace fxhost
