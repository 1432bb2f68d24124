// File encodings that other programs must understand, and refusal of
// damaged or unsupported files.
#include "ImageFile.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

extern "C" {
#include <jpeglib.h>
}

#include "fxplugin.h"

namespace fxhost {
namespace {

namespace fs = std::filesystem;

// Gives each test its own temporary directory, removed with all its contents afterwards, so tests
// can reuse names such as x.tif.
class ImageFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and templ
        // holds the real name only after the call.
        std::string templ = (fs::temp_directory_path() / "fxhostimg.XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir_ = templ;
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    void WriteBytes(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    std::string ReadError(const std::string& name) const
    {
        // Only an ImageError becomes text; another exception type escapes and fails the test. An
        // empty result means the file was read without complaint.
        try {
            ImageFile::Read(Path(name));
        } catch (const ImageError& e) {
            return e.what();
        }
        return "";
    }
    fs::path dir_;
};

// Makes a 3x2 image of one flat colour. The pixel needs at least one value for each plane, with
// alpha after the colours; further values are ignored, so {1, 0, 0} for grey with alpha uses two.
HostImage Filled(int16_t mode, std::vector<uint16_t> pixel, bool alpha = false)
{
    HostImage img(3, 2, mode, alpha);
    for (int p = 0; p < img.Planes(); ++p)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                img.At(p, x, y) = pixel[p];
    return img;
}

// First pixel of a contiguous TIFF as the file stores it.
std::vector<uint32_t> RawTiffPixel(const std::string& path, uint16_t* photometric)
{
    TIFF* t = TIFFOpen(path.c_str(), "r");
    std::vector<uint32_t> out;
    // A file that cannot be opened gives an empty pixel, which fails the caller's comparison.
    if (!t)
        return out;
    uint16_t spp = 0, bps = 0;
    TIFFGetField(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetField(t, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, photometric);
    std::vector<unsigned char> line(TIFFScanlineSize(t));
    TIFFReadScanline(t, line.data(), 0, 0);
    for (int c = 0; c < spp; ++c) {
        if (bps == 8) {
            out.push_back(line[c]);
        } else {
            // libtiff has already put 16-bit samples in the machine's byte order, so the two bytes
            // are copied as they are; memcpy avoids a misaligned read.
            uint16_t v;
            std::memcpy(&v, &line[c * 2], 2);
            out.push_back(v);
        }
    }
    TIFFClose(t);
    return out;
}

// In host samples 255, or 32768 at 16 bits, means no ink, while the file stores the amount of ink:
// 200 becomes 55. Lab a and b are centred on 128 in the host but signed in the file, so 128
// becomes 0 and 0 becomes 0x80, which is -128. Sixteen-bit values also stretch from 0..32768 to
// 0..65535, so grey 1 is stored as 2.
TEST_F(ImageFileTest, TiffStoresInkAndSignedLab)
{
    struct Case {
        HostImage image;
        uint16_t photometric;
        std::vector<uint32_t> raw;
    } cases[] = {
        {Filled(plugInModeCMYKColor, {255, 0, 200, 255}), PHOTOMETRIC_SEPARATED, {0, 255, 55, 0}},
        {Filled(plugInModeCMYK64, {32768, 0, 16384, 32768}), PHOTOMETRIC_SEPARATED, {0, 65535, 32767, 0}},
        {Filled(plugInModeLabColor, {255, 128, 0}), PHOTOMETRIC_CIELAB, {255, 0, 0x80}},
        {Filled(plugInModeLab48, {32768, 16384, 32768}), PHOTOMETRIC_CIELAB, {65535, 0, 0x7FFF}},
        {Filled(plugInModeGray16, {1, 0, 0}, true), PHOTOMETRIC_MINISBLACK, {2, 0}},
    };
    for (auto& c : cases) {
        ImageFile::Write(c.image, Path("x.tif"));
        uint16_t photometric = 0;
        // The stored values are checked apart from the round trip below, because a mistake made
        // alike in writer and reader would cancel out there.
        EXPECT_EQ(RawTiffPixel(Path("x.tif"), &photometric), c.raw) << c.image.Mode();
        EXPECT_EQ(photometric, c.photometric);
        HostImage back = ImageFile::Read(Path("x.tif"));
        // The round trip must be exact at 16 bits too: 1 is stored as 2 and has to come back as 1.
        EXPECT_TRUE(back == c.image) << c.image.Mode();
    }
}

TEST_F(ImageFileTest, TiffVariantsFromOtherWriters)
{
    // Separate planes and min-is-white, as other programs write them.
    TIFF* t = TIFFOpen(Path("sep.tif").c_str(), "w");
    ASSERT_NE(t, nullptr);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 2u);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 1u);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_SEPARATE);
    unsigned char planes[3][2] = {{1, 2}, {3, 4}, {5, 6}};
    // With separate planes the last argument picks the sample, so each call writes one whole
    // colour plane: red 1 2, then green 3 4, then blue 5 6.
    for (uint16_t s = 0; s < 3; ++s)
        TIFFWriteScanline(t, planes[s], 0, s);
    // Closing writes out the directory, so it has to come before the file is read.
    TIFFClose(t);
    HostImage sep = ImageFile::Read(Path("sep.tif"));
    ASSERT_EQ(sep.Mode(), plugInModeRGBColor);
    EXPECT_EQ(sep.At(0, 1, 0), 2);
    EXPECT_EQ(sep.At(2, 0, 0), 5);

    t = TIFFOpen(Path("white.tif").c_str(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 1u);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 1u);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    unsigned char v = 10;
    TIFFWriteScanline(t, &v, 0, 0);
    TIFFClose(t);
    // Zero is white in this file, so the reader must invert: 255 - 10 = 245.
    EXPECT_EQ(ImageFile::Read(Path("white.tif")).At(0, 0, 0), 245);

    t = TIFFOpen(Path("tiled.tif").c_str(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 16u);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 16u);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_TILEWIDTH, 16u);
    TIFFSetField(t, TIFFTAG_TILELENGTH, 16u);
    // One 16x16 tile covers the whole image and each sample equals y * 16 + x, so a misplaced
    // sample shows. At (3, 2) that is 35.
    std::vector<unsigned char> tile(256);
    for (int i = 0; i < 256; ++i)
        tile[i] = static_cast<unsigned char>(i);
    TIFFWriteTile(t, tile.data(), 0, 0, 0, 0);
    TIFFClose(t);
    HostImage tiled = ImageFile::Read(Path("tiled.tif"));
    EXPECT_EQ(tiled.Width(), 16);
    EXPECT_EQ(tiled.At(0, 3, 2), 2 * 16 + 3);
    EXPECT_EQ(tiled.At(0, 15, 15), 255);
}

TEST_F(ImageFileTest, SixteenBitPngHoldsTheFileRange)
{
    // Uses the top of the host's 16-bit range and, in one pixel, its smallest step, so a scaling
    // that loses either end fails the comparison.
    HostImage img = Filled(plugInModeGray16, {32768});
    img.At(0, 1, 0) = 1;
    ImageFile::Write(img, Path("x.png"));
    std::ifstream in(Path("x.png"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Offset 24 follows the 8-byte signature, the chunk length and type, and the width and height,
    // 4 bytes each. The explicit length of 2 keeps the zero byte in the expected string.
    EXPECT_EQ(bytes.substr(24, 2), std::string("\x10\x00", 2));  // bit depth 16, grey
    HostImage back = ImageFile::Read(Path("x.png"));
    EXPECT_TRUE(back == img);
}

TEST_F(ImageFileTest, JpegCmykCarriesTheAdobeMarker)
{
    HostImage img = Filled(plugInModeCMYKColor, {250, 10, 128, 255});
    ImageFile::Write(img, Path("x.jpg"));
    FILE* f = std::fopen(Path("x.jpg").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    // The error manager has to be in place before the decompressor is created, since creation can
    // already report errors.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    EXPECT_TRUE(cinfo.saw_Adobe_marker);
    EXPECT_EQ(cinfo.num_components, 4);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    HostImage back = ImageFile::Read(Path("x.jpg"));
    ASSERT_EQ(back.Mode(), plugInModeCMYKColor);
    // JPEG is lossy, so 250 may come back as 247 to 253. Inverted ink would give about 5 and fail.
    for (int p = 0; p < 4; ++p)
        EXPECT_NEAR(back.At(p, 1, 1), img.At(p, 1, 1), 3) << p;
}

TEST_F(ImageFileTest, ResolutionTravels)
{
    for (const char* name : {"r.tif", "r.png", "r.jpg", "r.pam"}) {
        HostImage img = Filled(plugInModeRGBColor, {1, 2, 3});
        img.SetDpi(300);
        ImageFile::Write(img, Path(name));
        // PAM has no field for resolution, so it reads back as 0. PNG keeps whole pixels per
        // metre: 300 dpi becomes 11811, which reads as about 299.9994, hence the tolerance.
        double expected = std::string(name) == "r.pam" ? 0 : 300;
        EXPECT_NEAR(ImageFile::Read(Path(name)).Dpi(), expected, 0.01) << name;
    }
}

// Strings holding zero bytes are given an explicit length, or they would end at the first zero. In
// above.pgm the sample bytes 0x80 0x01 make 32769, one more than its maxval. The huge.pgm case
// must be refused from its header, as it has no samples at all.
TEST_F(ImageFileTest, DamagedAndUnsupportedFilesAreRefused)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty.pam", "", "empty file"},
        {"text.pgm", "hello", "not a supported image file (TIFF, PNG, JPEG, binary PGM/PPM/PAM)"},
        {"ascii.pgm", "P2\n1 1\n255\n0\n", "not a supported image file (TIFF, PNG, JPEG, binary PGM/PPM/PAM)"},
        {"short.pgm", std::string("P5\n2 2\n255\n\1\2\3", 14),
         "truncated file: the header claims 2x2 pixels, 4 bytes of samples, the file holds 3"},
        {"maxval.pgm", std::string("P5\n1 1\n65536\n\0\0", 15), "unsupported maxval 65536 (1 to 65535)"},
        {"maxval0.pgm", std::string("P5\n1 1\n0\n\0", 10), "unsupported maxval 0 (1 to 65535)"},
        {"above.pgm", std::string("P5\n1 1\n32768\n\x80\x01", 15), "sample above maxval"},
        {"zero.pgm", "P5\n0 5\n255\n", "bad image size 0x5"},
        {"huge.pgm", "P5\n99999999 99999999\n255\n", "claims 99999999x99999999 pixels, a side longer than 1048576"},
        {"nonumber.ppm", "P6\n# c\nx 1\n255\n", "damaged header: number expected"},
        {"depth.pam", "P7\nWIDTH 1\nHEIGHT 1\nDEPTH 3\nMAXVAL 255\nTUPLTYPE CMYK\nENDHDR\nabc",
         "unsupported TUPLTYPE \"CMYK\" with DEPTH 3"},
        {"noend.pam", "P7\nWIDTH 1\nHEIGHT 1\n", "damaged header: ENDHDR missing"},
        {"unknown.pam", "P7\nWIDTH 1\nCOLOUR 3\nENDHDR\n", "unknown header line \"COLOUR 3\""},
        {"badtiff.tif", std::string("II*\0\x08\0\0\0\0\0", 10), ""},
        {"badpng.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16), ""},
        {"badjpeg.jpg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10), ""},
    };
    for (const Case& c : cases) {
        WriteBytes(c.name, c.bytes);
        std::string reason = ReadError(c.name);
        EXPECT_FALSE(reason.empty()) << c.name;
        // The wording is compared only where the case gives one; for the others, any message will
        // do.
        if (*c.reason) {
            EXPECT_EQ(reason, c.reason) << c.name;
        }
    }
    // This file was never created, so the reason is the system's own text for a missing file.
    EXPECT_EQ(ReadError("missing.png"), "No such file or directory");
}

TEST_F(ImageFileTest, FailedWritesLeaveNoFile)
{
    // The same CMYK image is refused for different reasons: PNG cannot hold CMYK, .bmp is not a
    // format that can be written, and the last path names a directory that does not exist.
    HostImage cmyk = Filled(plugInModeCMYKColor, {1, 2, 3, 4});
    EXPECT_THROW(ImageFile::Write(cmyk, Path("x.png")), ImageError);
    EXPECT_THROW(ImageFile::Write(Filled(plugInModeRGB48, {1, 2, 3}), Path("x.jpg")), ImageError);
    EXPECT_THROW(ImageFile::Write(Filled(plugInModeRGBColor, {1, 2, 3, 4}, true), Path("x.ppm")), ImageError);
    EXPECT_THROW(ImageFile::Write(cmyk, Path("x.bmp")), ImageError);
    EXPECT_THROW(ImageFile::Write(cmyk, Path("missing/x.tif")), ImageError);
    // Checking the whole directory also catches a leftover temporary file, whatever its name,
    // since Write creates it beside the target.
    EXPECT_TRUE(fs::is_empty(dir_));
}

}  // namespace
}  // namespace fxhost
