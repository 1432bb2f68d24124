// fxhost's image readers, one program per format (FX_FUZZ_IMAGE). A file
// is either read whole or refused with an ImageError; what is read writes
// a file that reads back to the same image.
#include "FuzzSupport.h"

#include "HostImage.h"
#include "ImageFile.h"
#include "fxplugin.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#if FX_FUZZ_IMAGE == 1
#include <tiffio.h>

#include <vector>
#endif

namespace {

using fxhost::HostImage;

#if FX_FUZZ_IMAGE == 1
constexpr const char* kSuffix = ".tif";
HostImage Read(const std::string& path, const fxhost::ReadLimits& limits) { return fxhost::ReadTiff(path, limits); }
void Write(const HostImage& image, const std::string& path) { fxhost::WriteTiff(image, path); }
#elif FX_FUZZ_IMAGE == 2
constexpr const char* kSuffix = ".png";
HostImage Read(const std::string& path, const fxhost::ReadLimits& limits) { return fxhost::ReadPng(path, limits); }
void Write(const HostImage& image, const std::string& path) { fxhost::WritePng(image, path); }
#elif FX_FUZZ_IMAGE == 3
constexpr const char* kSuffix = ".jpg";
HostImage Read(const std::string& path, const fxhost::ReadLimits& limits) { return fxhost::ReadJpeg(path, limits); }
void Write(const HostImage& image, const std::string& path) { fxhost::WriteJpeg(image, path); }
#else
constexpr const char* kSuffix = ".pam";
HostImage Read(const std::string& path, const fxhost::ReadLimits& limits) { return fxhost::ReadPnm(path, limits); }
void Write(const HostImage& image, const std::string& path) { fxhost::WritePnm(image, path, true); }
#endif

// Small enough that a claimed size never costs the fuzzer its memory.
fxhost::ReadLimits Limits()
{
    fxhost::ReadLimits limits;
    limits.maxMegapixels = 4;
    return limits;
}

bool SameSamples(const HostImage& a, const HostImage& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.Mode() != b.Mode() || a.HasAlpha() != b.HasAlpha())
        return false;
    for (int p = 0; p < a.Planes(); ++p)
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x)
                if (a.At(p, x, y) != b.At(p, x, y))
                    return false;
    return true;
}

HostImage Sample(int16_t mode, bool alpha)
{
    HostImage image(7, 5, mode, alpha);
    for (int p = 0; p < image.Planes(); ++p)
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                image.At(p, x, y) = uint16_t((x * 37 + y * 11 + p * 5) % (image.MaxSample() + 1));
    return image;
}

#if FX_FUZZ_IMAGE == 1
// The TIFF kinds other programs write, through libtiff: a patterned 8x8
// image of each, so mutations start from every decoding path.
struct TiffKind {
    const char* name;
    uint16_t spp, bps, photometric, sampleFormat, compression;
    int pages;
};

void WriteTiffKind(const TiffKind& k, const std::string& path)
{
    TIFF* t = TIFFOpen(path.c_str(), "w");
    if (!t)
        return;
    for (int page = 0; page < k.pages; ++page) {
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 8u);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 8u);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, k.spp);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, k.bps);
        TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, k.sampleFormat);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, k.photometric);
        TIFFSetField(t, TIFFTAG_COMPRESSION, k.compression);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 8u);
        if (k.photometric == PHOTOMETRIC_YCBCR && k.compression == COMPRESSION_JPEG)
            TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        else if (k.photometric == PHOTOMETRIC_YCBCR)
            TIFFSetField(t, TIFFTAG_YCBCRSUBSAMPLING, 1, 1);
        std::vector<uint16_t> map;
        if (k.photometric == PHOTOMETRIC_PALETTE) {
            for (size_t i = 0; i < (size_t(1) << k.bps); ++i)
                map.push_back(static_cast<uint16_t>(i * 4099));
            TIFFSetField(t, TIFFTAG_COLORMAP, map.data(), map.data(), map.data());
        }
        std::vector<unsigned char> line(static_cast<size_t>(std::max<tmsize_t>(TIFFScanlineSize(t), 0)));
        for (uint32_t y = 0; y < 8; ++y) {
            if (k.sampleFormat == SAMPLEFORMAT_IEEEFP && k.bps == 32) {
                for (size_t i = 0; i + 4 <= line.size(); i += 4) {
                    const float v = float(i + y) / 32;
                    std::memcpy(&line[i], &v, 4);
                }
            } else {
                for (size_t i = 0; i < line.size(); ++i)
                    line[i] = static_cast<unsigned char>(i * 29 + y * 7 + page);
            }
            TIFFWriteScanline(t, line.data(), y, 0);
        }
        TIFFWriteDirectory(t);
    }
    TIFFClose(t);
}

void AddTiffKinds(fxfuzz::SeedWriter& seeds, const std::string& scratch)
{
    constexpr uint16_t kUint = SAMPLEFORMAT_UINT, kFloat = SAMPLEFORMAT_IEEEFP;
    const TiffKind kinds[] = {
        {"palette8", 1, 8, PHOTOMETRIC_PALETTE, kUint, COMPRESSION_NONE, 1},
        {"palette4", 1, 4, PHOTOMETRIC_PALETTE, kUint, COMPRESSION_PACKBITS, 1},
        {"palette1", 1, 1, PHOTOMETRIC_PALETTE, kUint, COMPRESSION_NONE, 1},
        {"grey1-fax", 1, 1, PHOTOMETRIC_MINISWHITE, kUint, COMPRESSION_CCITTFAX4, 1},
        {"grey2", 1, 2, PHOTOMETRIC_MINISBLACK, kUint, COMPRESSION_NONE, 1},
        {"grey4-lzw", 1, 4, PHOTOMETRIC_MINISBLACK, kUint, COMPRESSION_LZW, 1},
        {"ycbcr", 3, 8, PHOTOMETRIC_YCBCR, kUint, COMPRESSION_NONE, 1},
        {"ycbcr-jpeg", 3, 8, PHOTOMETRIC_YCBCR, kUint, COMPRESSION_JPEG, 1},
        {"grey-jpeg", 1, 8, PHOTOMETRIC_MINISBLACK, kUint, COMPRESSION_JPEG, 1},
        {"half-rgb", 3, 16, PHOTOMETRIC_RGB, kFloat, COMPRESSION_NONE, 1},
        {"float-grey", 1, 32, PHOTOMETRIC_MINISBLACK, kFloat, COMPRESSION_ADOBE_DEFLATE, 1},
        {"double-grey", 1, 64, PHOTOMETRIC_MINISBLACK, kFloat, COMPRESSION_NONE, 1},
        {"signed-grey", 1, 16, PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_INT, COMPRESSION_NONE, 1},
        {"rgb-pages", 3, 8, PHOTOMETRIC_RGB, kUint, COMPRESSION_LZW, 3},
    };
    for (const TiffKind& k : kinds) {
        WriteTiffKind(k, scratch);
        seeds.AddFile(std::string(k.name) + kSuffix, scratch);
    }
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fxfuzz::InputFile(data, size, kSuffix);
    HostImage image;
    try {
        image = Read(path, Limits());
    } catch (const fxhost::ImageError&) {
        return 0;
    }
    FX_FUZZ_REQUIRE(image.Width() > 0 && image.Height() > 0);
    // JPEG is lossy: reading its own output is enough.
    const std::string again = path + ".again" + kSuffix;
    std::string why;
    if (fxhost::ImageFile::CanHold(fxhost::ImageFile::FormatFromName(again), image, &why)) {
        Write(image, again);
        const HostImage back = Read(again, Limits());
        FX_FUZZ_REQUIRE(FX_FUZZ_IMAGE == 3 || SameSamples(image, back));
        std::remove(again.c_str());
    }
    return 0;
}

void fxfuzz::MakeSeeds(SeedWriter& seeds)
{
    const std::string scratch = (seeds.Folder() / "scratch").string() + kSuffix;
    for (const fxhost::ModeInfo& mode : fxhost::AllModes()) {
        for (bool alpha : {false, true}) {
            const HostImage image = Sample(mode.mode, alpha);
            std::string why;
            if (!fxhost::ImageFile::CanHold(fxhost::ImageFile::FormatFromName(scratch), image, &why))
                continue;
            Write(image, scratch);
            seeds.AddFile(std::string(mode.name) + (alpha ? "-alpha" : "") + kSuffix, scratch);
        }
    }
#if FX_FUZZ_IMAGE == 1
    AddTiffKinds(seeds, scratch);
#elif FX_FUZZ_IMAGE == 3
    // A valid JPEG of a precision this build does not decode.
    Write(Sample(plugInModeRGBColor, false), scratch);
    std::ifstream in(scratch, std::ios::binary);
    std::string jpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t sof = jpeg.find("\xFF\xC0");
    if (sof != std::string::npos && sof + 4 < jpeg.size()) {
        jpeg[sof + 4] = 12;
        seeds.Add("rgb-12bit.jpg", jpeg);
    }
#endif
    std::filesystem::remove(scratch);
}
