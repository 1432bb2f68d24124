#include "ImageFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "TempOutput.h"
#include "fxplugin.h"

namespace fxhost {

namespace {

std::string LowerExtension(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    std::string ext = path.substr(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

}  // namespace

ImageFile::Format ImageFile::FormatFromName(const std::string& path)
{
    std::string ext = LowerExtension(path);
    if (ext == "tif" || ext == "tiff")
        return Format::Tiff;
    if (ext == "png")
        return Format::Png;
    if (ext == "jpg" || ext == "jpeg")
        return Format::Jpeg;
    if (ext == "pgm" || ext == "ppm" || ext == "pnm")
        return Format::Pnm;
    if (ext == "pam")
        return Format::Pam;
    return Format::Unknown;
}

namespace {

// Whether the encoding is JPEG's, which holds 8-bit grey, RGB or CMYK
// without transparency.
bool JpegCoded(ImageFile::Format format, const WriteOptions& options)
{
    return format == ImageFile::Format::Jpeg ||
           (format == ImageFile::Format::Tiff && options.tiffCompression == WriteOptions::TiffCompression::Jpeg);
}

// The --mode that gives the image 8-bit samples in its own colour model.
const char* EightBitMode(int16_t mode)
{
    switch (mode) {
    case plugInModeGray16: return "grey8";
    case plugInModeCMYK64: return "cmyk8";
    default: return "rgb8";
    }
}

}  // namespace

bool Opaque(const HostImage& image)
{
    if (!image.HasAlpha())
        return true;
    const int a = image.ColourPlanes();
    const uint16_t top = image.MaxSample();
    const size_t w = static_cast<size_t>(image.Width());
    for (int y = 0; y < image.Height(); ++y) {
        if (image.Narrow()) {
            const unsigned char* row = image.Bytes(a) + static_cast<size_t>(y) * w;
            if (std::any_of(row, row + w, [top](unsigned char v) { return v < top; }))
                return false;
        } else {
            const uint16_t* row = image.Plane(a) + static_cast<size_t>(y) * w;
            if (std::any_of(row, row + w, [top](uint16_t v) { return v < top; }))
                return false;
        }
    }
    return true;
}

void ChromaBlock(const WriteOptions& options, int* wide, int* high)
{
    using Chroma = WriteOptions::Chroma;
    Chroma chroma = options.chroma;
    if (chroma == Chroma::Auto)
        chroma = options.jpegQuality >= 90 ? Chroma::Full : Chroma::Half;
    *wide = chroma == Chroma::Full ? 1 : 2;
    *high = chroma == Chroma::Half ? 2 : 1;
}

bool ImageFile::CanHold(Format format, const HostImage& image, std::string* why, const WriteOptions& options)
{
    const int16_t mode = image.Mode();
    const bool grey = mode == plugInModeGrayScale || mode == plugInModeGray16;
    const bool rgb = mode == plugInModeRGBColor || mode == plugInModeRGB48;
    const bool cmyk = mode == plugInModeCMYKColor || mode == plugInModeCMYK64;
    std::string reason;
    switch (format) {
    case Format::Tiff:
        if (options.tiffCompression != WriteOptions::TiffCompression::Jpeg)
            break;
        if (image.Depth() != 8)
            reason = std::string("TIFF JPEG compression takes 8-bit samples only (--mode ") + EightBitMode(mode) +
                     " writes the image in 8 bits)";
        else if (!grey && !rgb)
            reason = "TIFF JPEG compression takes grey and RGB images only";
        break;
    case Format::Pam: break;
    case Format::Png:
        if (!grey && !rgb)
            reason = "PNG holds grey and RGB images only";
        break;
    case Format::Jpeg:
        if (image.Depth() != 8)
            reason = std::string("JPEG holds 8-bit samples only (--mode ") + EightBitMode(mode) +
                     " writes the image in 8 bits)";
        else if (!grey && !rgb && !cmyk)
            reason = "JPEG holds grey, RGB and CMYK images only";
        break;
    case Format::Pnm:
        if (!grey && !rgb)
            reason = "PGM/PPM hold grey and RGB images only (use .pam)";
        else if (image.HasAlpha())
            reason = "PGM/PPM cannot hold transparency (use .pam)";
        break;
    case Format::Unknown: reason = "unknown output format (use .tif, .png, .jpg, .pgm, .ppm, .pnm or .pam)"; break;
    }
    if (reason.empty() && JpegCoded(format, options) && image.HasAlpha()) {
        if (options.flatten && !grey && !rgb)
            reason = "--flatten lays grey and RGB images over a colour only";
        else if (options.flatten)
            FlattenFits(image, options, &reason);
        else if (!image.Empty() && !Opaque(image))
            reason = std::string(format == Format::Jpeg ? "JPEG" : "TIFF JPEG compression") +
                     " cannot hold transparency, and the image is partly transparent "
                     "(--flatten COLOUR lays it over a colour)";
    }
    if (why)
        *why = reason;
    return reason.empty();
}

bool ImageFile::FlattenFits(const HostImage& image, const WriteOptions& options, std::string* why)
{
    const int16_t mode = image.Mode();
    const bool grey = mode == plugInModeGrayScale || mode == plugInModeGray16;
    std::string reason;
    if (options.flatten && grey && image.HasAlpha() && (image.Empty() || !Opaque(image))) {
        const auto& [r, g, b] = *options.flatten;
        if (r != g || g != b) {
            char colour[8];
            std::snprintf(colour, sizeof colour, "#%02X%02X%02X", r, g, b);
            reason = std::string("the image is grey and --flatten ") + colour +
                     " is a colour: a grey image is laid over a grey only (R = G = B, white or black), or --mode "
                     "rgb8 writes it in colour over " +
                     colour;
        }
    }
    if (why)
        *why = reason;
    return reason.empty();
}

bool ImageFile::NameFits(const std::string& path, const HostImage& image, std::string* why)
{
    const std::string ext = LowerExtension(path);
    std::string reason;
    if (ext == "pgm" && image.ColourPlanes() != 1)
        reason =
            "a .pgm file holds a grey image, this one has colour (--mode grey8 or grey16 makes it grey; "
            ".ppm or .pam keep the colour)";
    else if (ext == "ppm" && image.ColourPlanes() == 1)
        reason =
            "a .ppm file holds a colour image, this one is grey (--mode rgb8 or rgb16 makes it RGB; .pgm "
            "keeps it grey)";
    if (why)
        *why = reason;
    return reason.empty();
}

uint64_t MaxPixels(const ReadLimits& limits)
{
    return static_cast<uint64_t>(std::max(0.0, limits.maxMegapixels) * 1e6);
}

void CheckClaimedSize(uint64_t width, uint64_t height, const ReadLimits& limits)
{
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (width == 0 || height == 0)
        throw ImageError("bad image size " + size);
    // The host's coordinates are 32-bit; no real photograph comes near this.
    constexpr uint64_t kMaxSide = uint64_t(1) << 20;
    if (width > kMaxSide || height > kMaxSide)
        throw ImageError("claims " + size + " pixels, a side longer than " + std::to_string(kMaxSide));
    if (width * height > MaxPixels(limits)) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "claims %s pixels (%.1f megapixels), more than the limit of %g (see --max-megapixels)",
                      size.c_str(), static_cast<double>(width * height) / 1e6, limits.maxMegapixels);
        throw ImageError(text);
    }
}

namespace {

// The format a file's first bytes say it holds (Unknown for none).
ImageFile::Format FormatOfHead(const unsigned char* head, size_t n)
{
    using Format = ImageFile::Format;
    // Classic TIFF (42) or BigTIFF (43), either byte order.
    if (n >= 4 && ((head[0] == 'I' && head[1] == 'I' && (head[2] == 42 || head[2] == 43) && head[3] == 0) ||
                   (head[0] == 'M' && head[1] == 'M' && head[2] == 0 && (head[3] == 42 || head[3] == 43))))
        return Format::Tiff;
    if (n >= 8 && std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) == 0)
        return Format::Png;
    if (n >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
        return Format::Jpeg;
    if (n >= 2 && head[0] == 'P' && (head[1] == '5' || head[1] == '6' || head[1] == '7'))
        return Format::Pnm;
    return Format::Unknown;
}

// Enough for every format's magic and a BigTIFF's first directory offset.
constexpr size_t kHeadBytes = 16;

[[noreturn]] void RefuseHead(size_t n)
{
    if (n == 0)
        throw ImageError("empty file");
    throw ImageError("not a supported image file (TIFF, PNG, JPEG, binary PGM/PPM/PAM)");
}

// The most a file of the format may take for an image at the limit: its
// samples at the widest the reader takes, with room for compression that
// grew them, plus its metadata (profiles, XMP, text).
uint64_t LargestFile(ImageFile::Format format, const ReadLimits& limits)
{
    using Format = ImageFile::Format;
    uint64_t perPixel = 0;
    switch (format) {
    // RGB and alpha of 64-bit floats, with an eighth more for compression
    // that grew them (Deflate and PackBits grow by far less).
    case Format::Tiff: perPixel = 36; break;
    case Format::Png: perPixel = 16; break;  // 16-bit RGBA, doubled
    case Format::Jpeg: perPixel = 8; break;  // CMYK, doubled
    default: perPixel = 12; break;           // 16-bit CMYK and alpha, and headers
    }
    constexpr uint64_t kMetadata = uint64_t(16) << 20;
    return MaxPixels(limits) * perPixel + kMetadata;
}

// Where a TIFF's first image directory lies, from its header: classic
// (32-bit offset) or BigTIFF (64-bit offset after two 16-bit fields).
// Throws when the header is cut short or points at no directory, which
// libtiff refuses without a reason.
uint64_t FirstTiffDirectory(const unsigned char* head, size_t n)
{
    const bool little = head[0] == 'I';
    const bool big = head[little ? 2 : 3] == 43;
    const size_t headerBytes = big ? 16 : 8;
    if (n < headerBytes)
        throw ImageError("damaged TIFF: the file ends inside its " + std::to_string(headerBytes) + "-byte header");
    const size_t from = big ? 8 : 4, bytes = big ? 8 : 4;
    uint64_t offset = 0;
    for (size_t i = 0; i < bytes; ++i)
        offset |= uint64_t(head[from + i]) << (8 * (little ? i : bytes - 1 - i));
    if (offset < headerBytes)
        throw ImageError("damaged TIFF: its header points to no image (the first directory offset is " +
                         std::to_string(offset) + ")");
    return offset;
}

}  // namespace

ReopenableInput::ReopenableInput(const std::string& path, const ReadLimits& limits) : path_(path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw ImageError(std::strerror(errno));
    std::unique_ptr<FILE, int (*)(FILE*)> in(fdopen(fd, "rb"), std::fclose);
    if (!in) {
        close(fd);
        throw ImageError(std::strerror(errno));
    }
    struct stat st {};
    if (fstat(fd, &st) != 0)
        throw ImageError(std::strerror(errno));
    if (S_ISDIR(st.st_mode))
        throw ImageError("is a directory, not an image file");
    if (S_ISREG(st.st_mode))
        return;
    // A stream is looked at before it is copied, and copied no further than
    // an image at the limit goes: /dev/zero or an endless pipe would fill
    // the disk.
    std::vector<char> block(1 << 16);
    size_t got = std::fread(block.data(), 1, kHeadBytes, in.get());
    if (std::ferror(in.get()))
        throw ImageError(std::strerror(errno));
    const ImageFile::Format format = FormatOfHead(reinterpret_cast<const unsigned char*>(block.data()), got);
    if (format == ImageFile::Format::Unknown)
        RefuseHead(got);
    const uint64_t most = LargestFile(format, limits);
    // A TIFF's first directory lies inside the file: one past the limit
    // is refused before anything is copied.
    if (format == ImageFile::Format::Tiff) {
        const uint64_t directory = FirstTiffDirectory(reinterpret_cast<const unsigned char*>(block.data()), got);
        if (directory >= most) {
            char text[200];
            std::snprintf(text, sizeof text,
                          "its first TIFF image directory lies %llu MiB in, past what a file of an image "
                          "of %g megapixels takes (see --max-megapixels)",
                          static_cast<unsigned long long>(directory >> 20), limits.maxMegapixels);
            throw ImageError(text);
        }
    }
    const char* tmp = std::getenv("TMPDIR");
    copy_ = std::make_unique<TempOutput>(std::string(tmp && *tmp ? tmp : "/tmp") + "/fxhost-input");
    std::string error;
    if (!copy_->Ok(&error))
        throw ImageError(error);
    std::unique_ptr<FILE, int (*)(FILE*)> out(OpenEmptied(copy_->Path()), std::fclose);
    if (!out)
        throw ImageError(std::string("cannot copy the input: ") + std::strerror(errno));
    uint64_t copied = 0;
    do {
        copied += got;
        if (copied > most) {
            char text[200];
            std::snprintf(text, sizeof text,
                          "goes on past %llu MiB, more than an image of %g megapixels takes (see --max-megapixels)",
                          static_cast<unsigned long long>(most >> 20), limits.maxMegapixels);
            throw ImageError(text);
        }
        if (std::fwrite(block.data(), 1, got, out.get()) != got)
            throw ImageError(std::string("cannot copy the input: ") + std::strerror(errno));
    } while ((got = std::fread(block.data(), 1, block.size(), in.get())) > 0);
    if (std::ferror(in.get()))
        throw ImageError(std::strerror(errno));
    if (std::fclose(out.release()) != 0)
        throw ImageError(std::string("cannot copy the input: ") + std::strerror(errno));
    path_ = copy_->Path();
}

ReopenableInput::~ReopenableInput() = default;

HostImage ImageFile::Read(const std::string& name, const ReadLimits& limits, std::vector<std::string>* notes)
{
    const ReopenableInput input(name, limits);
    const std::string& path = input.Path();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        throw ImageError(std::strerror(errno));
    unsigned char head[kHeadBytes] = {};
    size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    switch (FormatOfHead(head, n)) {
    case Format::Tiff: FirstTiffDirectory(head, n); return ReadTiff(path, limits, notes);
    case Format::Png: return ReadPng(path, limits);
    case Format::Jpeg: return ReadJpeg(path, limits, notes);
    case Format::Pnm: return ReadPnm(path, limits);
    default: RefuseHead(n);
    }
}

namespace {

// The colour planes of an image with transparency, without it: laid over
// `under` (8-bit RGB) when given.
HostImage WithoutAlpha(const HostImage& image, const std::optional<std::array<uint8_t, 3>>& under)
{
    const int planes = image.ColourPlanes();
    HostImage out(image.Width(), image.Height(), image.Mode(), false);
    out.SetDpi(image.Dpi());
    const uint32_t top = image.MaxSample();
    uint32_t back[3] = {0, 0, 0};
    if (under) {
        // A grey image is laid over a grey only (FlattenFits).
        const auto& [r, g, b] = *under;
        back[0] = r, back[1] = g, back[2] = b;
        if (top != 255)
            for (uint32_t& v : back)
                v = Host8To16(v);
    }
    for (int c = 0; c < planes; ++c)
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x) {
                const uint32_t v = image.Sample(c, x, y);
                if (!under) {
                    out.SetSample(c, x, y, static_cast<uint16_t>(v));
                    continue;
                }
                const uint32_t a = image.Sample(planes, x, y);
                out.SetSample(c, x, y, static_cast<uint16_t>((v * a + back[c] * (top - a) + top / 2) / top));
            }
    return out;
}

// The pixels written under a temporary name, `release` (when given) let
// go, then `finish` and the rename.
void WriteThrough(const HostImage& given, const std::string& path, HostImage* release,
                  const std::function<void(const std::string&)>& finish, const WriteOptions& options,
                  std::vector<std::string>* notes)
{
    using Format = ImageFile::Format;
    Format format = ImageFile::FormatFromName(path);
    std::string why;
    if (!ImageFile::CanHold(format, given, &why, options) || !ImageFile::NameFits(path, given, &why))
        throw ImageError(why);
    if (given.Empty())
        throw ImageError("image is empty");
    // JPEG holds no transparency: one opaque everywhere goes, and any other
    // was flattened (CanHold refused it otherwise).
    HostImage flat;
    const bool dropAlpha = JpegCoded(format, options) && given.HasAlpha();
    if (dropAlpha) {
        const bool opaque = Opaque(given);
        flat = WithoutAlpha(given, opaque ? std::nullopt : options.flatten);
        if (notes && opaque)
            notes->push_back("the transparency, opaque everywhere, is left out: JPEG cannot hold it");
        else if (notes) {
            char colour[8];
            std::snprintf(colour, sizeof colour, "#%02X%02X%02X", (*options.flatten)[0], (*options.flatten)[1],
                          (*options.flatten)[2]);
            notes->push_back(std::string("the partly transparent image is laid over ") + colour +
                             ": JPEG cannot hold transparency");
        }
        if (release)
            *release = HostImage();
    }
    const HostImage& image = dropAlpha ? flat : given;

    TempOutput temp(path);
    std::string error;
    if (!temp.Ok(&error))
        throw ImageError(error);
    switch (format) {
    case Format::Tiff: WriteTiff(image, temp.Path(), options); break;
    case Format::Png: WritePng(image, temp.Path(), options); break;
    case Format::Jpeg: WriteJpeg(image, temp.Path(), options); break;
    case Format::Pnm: WritePnm(image, temp.Path(), false); break;
    case Format::Pam: WritePnm(image, temp.Path(), true); break;
    case Format::Unknown: break;
    }
    if (release)
        *release = HostImage();
    flat = HostImage();
    if (finish)
        finish(temp.Path());
    if (!temp.Commit(&error))
        throw ImageError(error);
}

}  // namespace

void ImageFile::Write(const HostImage& image, const std::string& path,
                      const std::function<void(const std::string&)>& finish, const WriteOptions& options,
                      std::vector<std::string>* notes)
{
    WriteThrough(image, path, nullptr, finish, options, notes);
}

void ImageFile::Write(HostImage&& image, const std::string& path, const std::function<void(const std::string&)>& finish,
                      const WriteOptions& options, std::vector<std::string>* notes)
{
    WriteThrough(image, path, &image, finish, options, notes);
}

}  // namespace fxhost
