/*
 * Holds one table row per image format and answers lookups and help texts from it. The small
 * functions ahead of the table fill its slots: they recognise first bytes, explain why an image
 * cannot be written, or adapt a reader or writer to the signature a row needs. The order of the
 * rows is also the order in which the lists name the formats.
 */
#include "CodecTable.h"

#include <cstring>

#include "fxplugin.h"

namespace fxhost {

namespace {

bool Grey(int16_t mode) { return mode == plugInModeGrayScale || mode == plugInModeGray16; }
bool Rgb(int16_t mode) { return mode == plugInModeRGBColor || mode == plugInModeRGB48; }
bool Cmyk(int16_t mode) { return mode == plugInModeCMYKColor || mode == plugInModeCMYK64; }

// The --mode that gives the image 8-bit samples in its own colour model.
const char* EightBitMode(int16_t mode)
{
    switch (mode) {
    case plugInModeGray16: return "grey8";
    case plugInModeCMYK64: return "cmyk8";
    default: return "rgb8";
    }
}

// Classic TIFF (42) or BigTIFF (43), either byte order.
bool TiffMagic(const unsigned char* head, size_t n)
{
    // The 16-bit version number follows the byte order mark, so 42 is the third byte after II and
    // the fourth after MM. The length is tested first, which keeps a shorter head from being read
    // past its end.
    return n >= 4 && ((head[0] == 'I' && head[1] == 'I' && (head[2] == 42 || head[2] == 43) && head[3] == 0) ||
                      (head[0] == 'M' && head[1] == 'M' && head[2] == 0 && (head[3] == 42 || head[3] == 43)));
}

bool PngMagic(const unsigned char* head, size_t n) { return n >= 8 && std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) == 0; }

bool JpegMagic(const unsigned char* head, size_t n)
{
    // The first two bytes are the start-of-image marker, and the third opens whatever marker
    // follows it.
    return n >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

bool PnmMagic(const unsigned char* head, size_t n)
{
    // P5 is binary grey, P6 binary RGB and P7 PAM. The text variants P1 to P3 are not matched, and
    // neither is the bitmap P4.
    return n >= 2 && head[0] == 'P' && (head[1] == '5' || head[1] == '6' || head[1] == '7');
}

std::string TiffRefuse(const HostImage& image, const WriteOptions& options)
{
    // Only JPEG compression restricts a TIFF here; with another compression, no mode or depth is
    // refused.
    if (options.tiffCompression != WriteOptions::TiffCompression::Jpeg)
        return "";
    if (image.Depth() != 8)
        return std::string("TIFF JPEG compression takes 8-bit samples only (--mode ") + EightBitMode(image.Mode()) +
               " writes the image in 8 bits)";
    if (!Grey(image.Mode()) && !Rgb(image.Mode()))
        return "TIFF JPEG compression takes grey and RGB images only";
    return "";
}

std::string PngRefuse(const HostImage& image, const WriteOptions&)
{
    // Depth is not tested, since Grey and Rgb also accept the 16-bit modes.
    return Grey(image.Mode()) || Rgb(image.Mode()) ? "" : "PNG holds grey and RGB images only";
}

std::string JpegRefuse(const HostImage& image, const WriteOptions&)
{
    const int16_t mode = image.Mode();
    // Depth comes before mode, so the first message can name a mode that JPEG does take: a CMYK64
    // image whose depth is not 8 is pointed to cmyk8.
    if (image.Depth() != 8)
        return std::string("JPEG holds 8-bit samples only (--mode ") + EightBitMode(mode) +
               " writes the image in 8 bits)";
    if (!Grey(mode) && !Rgb(mode) && !Cmyk(mode))
        return "JPEG holds grey, RGB and CMYK images only";
    return "";
}

std::string PnmRefuse(const HostImage& image, const WriteOptions&)
{
    // The advice to use .pam holds because the PAM row has no refuse function.
    if (!Grey(image.Mode()) && !Rgb(image.Mode()))
        return "PGM/PPM hold grey and RGB images only (use .pam)";
    if (image.HasAlpha())
        return "PGM/PPM cannot hold transparency (use .pam)";
    return "";
}

const char* TiffJpegCoding(const WriteOptions& options)
{
    return options.tiffCompression == WriteOptions::TiffCompression::Jpeg ? "TIFF JPEG compression" : nullptr;
}

const char* JpegCoding(const WriteOptions&) { return "JPEG"; }

// Fits ReadPnm to the table's reader signature; the list of notes is left untouched.
HostImage ReadPnmNoted(const std::string& path, const ReadLimits& limits, std::vector<std::string>*)
{
    return ReadPnm(path, limits);
}

void WritePnmPlain(const HostImage& image, const std::string& path, const WriteOptions&)
{
    // This flag is all that separates the PGM/PPM writer from WritePam, which passes true.
    WritePnm(image, path, false);
}

void WritePam(const HostImage& image, const std::string& path, const WriteOptions&) { WritePnm(image, path, true); }

using Format = ImageFile::Format;

// RGB and alpha of 64-bit floats, with an eighth more (TIFF); 16-bit RGBA
// doubled (PNG); CMYK doubled (JPEG); 16-bit CMYK and alpha, and headers.
const Codec kCodecs[] = {
    {.format = Format::Tiff,
     .name = "TIFF",
     .listed = {"tif"},
     .aliases = {"tiff"},
     .magic = TiffMagic,
     .checkHead = CheckTiffHead,
     .streamExtent = TiffStreamExtent,
     .bytesPerPixel = 36,
     .refuse = TiffRefuse,
     .jpegCoding = TiffJpegCoding,
     .metadata = &kTiffMetadata,
     .read = ReadTiff,
     .write = WriteTiff},
    {.format = Format::Png,
     .name = "PNG",
     .listed = {"png"},
     .magic = PngMagic,
     .bytesPerPixel = 16,
     .refuse = PngRefuse,
     .metadata = &kPngMetadata,
     .read = ReadPng,
     .write = WritePng},
    {.format = Format::Jpeg,
     .name = "JPEG",
     .listed = {"jpg"},
     .aliases = {"jpeg"},
     .magic = JpegMagic,
     .bytesPerPixel = 8,
     .refuse = JpegRefuse,
     .jpegCoding = JpegCoding,
     .metadata = &kJpegMetadata,
     .read = ReadJpeg,
     .write = WriteJpeg},
    {.format = Format::Pnm,
     .name = "PGM/PPM/PAM",
     .readName = "binary PGM/PPM/PAM",
     .listed = {"pgm", "ppm", "pnm"},
     .magic = PnmMagic,
     .bytesPerPixel = 12,
     .refuse = PnmRefuse,
     .read = ReadPnmNoted,
     .write = WritePnmPlain},
    {.format = Format::Pam, .name = "PAM", .listed = {"pam"}, .bytesPerPixel = 12, .write = WritePam},
};

}  // namespace

// The rows contain vectors, so the table is filled during static initialisation. A static
// initialiser in another source file must not rely on it being ready. The span and the row
// pointers handed out below refer to the table itself and need no freeing.
std::span<const Codec> Codecs() { return kCodecs; }

const Codec* CodecOf(ImageFile::Format format)
{
    for (const Codec& codec : kCodecs)
        if (codec.format == format)
            return &codec;
    return nullptr;
}

const Codec* CodecOfHead(const unsigned char* head, size_t n)
{
    // The first match wins. The present signatures start with different bytes, so row order does
    // not matter here, but it would for a new format whose signature overlaps another. The PAM row
    // has no magic and is skipped, so a P7 file gets the PNM row.
    for (const Codec& codec : kCodecs)
        if (codec.magic && codec.magic(head, n))
            return &codec;
    return nullptr;
}

std::string ExtensionList()
{
    std::string list;
    for (const Codec& codec : kCodecs)
        for (const char* ext : codec.listed)
            list += (list.empty() ? "." : " .") + std::string(ext);
    return list;
}

std::string ExtensionsByFormat()
{
    std::string list;
    for (const Codec& codec : kCodecs) {
        // Starts empty for each row, so that row's first extension gets a plain dot and later ones
        // a slash, as in .pgm/.ppm/.pnm.
        std::string format;
        for (const char* ext : codec.listed)
            format += (format.empty() ? "." : "/.") + std::string(ext);
        list += (list.empty() ? "" : " ") + format;
    }
    return list;
}

std::string ExtensionChoice()
{
    // Gathered first because the last extension takes " or " before it, and which one is last is
    // known only once all rows are read.
    std::vector<std::string> all;
    for (const Codec& codec : kCodecs)
        for (const char* ext : codec.listed)
            all.push_back(std::string(".") + ext);
    std::string list;
    for (size_t i = 0; i < all.size(); ++i)
        list += (i == 0 ? "" : i + 1 == all.size() ? " or " : ", ") + all[i];
    return list;
}

std::string FormatNames(bool forReader)
{
    std::string list;
    // Having a reader is what puts a row in this list. PAM has none of its own and appears only
    // within the PNM row's name, which becomes "binary PGM/PPM/PAM" for the reader.
    for (const Codec& codec : kCodecs)
        if (codec.read)
            list += (list.empty() ? "" : ", ") + std::string(forReader && codec.readName ? codec.readName : codec.name);
    return list;
}

}  // namespace fxhost
