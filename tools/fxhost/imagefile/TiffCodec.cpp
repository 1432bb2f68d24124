// TIFF through libtiff: grey, RGB, CMYK (ink values, 0 no ink), CIELab and
// ICC Lab; 8 or 16 bits; one optional extra sample read as transparency.
// Grey or RGB float samples are scaled to 16 bits; palette, YCbCr and grey
// of 1, 2 or 4 bits go through libtiff's own conversion to 8 bits.
#include <fcntl.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "ImageFile.h"
#include "SampleRows.h"
#include "TempOutput.h"
#include "fxplugin.h"

namespace fxhost {

namespace {

thread_local std::string gTiffError;
// The file being read: libtiff puts its name in some messages, and the
// caller names the file already.
thread_local std::string gTiffPath;
// libtiff drops a colour map it cannot use with only a warning, and then
// reads a palette image as grey indices.
thread_local bool gColourMapLost = false;

// A libtiff message in words for the user: without the file's name, and a
// strip read short said as the file ending inside its data.
std::string PlainTiffMessage(std::string text)
{
    if (!gTiffPath.empty())
        for (size_t at; (at = text.find(gTiffPath + ": ")) != std::string::npos;)
            text.erase(at, gTiffPath.size() + 2);
    if (text.find("zero scanline size") != std::string::npos || text.find("scanline size is zero") != std::string::npos)
        return "its rows hold no pixels (an image width of 0)";
    // libtiff counts the blocks of rows before anything else, and finds none.
    if (text.find("zero number of strips") != std::string::npos)
        return "it holds no rows of pixels (an image height of 0)";
    if (text.find("zero number of tiles") != std::string::npos)
        return "it holds no pixels (an image width or height of 0)";
    unsigned long long got = 0, expected = 0;
    const size_t read = text.find("Read error at scanline");
    const size_t semicolon = text.find("; got ", read);
    if (read != std::string::npos && semicolon != std::string::npos &&
        std::sscanf(text.c_str() + semicolon, "; got %llu bytes, expected %llu", &got, &expected) == 2)
        return "the file ends inside its image data (a block of " + std::to_string(expected) + " bytes holds only " +
               std::to_string(got) + ")";
    return text;
}

void CaptureError(const char*, const char* fmt, va_list ap)
{
    char buf[512];
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    gTiffError = PlainTiffMessage(buf);
}

void CaptureWarning(const char*, const char* fmt, va_list ap)
{
    char buf[512];
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    if (std::strstr(buf, "\"ColorMap\""))
        gColourMapLost = true;
}

struct TiffHandlers {
    TiffHandlers()
    {
        TIFFSetErrorHandler(CaptureError);
        TIFFSetWarningHandler(CaptureWarning);
    }
};

void InstallHandlers(const std::string& path = "")
{
    static TiffHandlers handlers;
    gTiffError.clear();
    gTiffPath = path;
    gColourMapLost = false;
}

std::string TiffReason(const char* fallback) { return gTiffError.empty() ? std::string(fallback) : gTiffError; }

// A failed write with the system's reason (a full disk), which libtiff's
// own message leaves out; errno is cleared as the writing starts.
std::string WriteReason(const char* fallback)
{
    const int error = errno;
    return TiffReason(fallback) + (error ? std::string(": ") + std::strerror(error) : "");
}

struct TiffCloser {
    TIFF* t;
    ~TiffCloser()
    {
        if (t)
            TIFFClose(t);
    }
};

enum class Channel { Plain, Inverted, SignedLab, Alpha };

// Uncompressed data must fit in the file: a damaged size field would
// otherwise make the reader take memory the file cannot fill.
void CheckStoredBytes(TIFF* t, const std::string& path, int blocks, uint32_t height)
{
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &compression);
    if (compression != COMPRESSION_NONE)
        return;
    uint64_t need = 0;
    if (TIFFIsTiled(t)) {
        need = uint64_t(TIFFNumberOfTiles(t)) * static_cast<uint64_t>(std::max<tmsize_t>(TIFFTileSize(t), 0));
    } else {
        need = uint64_t(height) * static_cast<uint64_t>(std::max<tmsize_t>(TIFFScanlineSize(t), 0)) * blocks;
    }
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && need > static_cast<uint64_t>(st.st_size))
        throw ImageError("damaged TIFF: its uncompressed image needs " + std::to_string(need) +
                         " bytes, the file holds " + std::to_string(st.st_size));
}

double HalfToDouble(uint16_t h)
{
    const int exponent = (h >> 10) & 0x1f;
    const int fraction = h & 0x3ff;
    double v = exponent == 0    ? std::ldexp(fraction, -24)
               : exponent == 31 ? (fraction ? NAN : INFINITY)
                                : std::ldexp(fraction + 1024, exponent - 25);
    return (h & 0x8000) ? -v : v;
}

// 0 to 1 onto the 16-bit range; beyond it is clipped, not a number is black.
uint32_t FloatToFile16(double v)
{
    if (!(v > 0))
        return 0;
    return v >= 1 ? 65535u : static_cast<uint32_t>(std::lround(v * 65535));
}

// Palette, YCbCr and grey of fewer than 8 bits through libtiff's RGBA
// conversion, in the order the rows are stored. Grey stays grey.
HostImage ReadThroughRgba(TIFF* t, uint32_t width, uint32_t height, uint16_t photometric, uint16_t spp)
{
    const int colourPlanes =
        photometric == PHOTOMETRIC_YCBCR || photometric == PHOTOMETRIC_RGB || photometric == PHOTOMETRIC_LOGLUV ? 3 : 1;
    if (spp != colourPlanes)
        throw ImageError("unsupported TIFF with " + std::to_string(spp) +
                         " samples per pixel in photometric interpretation " + std::to_string(photometric));
    char why[1024] = "";
    if (!TIFFRGBAImageOK(t, why))
        throw ImageError(std::string("unsupported TIFF: ") + why);
    const bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE ||
                      photometric == PHOTOMETRIC_LOGL;
    std::vector<uint32_t> raster(size_t(width) * height);
    TIFFRGBAImage rgba;
    if (!TIFFRGBAImageBegin(&rgba, t, 0, why))
        throw ImageError(std::string("unsupported TIFF: ") + why);
    // Asked for any other order, libtiff applies the orientation tag's
    // flips (never its transpose); the caller turns every kind once, by
    // the tag, from the stored order.
    rgba.req_orientation = rgba.orientation;
    gTiffError.clear();
    const int read = TIFFRGBAImageGet(&rgba, raster.data(), width, height);
    TIFFRGBAImageEnd(&rgba);
    if (!read || !gTiffError.empty())
        throw ImageError("damaged TIFF: " + TiffReason("unreadable data"));
    HostImage img(static_cast<int>(width), static_cast<int>(height), grey ? plugInModeGrayScale : plugInModeRGBColor,
                  false);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t px = raster[size_t(y) * width + x];
            const int xi = static_cast<int>(x), yi = static_cast<int>(y);
            img.SetSample(0, xi, yi, static_cast<uint16_t>(TIFFGetR(px)));
            if (!grey) {
                img.SetSample(1, xi, yi, static_cast<uint16_t>(TIFFGetG(px)));
                img.SetSample(2, xi, yi, static_cast<uint16_t>(TIFFGetB(px)));
            }
        }
    return img;
}

// Palette images of 16-bit indices, which libtiff's RGBA conversion does
// not take: each index looked up in the 16-bit colour map.
HostImage ReadPalette16(TIFF* t, uint32_t width, uint32_t height, uint16_t spp)
{
    if (spp != 1 || TIFFIsTiled(t))
        throw ImageError("unsupported TIFF: 16-bit palette image with " + std::to_string(spp) +
                         " samples per pixel or in tiles (one sample, in strips)");
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (!TIFFGetField(t, TIFFTAG_COLORMAP, &red, &green, &blue))
        throw ImageError("damaged TIFF: its colour map is cut short or unreadable, so its colours are unknown");
    const tmsize_t lineSize = TIFFScanlineSize(t);
    if (lineSize <= 0 || static_cast<size_t>(lineSize) < size_t(width) * 2)
        throw ImageError("damaged TIFF: its rows are shorter than its width");
    HostImage img(static_cast<int>(width), static_cast<int>(height), plugInModeRGB48, false);
    const uint16_t* const maps[3] = {red, green, blue};
    std::vector<unsigned char> line(static_cast<size_t>(lineSize));
    gTiffError.clear();
    for (uint32_t y = 0; y < height; ++y) {
        if (TIFFReadScanline(t, line.data(), y, 0) < 0)
            throw ImageError("damaged TIFF: " + TiffReason("unreadable data"));
        for (int c = 0; c < 3; ++c) {
            uint16_t* d = img.Plane(c) + size_t(y) * width;
            for (uint32_t x = 0; x < width; ++x) {
                uint16_t index;
                std::memcpy(&index, &line[size_t(x) * 2], 2);
                d[x] = FileToHost16(maps[c][index]);
            }
        }
    }
    if (!gTiffError.empty())
        throw ImageError("damaged TIFF: " + gTiffError);
    return img;
}

void SetResolution(TIFF* t, HostImage* img)
{
    float xres = 0;
    uint16_t unit = RESUNIT_INCH;
    if (TIFFGetField(t, TIFFTAG_XRESOLUTION, &xres) && std::isfinite(xres) && xres > 0) {
        TIFFGetFieldDefaulted(t, TIFFTAG_RESOLUTIONUNIT, &unit);
        img->SetDpi(unit == RESUNIT_CENTIMETER ? xres * 2.54 : xres);
    }
}

HostImage ReadFirstImage(TIFF* t, const std::string& path, const ReadLimits& limits, std::vector<std::string>* notes);

}  // namespace

HostImage ReadTiff(const std::string& path, const ReadLimits& limits, std::vector<std::string>* notes)
{
    InstallHandlers(path);
    // Read, not mapped: touching a photograph's file pages through a mapping
    // costs more than copying them a strip at a time into one reused buffer.
    TiffCloser tiff{TIFFOpen(path.c_str(), "rm")};
    if (tiff.t && TIFFIsTiled(tiff.t)) {
        // libtiff reads tiles of fewer than 8 bits a sample only through a
        // mapping: read unmapped, it wants a whole byte a sample.
        uint16_t bps = 8;
        TIFFGetFieldDefaulted(tiff.t, TIFFTAG_BITSPERSAMPLE, &bps);
        if (bps < 8) {
            TIFFClose(tiff.t);
            tiff.t = TIFFOpen(path.c_str(), "r");
        }
    }
    TIFF* t = tiff.t;
    if (!t)
        throw ImageError("damaged TIFF: " + TiffReason("cannot open it"));
    if (gColourMapLost)
        throw ImageError("damaged TIFF: its colour map is cut short or unreadable, so its colours are unknown");
    HostImage img = ReadFirstImage(t, path, limits, notes);
    SetResolution(t, &img);
    // Reduced-resolution images (an EXIF thumbnail, a preview) are not pages.
    int images = 1;
    for (int seen = 0; notes && seen < 10000 && TIFFReadDirectory(t); ++seen) {
        uint32_t kind = 0;
        TIFFGetFieldDefaulted(t, TIFFTAG_SUBFILETYPE, &kind);
        if (!(kind & FILETYPE_REDUCEDIMAGE))
            ++images;
    }
    if (images > 1)
        notes->push_back("the file holds " + std::to_string(images) +
                         " images; the first is read, the others are left");
    return img;
}

namespace {

// Whether there are byte tables and every one gives each value back.
bool Unchanged(const std::vector<std::array<unsigned char, 256>>& tables)
{
    for (const auto& table : tables)
        for (uint32_t v = 0; v < 256; ++v)
            if (table[v] != v)
                return false;
    return !tables.empty();
}

// Colours stored multiplied by their transparency, as host samples,
// divided back out. Each colour plane is scaled about its own nothing: no
// ink for CMYK (the host's top), the neutral middle for Lab's a and b.
void DivideByAlpha(HostImage& img, Channel colourKind)
{
    const int colourPlanes = img.ColourPlanes();
    const uint32_t top = img.MaxSample();
    for (int c = 0; c < colourPlanes; ++c) {
        const bool signedLab = colourKind == Channel::SignedLab && c > 0;
        const int64_t zero = colourKind == Channel::Inverted ? top : signedLab ? (top + 1) / 2 : 0;
        for (int y = 0; y < img.Height(); ++y)
            for (int x = 0; x < img.Width(); ++x) {
                const int64_t a = img.Sample(colourPlanes, x, y);
                if (a == 0 || a >= top)
                    continue;
                const int64_t v = img.Sample(c, x, y) - zero;
                const int64_t scaled = zero + (v * int64_t{top} + (v < 0 ? -a / 2 : a / 2)) / a;
                img.SetSample(c, x, y, static_cast<uint16_t>(std::clamp<int64_t>(scaled, 0, top)));
            }
    }
}

// What a TIFF's tags say of its first image.
struct TiffHeader {
    uint32_t width = 0, height = 0;
    uint16_t spp = 1, bps = 1, photometric = 0, planar = PLANARCONFIG_CONTIG, compression = COMPRESSION_NONE;
};

TiffHeader ReadHeader(TIFF* t, const ReadLimits& limits)
{
    TiffHeader h;
    if (!TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &h.width) || !TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h.height))
        throw ImageError("damaged TIFF: it gives no image size");
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &h.spp);
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &h.bps);
    TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &h.planar);
    if (!TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &h.photometric))
        throw ImageError("damaged TIFF: it does not say how its samples make colours (no photometric tag)");
    if (h.width == 0 || h.height == 0)
        throw ImageError("damaged TIFF: it claims an image of " + std::to_string(h.width) + "x" +
                         std::to_string(h.height) + " pixels");
    CheckClaimedSize(h.width, h.height, limits);
    TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &h.compression);
    // libtiff's JPEG codec turns YCbCr into RGB itself.
    if (h.photometric == PHOTOMETRIC_YCBCR && h.compression == COMPRESSION_JPEG) {
        if (!TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB))
            throw ImageError("unsupported TIFF: " + TiffReason("JPEG data not converted to RGB"));
        h.photometric = PHOTOMETRIC_RGB;
    }
    return h;
}

// Whether the samples are floating point; other than unsigned integers
// they are refused. Float or signed samples read as unsigned integers
// would give a wrong picture that still looks like a success.
bool FloatingSamples(TIFF* t, const TiffHeader& h)
{
    uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    switch (sampleFormat) {
    case SAMPLEFORMAT_UINT:
    case SAMPLEFORMAT_VOID: return false;
    case SAMPLEFORMAT_IEEEFP:
        if ((h.bps != 16 && h.bps != 32 && h.bps != 64) ||
            (h.photometric != PHOTOMETRIC_MINISBLACK && h.photometric != PHOTOMETRIC_RGB))
            throw ImageError("unsupported TIFF with " + std::to_string(h.bps) +
                             "-bit floating-point samples in photometric interpretation " +
                             std::to_string(h.photometric) + " (grey or RGB of 16, 32 or 64 bits)");
        return true;
    case SAMPLEFORMAT_INT:
        throw ImageError("unsupported TIFF with " + std::to_string(h.bps) + "-bit signed samples (unsigned integers)");
    default:
        throw ImageError("unsupported TIFF sample format " + std::to_string(sampleFormat) + " (unsigned integers)");
    }
}

// The host image a TIFF's samples go to, and how its colours are stored.
struct HostLayout {
    int16_t mode8 = 0;
    int colourPlanes = 0;
    Channel colourKind = Channel::Plain;
};

HostLayout LayoutOf(TIFF* t, const TiffHeader& h)
{
    uint16_t inkset = INKSET_CMYK;
    switch (h.photometric) {
    case PHOTOMETRIC_MINISBLACK: return {plugInModeGrayScale, 1, Channel::Plain};
    case PHOTOMETRIC_MINISWHITE: return {plugInModeGrayScale, 1, Channel::Inverted};
    case PHOTOMETRIC_RGB: return {plugInModeRGBColor, 3, Channel::Plain};
    case PHOTOMETRIC_SEPARATED:
        TIFFGetFieldDefaulted(t, TIFFTAG_INKSET, &inkset);
        if (inkset != INKSET_CMYK || h.spp < 4)
            throw ImageError("unsupported separated TIFF that is not CMYK");
        return {plugInModeCMYKColor, 4, Channel::Inverted};
    case PHOTOMETRIC_CIELAB: return {plugInModeLabColor, 3, Channel::SignedLab};
    case PHOTOMETRIC_ICCLAB: return {plugInModeLabColor, 3, Channel::Plain};
    default: throw ImageError("unsupported TIFF photometric interpretation " + std::to_string(h.photometric));
    }
}

// Associated (premultiplied) transparency: the colours are divided by it
// once read, as the host holds them apart.
bool AssociatedAlpha(TIFF* t)
{
    uint16_t count = 0;
    uint16_t* kinds = nullptr;
    return TIFFGetField(t, TIFFTAG_EXTRASAMPLES, &count, &kinds) && count >= 1 && kinds &&
           kinds[0] == EXTRASAMPLE_ASSOCALPHA;
}

// Runs of a block of file samples put into the host image's planes.
class PlaneFiller {
public:
    PlaneFiller(HostImage& img, const TiffHeader& h, bool floating, const HostLayout& layout)
        : img_(img),
          width_(h.width),
          bps_(h.bps),
          bytesPerSample_(h.bps / 8),
          floating_(floating),
          colourPlanes_(layout.colourPlanes),
          colourKind_(layout.colourKind),
          narrow_(img.Narrow())
    {
        // An 8-bit image is held in bytes: each plane's conversion is a table.
        if (narrow_)
            for (int p = 0; p < img.Planes(); ++p) {
                tables_.emplace_back();
                for (uint32_t v = 0; v < 256; ++v)
                    tables_.back()[v] = static_cast<unsigned char>(Convert(p, v));
            }
    }

    // Whether every plane's bytes are taken as they are.
    bool KeepsBytes() const { return Unchanged(tables_); }

    // count samples of plane p from row y, column x on, every `stride`-th of src.
    void PutRun(int p, uint32_t x, uint32_t y, const std::vector<unsigned char>& src, size_t first, int stride,
                uint32_t count)
    {
        const size_t at = size_t(y) * width_ + x;
        if (narrow_) {
            unsigned char* d = img_.Bytes(p) + at;
            const unsigned char* s = src.data() + first;
            const auto& table = tables_[static_cast<size_t>(p)];
            for (uint32_t i = 0; i < count; ++i)
                d[i] = table[s[size_t(i) * stride]];
            return;
        }
        uint16_t* d = img_.Plane(p) + at;
        for (uint32_t i = 0; i < count; ++i)
            d[i] = Convert(p, SampleAt(src, first + size_t(i) * stride));
    }

private:
    uint16_t Convert(int plane, uint32_t v) const
    {
        Channel kind = plane >= colourPlanes_ ? Channel::Alpha : colourKind_;
        if (kind == Channel::SignedLab && plane == 0)
            kind = Channel::Plain;
        const uint32_t top = bps_ == 8 ? 255u : 65535u;
        if (kind == Channel::Inverted)
            v = top - v;
        if (kind == Channel::SignedLab)
            v ^= bps_ == 8 ? 0x80u : 0x8000u;
        return bps_ == 8 ? static_cast<uint16_t>(v) : FileToHost16(v);
    }

    uint32_t SampleAt(const std::vector<unsigned char>& buf, size_t index) const
    {
        if (floating_) {
            const unsigned char* at = &buf[index * bytesPerSample_];
            if (bps_ == 16) {
                uint16_t h;
                std::memcpy(&h, at, 2);
                return FloatToFile16(HalfToDouble(h));
            }
            if (bps_ == 32) {
                float f;
                std::memcpy(&f, at, 4);
                return FloatToFile16(f);
            }
            double d;
            std::memcpy(&d, at, 8);
            return FloatToFile16(d);
        }
        if (bytesPerSample_ == 1)
            return buf[index];
        uint16_t v;
        std::memcpy(&v, &buf[index * 2], 2);
        return v;
    }

    HostImage& img_;
    const uint32_t width_;
    const uint16_t bps_;
    const size_t bytesPerSample_;
    const bool floating_;
    const int colourPlanes_;
    const Channel colourKind_;
    const bool narrow_;
    std::vector<std::array<unsigned char, 256>> tables_;
};

// perPixel: samples per pixel in one block of data, all of them or one plane's.
void ReadTiles(TIFF* t, const TiffHeader& h, int perPixel, PlaneFiller& fill)
{
    const bool contig = h.planar == PLANARCONFIG_CONTIG;
    uint32_t tw = 0, th = 0;
    TIFFGetField(t, TIFFTAG_TILEWIDTH, &tw);
    TIFFGetField(t, TIFFTAG_TILELENGTH, &th);
    const tmsize_t tileSize = TIFFTileSize(t);
    if (tw == 0 || th == 0 || tw > (1u << 16) || th > (1u << 16) || tileSize <= 0 ||
        static_cast<uint64_t>(tileSize) < uint64_t(tw) * th * perPixel * (h.bps / 8))
        throw ImageError("damaged TIFF: bad tile size");
    std::vector<unsigned char> tile(static_cast<size_t>(tileSize));
    for (int plane = 0; plane < (contig ? 1 : h.spp); ++plane)
        for (uint32_t ty = 0; ty < h.height; ty += th)
            for (uint32_t tx = 0; tx < h.width; tx += tw) {
                if (TIFFReadTile(t, tile.data(), tx, ty, 0, static_cast<uint16_t>(plane)) < 0)
                    throw ImageError("damaged TIFF: " + TiffReason("unreadable data"));
                const uint32_t across = std::min(h.width, tx + tw) - tx;
                for (uint32_t y = ty; y < std::min(h.height, ty + th); ++y)
                    for (int c = 0; c < perPixel; ++c)
                        fill.PutRun(contig ? c : plane, tx, y, tile, size_t(y - ty) * tw * perPixel + c, perPixel,
                                    across);
            }
}

void ReadStrips(TIFF* t, const TiffHeader& h, int perPixel, PlaneFiller& fill, HostImage& img)
{
    const bool contig = h.planar == PLANARCONFIG_CONTIG;
    // Plain RGB rows, most photographs, go to the planes in one pass.
    const bool unchanged = contig && h.spp == 3 && fill.KeepsBytes();
    const tmsize_t lineSize = TIFFScanlineSize(t);
    if (lineSize <= 0 || static_cast<size_t>(lineSize) < size_t(h.width) * perPixel * (h.bps / 8))
        throw ImageError("damaged TIFF: scanline too short");
    std::vector<unsigned char> line(static_cast<size_t>(lineSize));
    for (int plane = 0; plane < (contig ? 1 : h.spp); ++plane)
        for (uint32_t y = 0; y < h.height; ++y) {
            if (TIFFReadScanline(t, line.data(), y, static_cast<uint16_t>(plane)) < 0)
                throw ImageError("damaged TIFF: " + TiffReason("unreadable data"));
            if (unchanged) {
                DeinterleaveRow8(img, static_cast<int>(y), line.data(), 3, false);
                continue;
            }
            for (int c = 0; c < perPixel; ++c)
                fill.PutRun(contig ? c : plane, 0, y, line, static_cast<size_t>(c), perPixel, h.width);
        }
}

// Grey, RGB, CMYK and Lab of 8 or 16 bits (or float), read sample by sample.
HostImage ReadSamples(TIFF* t, const std::string& path, const TiffHeader& h, bool floating,
                      std::vector<std::string>* notes)
{
    const HostLayout layout = LayoutOf(t, h);
    if (h.spp < layout.colourPlanes || h.spp > layout.colourPlanes + 1)
        throw ImageError("unsupported TIFF with " + std::to_string(h.spp) + " samples per pixel");
    const bool alpha = h.spp == layout.colourPlanes + 1;
    const bool associated = alpha && AssociatedAlpha(t);
    const bool contig = h.planar == PLANARCONFIG_CONTIG;
    CheckStoredBytes(t, path, contig ? 1 : h.spp, h.height);
    HostImage img(static_cast<int>(h.width), static_cast<int>(h.height),
                  h.bps == 8 ? layout.mode8 : ModeWithDepth(layout.mode8, 16), alpha);

    if (floating && notes)
        notes->push_back(std::to_string(h.bps) +
                         "-bit floating-point samples scaled to 16-bit integers (0 to 1; values beyond are clipped)");
    // Only what goes wrong with the pixel data counts from here on.
    gTiffError.clear();
    PlaneFiller fill(img, h, floating, layout);
    const int perPixel = contig ? h.spp : 1;
    if (TIFFIsTiled(t))
        ReadTiles(t, h, perPixel, fill);
    else
        ReadStrips(t, h, perPixel, fill, img);
    // libtiff reports some losses and still answers with data.
    if (!gTiffError.empty())
        throw ImageError("damaged TIFF: " + gTiffError);
    if (associated)
        DivideByAlpha(img, layout.colourKind);
    return img;
}

HostImage ReadFirstImage(TIFF* t, const std::string& path, const ReadLimits& limits, std::vector<std::string>* notes)
{
    const TiffHeader h = ReadHeader(t, limits);
    // LogLuv and LogL hold high-dynamic-range colour as coded numbers:
    // libtiff turns them into 8-bit RGB or grey.
    if (h.photometric == PHOTOMETRIC_LOGLUV || h.photometric == PHOTOMETRIC_LOGL) {
        if (notes)
            notes->push_back(
                "high-dynamic-range LogLuv samples read as 8-bit through libtiff's conversion "
                "(brighter than white is clipped)");
        return ReadThroughRgba(t, h.width, h.height, h.photometric, h.spp);
    }
    const bool floating = FloatingSamples(t, h);
    const bool grey = h.photometric == PHOTOMETRIC_MINISBLACK || h.photometric == PHOTOMETRIC_MINISWHITE;
    const bool fewBits = (h.bps == 1 || h.bps == 2 || h.bps == 4) && grey;
    if (h.photometric == PHOTOMETRIC_PALETTE && h.bps == 16) {
        CheckStoredBytes(t, path, 1, h.height);
        return ReadPalette16(t, h.width, h.height, h.spp);
    }
    if (h.photometric == PHOTOMETRIC_PALETTE || h.photometric == PHOTOMETRIC_YCBCR || fewBits ||
        h.compression == COMPRESSION_OJPEG) {
        CheckStoredBytes(t, path, h.planar == PLANARCONFIG_CONTIG ? 1 : h.spp, h.height);
        return ReadThroughRgba(t, h.width, h.height, h.photometric, h.spp);
    }
    if (!floating && grey && h.bps != 8 && h.bps != 16)
        throw ImageError("unsupported TIFF: grey of " + std::to_string(h.bps) +
                         " bits a sample (grey is read in 1, 2, 4, 8 or 16 bits)");
    if (!floating && h.bps != 8 && h.bps != 16)
        throw ImageError("unsupported TIFF sample size " + std::to_string(h.bps) + " bits" +
                         (h.bps < 8 ? " in colour" : "") + " (8 or 16; grey and palette images also 1, 2 or 4)");
    return ReadSamples(t, path, h, floating, notes);
}

}  // namespace

namespace {

// Every tag of the file written: its layout, compression, colour model
// and what the options add. Returns how the colour samples are stored.
Channel SetWriteFields(TIFF* t, const HostImage& img, const WriteOptions& options)
{
    using Compression = WriteOptions::TiffCompression;
    const int planes = img.Planes();
    const int bps = img.Depth();
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    Channel colourKind = Channel::Plain;
    switch (img.Mode()) {
    case plugInModeRGBColor:
    case plugInModeRGB48: photometric = PHOTOMETRIC_RGB; break;
    case plugInModeCMYKColor:
    case plugInModeCMYK64:
        photometric = PHOTOMETRIC_SEPARATED;
        colourKind = Channel::Inverted;
        break;
    case plugInModeLabColor:
    case plugInModeLab48:
        photometric = PHOTOMETRIC_CIELAB;
        colourKind = Channel::SignedLab;
        break;
    default: break;
    }
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(img.Width()));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(img.Height()));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(planes));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(bps));
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    switch (options.tiffCompression) {
    case Compression::None: TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE); break;
    // Each sample stored as the difference from its left neighbour: a
    // photograph's rows then repeat, which LZW and Deflate pack.
    case Compression::Lzw:
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
        break;
    case Compression::Deflate:
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
        TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
        break;
    case Compression::Jpeg:
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
        TIFFSetField(t, TIFFTAG_JPEGQUALITY, std::clamp(options.jpegQuality, 1, 100));
        // RGB is stored as YCbCr, as cameras and scanners do; libtiff converts.
        if (photometric == PHOTOMETRIC_RGB) {
            int wide = 1, high = 1;
            ChromaBlock(options, &wide, &high);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
            TIFFSetField(t, TIFFTAG_YCBCRSUBSAMPLING, static_cast<uint16_t>(wide), static_cast<uint16_t>(high));
            TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        }
        break;
    }
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    if (!options.software.empty())
        TIFFSetField(t, TIFFTAG_SOFTWARE, options.software.c_str());
    if (photometric == PHOTOMETRIC_SEPARATED)
        TIFFSetField(t, TIFFTAG_INKSET, INKSET_CMYK);
    if (options.whitePoint.size() == 2)
        TIFFSetField(t, TIFFTAG_WHITEPOINT, options.whitePoint.data());
    if (options.primaryChromaticities.size() == 6)
        TIFFSetField(t, TIFFTAG_PRIMARYCHROMATICITIES, options.primaryChromaticities.data());
    if (img.HasAlpha()) {
        uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    if (img.Dpi() > 0) {
        TIFFSetField(t, TIFFTAG_XRESOLUTION, static_cast<float>(img.Dpi()));
        TIFFSetField(t, TIFFTAG_YRESOLUTION, static_cast<float>(img.Dpi()));
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    }
    // Uncompressed strips of about a megabyte: libtiff writes a strip's
    // rows with one call, and a strip of one row made a call a row.
    const tmsize_t rowBytes = TIFFScanlineSize(t);
    const uint32_t rows = options.tiffCompression == Compression::None && rowBytes > 0
                              ? static_cast<uint32_t>(std::max<tmsize_t>(1, (tmsize_t{1} << 20) / rowBytes))
                              : 0;
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, rows));
    return colourKind;
}

// The samples a row at a time, as the file stores them.
void WriteRows(TIFF* t, const HostImage& img, Channel colourKind)
{
    const int colourPlanes = img.ColourPlanes();
    const int planes = img.Planes();
    const int bps = img.Depth();
    const uint16_t maxSample = img.MaxSample();
    auto fileValue = [&](int c, uint32_t v) -> uint32_t {
        Channel kind = c >= colourPlanes ? Channel::Alpha : colourKind;
        if (kind == Channel::SignedLab && c == 0)
            kind = Channel::Plain;
        v = std::min<uint32_t>(v, maxSample);
        if (bps == 16)
            v = HostToFile16(v);
        const uint32_t top = bps == 8 ? 255u : 65535u;
        if (kind == Channel::Inverted)
            v = top - v;
        if (kind == Channel::SignedLab)
            v ^= bps == 8 ? 0x80u : 0x8000u;
        return v;
    };
    // Samples held in bytes go out through one table per plane.
    const bool narrow = img.Narrow();
    std::vector<std::array<unsigned char, 256>> tables;
    if (narrow)
        for (int c = 0; c < planes; ++c) {
            tables.emplace_back();
            for (uint32_t v = 0; v < 256; ++v)
                tables.back()[v] = static_cast<unsigned char>(fileValue(c, v));
        }
    const bool unchanged = planes == 3 && Unchanged(tables);
    const size_t width = static_cast<size_t>(img.Width());
    std::vector<unsigned char> line(width * planes * (bps / 8));
    errno = 0;
    for (int y = 0; y < img.Height(); ++y) {
        if (unchanged) {
            InterleaveRow8(img, y, 3, line.data());
        } else if (narrow) {
            for (int c = 0; c < planes; ++c) {
                const unsigned char* s = img.Bytes(c) + size_t(y) * width;
                const auto& table = tables[static_cast<size_t>(c)];
                for (size_t x = 0; x < width; ++x)
                    line[x * planes + c] = table[s[x]];
            }
        } else {
            size_t i = 0;
            for (int x = 0; x < img.Width(); ++x)
                for (int c = 0; c < planes; ++c) {
                    const uint32_t v = fileValue(c, img.At(c, x, y));
                    if (bps == 8) {
                        line[i++] = static_cast<unsigned char>(v);
                    } else {
                        uint16_t w = static_cast<uint16_t>(v);
                        std::memcpy(&line[i], &w, 2);
                        i += 2;
                    }
                }
        }
        if (TIFFWriteScanline(t, line.data(), static_cast<uint32_t>(y), 0) < 0)
            throw ImageError(WriteReason("cannot write TIFF data"));
    }
}

}  // namespace

void WriteTiff(const HostImage& img, const std::string& path, const WriteOptions& options)
{
    using Compression = WriteOptions::TiffCompression;
    const bool jpeg = options.tiffCompression == Compression::Jpeg;
    // JPEG in a TIFF holds 8-bit grey or RGB here; a 16-bit or CMYK image
    // would lose its depth or colour model.
    if (jpeg && img.Depth() != 8)
        throw ImageError(std::string("TIFF JPEG compression takes 8-bit samples only (--mode ") +
                         (img.ColourPlanes() == 1 ? "grey8" : "rgb8") + " writes the image in 8 bits)");
    if (jpeg && (img.HasAlpha() || (img.Mode() != plugInModeGrayScale && img.Mode() != plugInModeRGBColor)))
        throw ImageError("TIFF JPEG compression takes 8-bit grey or RGB without transparency");
    InstallHandlers(path);
    // Opened as libtiff opens it for writing. A path that cannot be opened
    // is left to libtiff, whose message names why.
    const int fd = OpenEmptiedDescriptor(path, O_RDWR);
    TiffCloser tiff{fd >= 0 ? TIFFFdOpen(fd, path.c_str(), "w") : TIFFOpen(path.c_str(), "w")};
    TIFF* t = tiff.t;
    if (!t && fd >= 0)
        close(fd);
    if (!t)
        throw ImageError(TiffReason("cannot create TIFF file"));
    WriteRows(t, img, SetWriteFields(t, img, options));
    TIFF* raw = tiff.t;
    tiff.t = nullptr;
    TIFFClose(raw);
    if (!gTiffError.empty())
        throw ImageError(WriteReason(""));
}

}  // namespace fxhost
