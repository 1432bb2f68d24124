// Files as cameras and other programs write them and read them: what the
// file means is what is read, and what is written is what its name says.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

#include "CodecTable.h"
#include "ImageFile.h"
#include "fxplugin.h"
#include "testing/TestFolder.h"

namespace fxhost {
// Named, so the unity build keeps these helpers apart from other files'.
namespace imagefileinterchange_test {

namespace fs = std::filesystem;

using Folder = testfiles::TestFolder;
using testfiles::Load;
using testfiles::Save;

std::string ReadError(const std::string& path)
{
    try {
        ImageFile::Read(path);
    } catch (const ImageError& e) {
        return e.what();
    }
    return "";
}

std::string WriteError(const HostImage& image, const std::string& path, const WriteOptions& options = {},
                       std::vector<std::string>* notes = nullptr)
{
    try {
        ImageFile::Write(image, path, nullptr, options, notes);
    } catch (const ImageError& e) {
        return e.what();
    }
    return "";
}

// An image of `pixels` (pixel-interleaved host samples) one row high.
HostImage Row(int16_t mode, bool alpha, const std::vector<uint16_t>& pixels)
{
    HostImage probe(1, 1, mode, alpha);
    const int planes = probe.Planes();
    const int width = static_cast<int>(pixels.size()) / planes;
    HostImage img(width, 1, mode, alpha);
    for (int x = 0; x < width; ++x)
        for (int p = 0; p < planes; ++p)
            img.SetSample(p, x, 0, pixels[static_cast<size_t>(x * planes + p)]);
    return img;
}

std::vector<uint16_t> Samples(const HostImage& img)
{
    std::vector<uint16_t> out;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x)
            for (int p = 0; p < img.Planes(); ++p)
                out.push_back(img.Sample(p, x, y));
    return out;
}

// A 2 x 1 TIFF of file samples with one extra sample of the kind given.
void WriteAlphaTiff(const std::string& path, uint16_t photometric, uint16_t bps, uint16_t extraKind,
                    const std::vector<uint32_t>& samples, const char* mode = "w")
{
    TIFF* t = TIFFOpen(path.c_str(), mode);
    ASSERT_NE(t, nullptr);
    const uint16_t colours = photometric == PHOTOMETRIC_RGB ? 3 : photometric == PHOTOMETRIC_SEPARATED ? 4 : 1;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 2u);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 1u);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(colours + 1));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bps);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extraKind);
    std::vector<unsigned char> line(static_cast<size_t>(TIFFScanlineSize(t)));
    for (size_t i = 0; i < samples.size(); ++i) {
        if (bps == 8) {
            line[i] = static_cast<unsigned char>(samples[i]);
        } else {
            const auto v = static_cast<uint16_t>(samples[i]);
            std::memcpy(&line[i * 2], &v, 2);
        }
    }
    TIFFWriteScanline(t, line.data(), 0, 0);
    TIFFClose(t);
}

// Colours stored multiplied by their transparency come back divided out;
// straight ones stay as stored. Each 2 x 1: half transparent, then clear.
TEST(OtherWriters, AssociatedAlphaIsDividedOut)
{
    Folder dir;
    const struct Case {
        const char* name;
        uint16_t photometric, bps, extra;
        std::vector<uint32_t> file;
        int16_t mode;
        std::vector<uint16_t> host;
    } cases[] = {
        // Straight (200, 100, 50) at 128 of 255 is stored (100, 50, 25).
        {"rgb8",
         PHOTOMETRIC_RGB,
         8,
         EXTRASAMPLE_ASSOCALPHA,
         {100, 50, 25, 128, 0, 0, 0, 0},
         plugInModeRGBColor,
         {199, 100, 50, 128, 0, 0, 0, 0}},
        {"rgb8 straight",
         PHOTOMETRIC_RGB,
         8,
         EXTRASAMPLE_UNASSALPHA,
         {100, 50, 25, 128, 9, 9, 9, 0},
         plugInModeRGBColor,
         {100, 50, 25, 128, 9, 9, 9, 0}},
        {"rgb8 unspecified",
         PHOTOMETRIC_RGB,
         8,
         EXTRASAMPLE_UNSPECIFIED,
         {100, 50, 25, 128, 9, 9, 9, 0},
         plugInModeRGBColor,
         {100, 50, 25, 128, 9, 9, 9, 0}},
        // Half of 65535 transparency, grey 0.3 stored as 0.15.
        {"grey16",
         PHOTOMETRIC_MINISBLACK,
         16,
         EXTRASAMPLE_ASSOCALPHA,
         {9830, 32768, 0, 0},
         plugInModeGray16,
         {9830, 16384, 0, 0}},
        // Ink amounts are multiplied too: 40% cyan at half is stored 20%;
        // the host holds no ink as 255.
        {"cmyk8",
         PHOTOMETRIC_SEPARATED,
         8,
         EXTRASAMPLE_ASSOCALPHA,
         {51, 0, 0, 0, 128, 0, 0, 0, 0, 0},
         plugInModeCMYKColor,
         {153, 255, 255, 255, 128, 255, 255, 255, 255, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAlphaTiff(dir / "a.tif", c.photometric, c.bps, c.extra, c.file);
        const HostImage back = ImageFile::Read(dir / "a.tif");
        ASSERT_EQ(back.Mode(), c.mode);
        ASSERT_TRUE(back.HasAlpha());
        const std::vector<uint16_t> got = Samples(back);
        ASSERT_EQ(got.size(), c.host.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.host[i], 1) << i;
    }
    // Written back, the transparency is marked straight.
    ImageFile::Write(ImageFile::Read(dir / "a.tif"), dir / "b.tif");
    TIFF* t = TIFFOpen((dir / "b.tif").c_str(), "r");
    ASSERT_NE(t, nullptr);
    uint16_t count = 0;
    uint16_t* kinds = nullptr;
    ASSERT_TRUE(TIFFGetField(t, TIFFTAG_EXTRASAMPLES, &count, &kinds));
    EXPECT_EQ(kinds[0], EXTRASAMPLE_UNASSALPHA);
    TIFFClose(t);
}

// Layouts libtiff reads that its RGBA conversion does not take, or takes
// only one way, are read; what it cannot read is called unsupported.
TEST(OtherWriters, TiffLayoutsBeyondTheCommon)
{
    Folder dir;
    // BigTIFF: 64-bit offsets, the same pixels.
    {
        TIFF* t = TIFFOpen((dir / "big.tif").c_str(), "w8");
        ASSERT_NE(t, nullptr);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 2u);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 1u);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        unsigned char rgb[6] = {1, 2, 3, 250, 251, 252};
        TIFFWriteScanline(t, rgb, 0, 0);
        TIFFClose(t);
    }
    EXPECT_EQ(Samples(ImageFile::Read(dir / "big.tif")), (std::vector<uint16_t>{1, 2, 3, 250, 251, 252}));
    // Indices of 16 bits into a colour map of 65536 entries.
    {
        TIFF* t = TIFFOpen((dir / "palette16.tif").c_str(), "w");
        ASSERT_NE(t, nullptr);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 2u);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 1u);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 16);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
        std::vector<uint16_t> map[3];
        for (int c = 0; c < 3; ++c)
            for (uint32_t i = 0; i < 65536; ++i)
                map[c].push_back(static_cast<uint16_t>(c == 0 ? i : c == 1 ? 65535 - i : 0));
        TIFFSetField(t, TIFFTAG_COLORMAP, map[0].data(), map[1].data(), map[2].data());
        uint16_t indices[2] = {0, 65535};
        TIFFWriteScanline(t, indices, 0, 0);
        TIFFClose(t);
    }
    const HostImage palette = ImageFile::Read(dir / "palette16.tif");
    EXPECT_EQ(palette.Mode(), plugInModeRGB48);
    EXPECT_EQ(Samples(palette), (std::vector<uint16_t>{0, 32768, 0, 32768, 0, 0}));
    // Bilevel in tiles of 16 x 16, the last ones partly outside the image.
    {
        TIFF* t = TIFFOpen((dir / "tiled1.tif").c_str(), "w");
        ASSERT_NE(t, nullptr);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 20u);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 18u);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(t, TIFFTAG_TILEWIDTH, 16u);
        TIFFSetField(t, TIFFTAG_TILELENGTH, 16u);
        std::vector<unsigned char> tile(static_cast<size_t>(TIFFTileSize(t)), 0x80);  // first column of each byte
        for (uint32_t y = 0; y < 18; y += 16)
            for (uint32_t x = 0; x < 20; x += 16)
                TIFFWriteTile(t, tile.data(), x, y, 0, 0);
        TIFFClose(t);
    }
    const HostImage tiled = ImageFile::Read(dir / "tiled1.tif");
    ASSERT_EQ(tiled.Width(), 20);
    EXPECT_EQ(tiled.Sample(0, 0, 0), 255);
    EXPECT_EQ(tiled.Sample(0, 1, 0), 0);
    EXPECT_EQ(tiled.Sample(0, 16, 17), 255);
    EXPECT_EQ(tiled.Sample(0, 19, 17), 0);
    // Two bits of RGB: libtiff reads fewer than 8 only for grey and palette.
    {
        TIFF* t = TIFFOpen((dir / "rgb2.tif").c_str(), "w");
        ASSERT_NE(t, nullptr);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 2u);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 1u);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 2);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        unsigned char packed[2] = {0x1B, 0xE4};
        TIFFWriteScanline(t, packed, 0, 0);
        TIFFClose(t);
    }
    EXPECT_EQ(ReadError(dir / "rgb2.tif"),
              "unsupported TIFF sample size 2 bits in colour (8 or 16; grey and palette images also 1, 2 or 4)");
    // LogLuv: coded high-dynamic-range colour, turned to 8-bit by libtiff.
    {
        TIFF* t = TIFFOpen((dir / "logluv.tif").c_str(), "w");
        ASSERT_NE(t, nullptr);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 2u);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 1u);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 32);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_SGILOG);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_LOGLUV);
        TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
        TIFFSetField(t, TIFFTAG_SGILOGDATAFMT, SGILOGDATAFMT_FLOAT);
        float xyz[6] = {0.05f, 0.05f, 0.05f, 0.5f, 0.5f, 0.5f};
        TIFFWriteScanline(t, xyz, 0, 0);
        TIFFClose(t);
    }
    std::vector<std::string> notes;
    const HostImage logluv = ImageFile::Read(dir / "logluv.tif", {}, &notes);
    EXPECT_EQ(logluv.Mode(), plugInModeRGBColor);
    EXPECT_LT(logluv.Sample(1, 0, 0), logluv.Sample(1, 1, 0));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("LogLuv"), std::string::npos);
}

// libjpeg skips a few stray bytes before a marker and decodes everything.
TEST(OtherWriters, JpegWithStrayBytesBeforeAMarkerReads)
{
    Folder dir;
    HostImage photo(24, 16, plugInModeRGBColor, false);
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 24; ++x)
                photo.SetSample(p, x, y, static_cast<uint16_t>(x * 9 + y * 5 + p * 30));
    ImageFile::Write(photo, dir / "clean.jpg");
    std::string jpeg = Load(dir / "clean.jpg");
    // Three bytes before the quantisation tables' marker.
    const size_t dqt = jpeg.find("\xFF\xDB");
    ASSERT_NE(dqt, std::string::npos);
    jpeg.insert(dqt, "\x12\x34\x56");
    Save(dir / "stray.jpg", jpeg);
    EXPECT_TRUE(ImageFile::Read(dir / "stray.jpg") == ImageFile::Read(dir / "clean.jpg"));
}

// CMYK PAM samples are ink amounts, as other programs write them: white is
// no ink, 0 in the file and the host's 255 (or 32768).
TEST(OtherWriters, CmykPamHoldsInkAmounts)
{
    Folder dir;
    Save(dir / "ink.pam", std::string("P7\nWIDTH 2\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE CMYK\nENDHDR\n") +
                              std::string("\0\0\0\0\xFF\0\0\x40", 8));
    const HostImage ink = ImageFile::Read(dir / "ink.pam");
    EXPECT_EQ(Samples(ink), (std::vector<uint16_t>{255, 255, 255, 255, 0, 255, 255, 191}));
    ImageFile::Write(ink, dir / "back.pam");
    EXPECT_EQ(Load(dir / "back.pam"), Load(dir / "ink.pam"));
    // 16 bits: the file's 0..65535 of ink, the host's 32768 for none.
    const HostImage wide = Row(plugInModeCMYK64, true, {32768, 0, 16384, 1, 32768});
    ImageFile::Write(wide, dir / "wide.pam");
    const std::string bytes = Load(dir / "wide.pam");
    EXPECT_NE(bytes.find("MAXVAL 65535\n"), std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.size() - 10), std::string("\0\0\xFF\xFF\x80\0\xFF\xFD\xFF\xFF", 10));
    EXPECT_TRUE(ImageFile::Read(dir / "wide.pam") == wide);
}

// 16-bit PGM/PPM/PAM go out with maxval 65535, which other programs show
// at full brightness, and every host sample reads back as it was; files
// of maxval 32768 still read exactly.
TEST(OtherWriters, SixteenBitPnmUsesTheFullRange)
{
    Folder dir;
    std::vector<uint16_t> every;
    for (uint32_t v = 0; v <= 32768; ++v)
        every.push_back(static_cast<uint16_t>(v));
    const HostImage grey = Row(plugInModeGray16, false, every);
    ImageFile::Write(grey, dir / "g.pgm");
    const std::string bytes = Load(dir / "g.pgm");
    EXPECT_EQ(bytes.rfind("P5\n32769 1\n65535\n", 0), 0u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\xFF\xFF");
    EXPECT_TRUE(ImageFile::Read(dir / "g.pgm") == grey);
    Save(dir / "host.pgm", std::string("P5\n2 1\n32768\n\x80\0\x40\x01", 17));
    EXPECT_EQ(Samples(ImageFile::Read(dir / "host.pgm")), (std::vector<uint16_t>{32768, 16385}));
}

// The sampling factors of a JPEG file's components.
std::vector<int> JpegSampling(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    std::vector<int> out;
    for (int c = 0; c < cinfo.num_components; ++c) {
        out.push_back(cinfo.comp_info[c].h_samp_factor);
        out.push_back(cinfo.comp_info[c].v_samp_factor);
    }
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    return out;
}

// Colour detail: full from quality 90 on unless told, as asked otherwise;
// in a TIFF of JPEG compression too.
TEST(OtherWriters, JpegChromaFollowsQualityOrTheOption)
{
    using Chroma = WriteOptions::Chroma;
    Folder dir;
    HostImage photo(32, 16, plugInModeRGBColor, false);
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x)
                photo.SetSample(p, x, y, static_cast<uint16_t>((x * 13 + y * 7 + p * 80) % 256));
    const struct Case {
        int quality;
        Chroma chroma;
        std::vector<int> factors;
    } cases[] = {
        {95, Chroma::Auto, {1, 1, 1, 1, 1, 1}},     {90, Chroma::Auto, {1, 1, 1, 1, 1, 1}},
        {89, Chroma::Auto, {2, 2, 1, 1, 1, 1}},     {95, Chroma::Half, {2, 2, 1, 1, 1, 1}},
        {95, Chroma::HalfWide, {2, 1, 1, 1, 1, 1}}, {50, Chroma::Full, {1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        WriteOptions options;
        options.jpegQuality = c.quality;
        options.chroma = c.chroma;
        ImageFile::Write(photo, dir / "c.jpg", nullptr, options);
        EXPECT_EQ(JpegSampling(dir / "c.jpg"), c.factors) << c.quality << " " << static_cast<int>(c.chroma);
        options.tiffCompression = WriteOptions::TiffCompression::Jpeg;
        ImageFile::Write(photo, dir / "c.tif", nullptr, options);
        TIFF* t = TIFFOpen((dir / "c.tif").c_str(), "r");
        ASSERT_NE(t, nullptr);
        uint16_t wide = 0, high = 0;
        TIFFGetFieldDefaulted(t, TIFFTAG_YCBCRSUBSAMPLING, &wide, &high);
        TIFFClose(t);
        EXPECT_EQ(wide, c.factors[0]);
        EXPECT_EQ(high, c.factors[1]);
        EXPECT_EQ(ImageFile::Read(dir / "c.tif").Width(), 32);
    }
}

// LZW and Deflate store each sample as the difference from its left
// neighbour, and the pixels come back as they were.
TEST(OtherWriters, TiffLzwAndDeflateUseThePredictor)
{
    using C = WriteOptions::TiffCompression;
    Folder dir;
    for (const HostImage& img : {Row(plugInModeRGBColor, true, {1, 2, 3, 4, 250, 251, 252, 253}),
                                 Row(plugInModeGray16, false, {0, 32768, 12345})})
        for (const C compression : {C::Lzw, C::Deflate}) {
            WriteOptions options;
            options.tiffCompression = compression;
            ImageFile::Write(img, dir / "p.tif", nullptr, options);
            TIFF* t = TIFFOpen((dir / "p.tif").c_str(), "r");
            ASSERT_NE(t, nullptr);
            uint16_t predictor = 0;
            TIFFGetFieldDefaulted(t, TIFFTAG_PREDICTOR, &predictor);
            TIFFClose(t);
            EXPECT_EQ(predictor, PREDICTOR_HORIZONTAL);
            EXPECT_TRUE(ImageFile::Read(dir / "p.tif") == img);
        }
}

// Transparency and JPEG: an alpha opaque everywhere is left out with a
// note; a partly transparent image is laid over --flatten's colour, or
// refused without it.
TEST(OtherWriters, JpegOutputOfAnImageWithAlpha)
{
    Folder dir;
    const HostImage opaque = Row(plugInModeRGBColor, true, {10, 20, 30, 255, 200, 100, 0, 255});
    const HostImage half = Row(plugInModeRGBColor, true, {10, 20, 30, 255, 200, 100, 0, 128});
    const HostImage greyHalf = Row(plugInModeGrayScale, true, {0, 255, 100, 0});
    WriteOptions flatten;
    flatten.flatten = std::array<uint8_t, 3>{255, 255, 255};
    flatten.jpegQuality = 100;
    WriteOptions red = flatten;
    red.flatten = std::array<uint8_t, 3>{255, 0, 0};
    WriteOptions tiffJpeg = flatten;
    tiffJpeg.tiffCompression = WriteOptions::TiffCompression::Jpeg;
    tiffJpeg.flatten.reset();
    const struct Case {
        const char* name;
        const HostImage& image;
        WriteOptions options;
        const char* error;  // prefix; empty when written
        const char* note;   // prefix
        std::vector<uint16_t> expected;
    } cases[] = {
        {"opaque.jpg", opaque, {}, "", "the transparency, opaque everywhere, is left out", {10, 20, 30, 200, 100, 0}},
        {"opaque.tif",
         opaque,
         tiffJpeg,
         "",
         "the transparency, opaque everywhere, is left out",
         {10, 20, 30, 200, 100, 0}},
        {"half.jpg", half, {}, "JPEG cannot hold transparency, and the image is partly transparent", "", {}},
        {"half.tif", half, tiffJpeg, "TIFF JPEG compression cannot hold transparency", "", {}},
        // Over white: 200 * 128/255 + 255 * 127/255.
        {"flat.jpg",
         half,
         flatten,
         "",
         "the partly transparent image is laid over #FFFFFF",
         {10, 20, 30, 227, 177, 127}},
        {"grey.jpg", greyHalf, flatten, "", "the partly transparent image is laid over #FFFFFF", {0, 255}},
        // A grey output cannot show a colour under it.
        {"grey_red.jpg", greyHalf, red, "the image is grey and --flatten #FF0000 is a colour", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> notes;
        const std::string error = WriteError(c.image, dir / c.name, c.options, &notes);
        if (*c.error) {
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
            EXPECT_FALSE(fs::exists(dir / c.name));
            continue;
        }
        ASSERT_EQ(error, "");
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].rfind(c.note, 0), 0u) << notes[0];
        const HostImage back = ImageFile::Read(dir / c.name);
        EXPECT_FALSE(back.HasAlpha());
        const std::vector<uint16_t> got = Samples(back);
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.expected[i], 8) << i;
    }
    std::string why;
    EXPECT_FALSE(ImageFile::CanHold(CodecOf(ImageFile::Format::Jpeg), Row(plugInModeRGB48, false, {1, 2, 3}), &why));
    EXPECT_EQ(why, "JPEG holds 8-bit samples only (--mode rgb8 writes the image in 8 bits)");
    // A TIFF of JPEG compression is judged before the run as well.
    EXPECT_FALSE(
        ImageFile::CanHold(CodecOf(ImageFile::Format::Tiff), Row(plugInModeGray16, false, {1}), &why, tiffJpeg));
    EXPECT_EQ(why, "TIFF JPEG compression takes 8-bit samples only (--mode grey8 writes the image in 8 bits)");
    EXPECT_FALSE(ImageFile::CanHold(CodecOf(ImageFile::Format::Tiff), Row(plugInModeCMYKColor, false, {1, 2, 3, 4}),
                                    &why, tiffJpeg));
    EXPECT_TRUE(
        ImageFile::CanHold(CodecOf(ImageFile::Format::Tiff), Row(plugInModeCMYKColor, false, {1, 2, 3, 4}), &why));
}

// A .pgm holds grey and a .ppm colour: the other is refused, pointing to
// --mode; .pnm takes either.
TEST(OtherWriters, PgmAndPpmNamesFitTheImage)
{
    Folder dir;
    const HostImage grey = Row(plugInModeGrayScale, false, {1, 2});
    const HostImage rgb = Row(plugInModeRGBColor, false, {1, 2, 3});
    const struct Case {
        const char* name;
        const HostImage& image;
        const char* error;
    } cases[] = {
        {"g.pgm", grey, ""},
        {"c.ppm", rgb, ""},
        {"g.pnm", grey, ""},
        {"c.pnm", rgb, ""},
        {"c.pgm", rgb, "a .pgm file holds a grey image, this one has colour (--mode grey8"},
        {"g.PPM", grey, "a .ppm file holds a colour image, this one is grey (--mode rgb8"},
    };
    for (const Case& c : cases) {
        const std::string error = WriteError(c.image, dir / c.name);
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.name << ": " << error;
        std::string why;
        EXPECT_EQ(ImageFile::NameFits(c.name, c.image, &why), !*c.error) << c.name;
    }
}

}  // namespace imagefileinterchange_test
}  // namespace fxhost
