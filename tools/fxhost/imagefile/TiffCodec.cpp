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
// conversion, top row first. Grey stays grey.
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
    gTiffError.clear();
    if (!TIFFReadRGBAImageOriented(t, width, height, raster.data(), ORIENTATION_TOPLEFT, 0) || !gTiffError.empty())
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

HostImage ReadFirstImage(TIFF* t, const std::string& path, const ReadLimits& limits, std::vector<std::string>* notes)
{
    uint32_t width = 0, height = 0;
    uint16_t spp = 1, bps = 1, photometric = 0, planar = PLANARCONFIG_CONTIG, inkset = INKSET_CMYK;
    if (!TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height))
        throw ImageError("damaged TIFF: it gives no image size");
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planar);
    if (!TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric))
        throw ImageError("damaged TIFF: it does not say how its samples make colours (no photometric tag)");
    if (width == 0 || height == 0)
        throw ImageError("damaged TIFF: it claims an image of " + std::to_string(width) + "x" + std::to_string(height) +
                         " pixels");
    CheckClaimedSize(width, height, limits);
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &compression);
    // libtiff's JPEG codec turns YCbCr into RGB itself.
    if (photometric == PHOTOMETRIC_YCBCR && compression == COMPRESSION_JPEG) {
        if (!TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB))
            throw ImageError("unsupported TIFF: " + TiffReason("JPEG data not converted to RGB"));
        photometric = PHOTOMETRIC_RGB;
    }
    // LogLuv and LogL hold high-dynamic-range colour as coded numbers:
    // libtiff turns them into 8-bit RGB or grey.
    if (photometric == PHOTOMETRIC_LOGLUV || photometric == PHOTOMETRIC_LOGL) {
        if (notes)
            notes->push_back(
                "high-dynamic-range LogLuv samples read as 8-bit through libtiff's conversion "
                "(brighter than white is clipped)");
        return ReadThroughRgba(t, width, height, photometric, spp);
    }
    // Float or signed samples read as unsigned integers would give a wrong
    // picture that still looks like a success.
    uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    const bool floating = sampleFormat == SAMPLEFORMAT_IEEEFP;
    switch (sampleFormat) {
    case SAMPLEFORMAT_UINT:
    case SAMPLEFORMAT_VOID: break;
    case SAMPLEFORMAT_IEEEFP:
        if ((bps != 16 && bps != 32 && bps != 64) ||
            (photometric != PHOTOMETRIC_MINISBLACK && photometric != PHOTOMETRIC_RGB))
            throw ImageError("unsupported TIFF with " + std::to_string(bps) +
                             "-bit floating-point samples in photometric interpretation " +
                             std::to_string(photometric) + " (grey or RGB of 16, 32 or 64 bits)");
        break;
    case SAMPLEFORMAT_INT:
        throw ImageError("unsupported TIFF with " + std::to_string(bps) + "-bit signed samples (unsigned integers)");
    default:
        throw ImageError("unsupported TIFF sample format " + std::to_string(sampleFormat) + " (unsigned integers)");
    }
    const bool fewBits = (bps == 1 || bps == 2 || bps == 4) &&
                         (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE);
    if (photometric == PHOTOMETRIC_PALETTE && bps == 16) {
        CheckStoredBytes(t, path, 1, height);
        return ReadPalette16(t, width, height, spp);
    }
    if (photometric == PHOTOMETRIC_PALETTE || photometric == PHOTOMETRIC_YCBCR || fewBits ||
        compression == COMPRESSION_OJPEG) {
        CheckStoredBytes(t, path, planar == PLANARCONFIG_CONTIG ? 1 : spp, height);
        return ReadThroughRgba(t, width, height, photometric, spp);
    }
    if (!floating && bps != 8 && bps != 16)
        throw ImageError("unsupported TIFF sample size " + std::to_string(bps) + " bits" +
                         (bps < 8 ? " in colour" : "") + " (8 or 16; grey and palette images also 1, 2 or 4)");

    int16_t mode8 = 0;
    int colourPlanes = 0;
    Channel colourKind = Channel::Plain;
    switch (photometric) {
    case PHOTOMETRIC_MINISBLACK:
        mode8 = plugInModeGrayScale;
        colourPlanes = 1;
        break;
    case PHOTOMETRIC_MINISWHITE:
        mode8 = plugInModeGrayScale;
        colourPlanes = 1;
        colourKind = Channel::Inverted;
        break;
    case PHOTOMETRIC_RGB:
        mode8 = plugInModeRGBColor;
        colourPlanes = 3;
        break;
    case PHOTOMETRIC_SEPARATED:
        TIFFGetFieldDefaulted(t, TIFFTAG_INKSET, &inkset);
        if (inkset != INKSET_CMYK || spp < 4)
            throw ImageError("unsupported separated TIFF that is not CMYK");
        mode8 = plugInModeCMYKColor;
        colourPlanes = 4;
        colourKind = Channel::Inverted;
        break;
    case PHOTOMETRIC_CIELAB:
        mode8 = plugInModeLabColor;
        colourPlanes = 3;
        colourKind = Channel::SignedLab;
        break;
    case PHOTOMETRIC_ICCLAB:
        mode8 = plugInModeLabColor;
        colourPlanes = 3;
        break;
    default: throw ImageError("unsupported TIFF photometric interpretation " + std::to_string(photometric));
    }
    if (spp < colourPlanes || spp > colourPlanes + 1)
        throw ImageError("unsupported TIFF with " + std::to_string(spp) + " samples per pixel");
    const bool alpha = spp == colourPlanes + 1;
    // Associated (premultiplied) transparency: the colours are divided by it
    // once read, as the host holds them apart.
    bool associated = false;
    if (alpha) {
        uint16_t count = 0;
        uint16_t* kinds = nullptr;
        associated = TIFFGetField(t, TIFFTAG_EXTRASAMPLES, &count, &kinds) && count >= 1 && kinds &&
                     kinds[0] == EXTRASAMPLE_ASSOCALPHA;
    }
    const bool contig = planar == PLANARCONFIG_CONTIG;
    CheckStoredBytes(t, path, contig ? 1 : spp, height);
    HostImage img(static_cast<int>(width), static_cast<int>(height), bps == 8 ? mode8 : ModeWithDepth(mode8, 16),
                  alpha);

    if (floating && notes)
        notes->push_back(std::to_string(bps) +
                         "-bit floating-point samples scaled to 16-bit integers (0 to 1; values beyond are clipped)");

    auto convert = [&](int plane, uint32_t v) -> uint16_t {
        Channel kind = plane >= colourPlanes ? Channel::Alpha : colourKind;
        if (kind == Channel::SignedLab && plane == 0)
            kind = Channel::Plain;
        const uint32_t top = bps == 8 ? 255u : 65535u;
        if (kind == Channel::Inverted)
            v = top - v;
        if (kind == Channel::SignedLab)
            v ^= bps == 8 ? 0x80u : 0x8000u;
        return bps == 8 ? static_cast<uint16_t>(v) : FileToHost16(v);
    };

    // Only what goes wrong with the pixel data counts from here on.
    gTiffError.clear();
    const size_t bytesPerSample = bps / 8;
    auto sampleAt = [&](const std::vector<unsigned char>& buf, size_t index) -> uint32_t {
        if (floating) {
            const unsigned char* at = &buf[index * bytesPerSample];
            if (bps == 16) {
                uint16_t h;
                std::memcpy(&h, at, 2);
                return FloatToFile16(HalfToDouble(h));
            }
            if (bps == 32) {
                float f;
                std::memcpy(&f, at, 4);
                return FloatToFile16(f);
            }
            double d;
            std::memcpy(&d, at, 8);
            return FloatToFile16(d);
        }
        if (bytesPerSample == 1)
            return buf[index];
        uint16_t v;
        std::memcpy(&v, &buf[index * 2], 2);
        return v;
    };
    // An 8-bit image is held in bytes: each plane's conversion is a table.
    const bool narrow = img.Narrow();
    std::vector<std::array<unsigned char, 256>> tables;
    if (narrow)
        for (int p = 0; p < img.Planes(); ++p) {
            tables.emplace_back();
            for (uint32_t v = 0; v < 256; ++v)
                tables.back()[v] = static_cast<unsigned char>(convert(p, v));
        }
    // Plain RGB rows, most photographs, go to the planes in one pass.
    const bool unchanged = contig && spp == 3 && Unchanged(tables);
    // count samples of plane p from row y, column x on, every `stride`-th of src.
    auto putRun = [&](int p, uint32_t x, uint32_t y, const std::vector<unsigned char>& src, size_t first, int stride,
                      uint32_t count) {
        const size_t at = size_t(y) * width + x;
        if (narrow) {
            unsigned char* d = img.Bytes(p) + at;
            const unsigned char* s = src.data() + first;
            const auto& table = tables[static_cast<size_t>(p)];
            for (uint32_t i = 0; i < count; ++i)
                d[i] = table[s[size_t(i) * stride]];
            return;
        }
        uint16_t* d = img.Plane(p) + at;
        for (uint32_t i = 0; i < count; ++i)
            d[i] = convert(p, sampleAt(src, first + size_t(i) * stride));
    };
    // Samples per pixel in one block of data: all of them, or one plane's.
    const int perPixel = contig ? spp : 1;
    if (TIFFIsTiled(t)) {
        uint32_t tw = 0, th = 0;
        TIFFGetField(t, TIFFTAG_TILEWIDTH, &tw);
        TIFFGetField(t, TIFFTAG_TILELENGTH, &th);
        const tmsize_t tileSize = TIFFTileSize(t);
        if (tw == 0 || th == 0 || tw > (1u << 16) || th > (1u << 16) || tileSize <= 0 ||
            static_cast<uint64_t>(tileSize) < uint64_t(tw) * th * perPixel * bytesPerSample)
            throw ImageError("damaged TIFF: bad tile size");
        std::vector<unsigned char> tile(static_cast<size_t>(tileSize));
        for (int plane = 0; plane < (contig ? 1 : spp); ++plane)
            for (uint32_t ty = 0; ty < height; ty += th)
                for (uint32_t tx = 0; tx < width; tx += tw) {
                    if (TIFFReadTile(t, tile.data(), tx, ty, 0, static_cast<uint16_t>(plane)) < 0)
                        throw ImageError("damaged TIFF: " + TiffReason("unreadable data"));
                    const uint32_t across = std::min(width, tx + tw) - tx;
                    for (uint32_t y = ty; y < std::min(height, ty + th); ++y)
                        for (int c = 0; c < perPixel; ++c)
                            putRun(contig ? c : plane, tx, y, tile, size_t(y - ty) * tw * perPixel + c, perPixel,
                                   across);
                }
        if (!gTiffError.empty())
            throw ImageError("damaged TIFF: " + gTiffError);
        if (associated)
            DivideByAlpha(img, colourKind);
        return img;
    }
    const tmsize_t lineSize = TIFFScanlineSize(t);
    if (lineSize <= 0 || static_cast<size_t>(lineSize) < size_t(width) * perPixel * bytesPerSample)
        throw ImageError("damaged TIFF: scanline too short");
    std::vector<unsigned char> line(static_cast<size_t>(lineSize));
    for (int plane = 0; plane < (contig ? 1 : spp); ++plane)
        for (uint32_t y = 0; y < height; ++y) {
            if (TIFFReadScanline(t, line.data(), y, static_cast<uint16_t>(plane)) < 0)
                throw ImageError("damaged TIFF: " + TiffReason("unreadable data"));
            if (unchanged) {
                DeinterleaveRow8(img, static_cast<int>(y), line.data(), 3, false);
                continue;
            }
            for (int c = 0; c < perPixel; ++c)
                putRun(contig ? c : plane, 0, y, line, static_cast<size_t>(c), perPixel, width);
        }
    // libtiff reports some losses and still answers with data.
    if (!gTiffError.empty())
        throw ImageError("damaged TIFF: " + gTiffError);
    if (associated)
        DivideByAlpha(img, colourKind);
    return img;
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
    const int colourPlanes = img.ColourPlanes();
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
    TIFF* raw = tiff.t;
    tiff.t = nullptr;
    TIFFClose(raw);
    if (!gTiffError.empty())
        throw ImageError(WriteReason(""));
}

}  // namespace fxhost
