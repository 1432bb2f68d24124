// File encodings that other programs must understand, and refusal of
// damaged or unsupported files.
#include "ImageFile.h"
#include "SampleRows.h"

#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/resource.h>
#include <tiffio.h>

#include <exiv2/exiv2.hpp>
#include <functional>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

#include "Metadata.h"
#include "fxcommon/testing/ThreadsSetting.h"
#include "testing/HandTiff.h"
#include "testing/TestFolder.h"
#include "fxplugin.h"

namespace fxhost {
namespace {

namespace fs = std::filesystem;

// Each test writes small files into a temporary folder of its own, by name through Path() or
// WriteBytes(), and reads them back either through ImageFile or directly with libtiff, libpng or
// libjpeg. Reading directly shows what the file itself holds, since a mistake made alike in reader
// and writer would cancel out in a plain round trip. Expected pictures come from small helpers
// that compute every sample from its position, so misplaced samples show up. SetUp() must have
// filled dir_ before a path is built, and TearDown() removes the folder with all that a test left
// in it.
class ImageFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The six X are the part that mkdtemp replaces in place with a unique ending, which is why
        // the template lives in a string that can be changed and is passed through data().
        std::string templ = (fs::temp_directory_path() / "fxhostimg.XXXXXX").string();
        // A fatal failure in SetUp() makes the framework skip the test body, so no test writes
        // files relative to an empty dir_.
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir_ = templ;
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    void WriteBytes(const std::string& name, const std::string& bytes) const
    {
        // The temporary stream is flushed and closed at the end of the statement, so the file is
        // complete when the caller reads it. Binary mode and the string's own length let null
        // bytes and line ends through unchanged.
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    // Gives the message of the ImageError that a read throws, or an empty string when the read
    // succeeds; the image is dropped. An exception of another type is not caught here and fails
    // the test that called.
    std::string ReadError(const std::string& name) const
    {
        try {
            ImageFile::Read(Path(name));
        } catch (const ImageError& e) {
            return e.what();
        }
        return "";
    }
    fs::path dir_;
};

// Makes a 3x2 image in which every pixel is the same. The list is indexed by plane, alpha last,
// and needs at least Planes() entries; further ones are ignored, so a grey image with alpha given
// {1, 0, 0} takes grey 1 and alpha 0.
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
    // Goes through libtiff alone, so the values come back without the host's scaling, ink
    // inversion or Lab offset. When the file can't be opened the result is empty and *photometric
    // keeps the value the caller gave it.
    TIFF* t = TIFFOpen(path.c_str(), "r");
    std::vector<uint32_t> out;
    if (!t)
        return out;
    uint16_t spp = 0, bps = 0;
    TIFFGetField(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetField(t, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, photometric);
    // The scanline size is in bytes of a decoded row, so the buffer also fits 16-bit samples. One
    // row is enough, because the first pixel lies at its start.
    std::vector<unsigned char> line(TIFFScanlineSize(t));
    TIFFReadScanline(t, line.data(), 0, 0);
    for (int c = 0; c < spp; ++c) {
        if (bps == 8) {
            out.push_back(line[c]);
        } else {
            // Any depth other than 8 is taken as 16 bits. libtiff has already put the words into
            // the machine's byte order, and memcpy reads one without asking for an aligned
            // address.
            uint16_t v;
            std::memcpy(&v, &line[c * 2], 2);
            out.push_back(v);
        }
    }
    TIFFClose(t);
    return out;
}

// A half-float value as a TIFF stores it (normal numbers only).
uint16_t Half(double v)
{
    // Zero has no leading one bit, so the formula below does not fit it: frexp would give a
    // mantissa of 0 and the fraction would come out as -1024.
    if (v == 0)
        return 0;
    int e = 0;
    // frexp gives a mantissa from 0.5 up to but not including 1. Doubled, it has the leading one
    // that a half float leaves out, and the exponent drops by one to match.
    const double m = std::frexp(std::fabs(v), &e);
    // Five exponent bits with a bias of 15 sit above ten fraction bits. For 0.5 the mantissa is
    // 0.5 and e is 0, so the exponent field is 14, the fraction 0 and the result 0x3800; -1 has
    // the field 15 and, with the sign bit, gives 0xBC00.
    const auto bits = static_cast<uint16_t>(((e - 1 + 15) << 10) | std::lround((m * 2 - 1) * 1024));
    return v < 0 ? static_cast<uint16_t>(bits | 0x8000) : bits;
}

// The colour map entry i of the palette fixtures, 16 bits per channel.
uint16_t MapEntry(int channel, int i) { return static_cast<uint16_t>((i * 4099 + channel * 20000) % 65536); }

// Written through libtiff as other programs do: `samples` row by row,
// pixel-interleaved, packed to `bps` (integers) or stored as floats.
struct TiffKind {
    const char* name;
    // The samples list must hold w * h * spp values, while the expected list holds w * h times the
    // planes of the host mode. The two differ for a palette file, where one index becomes three
    // colour samples.
    uint32_t w, h;
    uint16_t spp, bps, photometric, sampleFormat, compression;
    std::vector<double> samples;
    int16_t mode;
    std::vector<uint16_t> expected;  // host samples, pixel-interleaved
    // The largest difference allowed for a single sample: 0 where the conversion is exact, more
    // where JPEG coding or the YCbCr arithmetic rounds.
    int tolerance;
    // The note expected from the reader, without the leading bit depth, which the test puts in
    // front. An empty string means that no such note may appear.
    const char* note;
};

// `orientation` 0 writes no orientation tag.
bool WriteKind(const TiffKind& k, const std::string& path, int pages, uint16_t orientation = 0)
{
    // Both failures, an open that is refused and a row that can't be written, come back as false,
    // so the caller can name the file in its own message.
    TIFF* t = TIFFOpen(path.c_str(), "w");
    if (!t)
        return false;
    // Every page sets all its tags again, because TIFFWriteDirectory leaves a fresh directory that
    // has none of those set for the page before.
    for (int page = 0; page < pages; ++page) {
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, k.w);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, k.h);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, k.spp);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, k.bps);
        TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, k.sampleFormat);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, k.photometric);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_COMPRESSION, k.compression);
        // The whole page goes into a single strip, so the rows only need to be written in order
        // from 0 to h - 1.
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, k.h);
        if (orientation)
            TIFFSetField(t, TIFFTAG_ORIENTATION, orientation);
        // The colour mode belongs to the JPEG codec and exists once the compression tag is set, so
        // it comes after it. With it libtiff takes RGB rows and converts them itself, which is why
        // the JPEG case lists RGB samples under a YCbCr photometric. Uncompressed YCbCr has no
        // such help: 1x1 subsampling replaces the default of 2x2, so that each pixel is three
        // plain samples in the row.
        if (k.photometric == PHOTOMETRIC_YCBCR && k.compression == COMPRESSION_JPEG)
            TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        else if (k.photometric == PHOTOMETRIC_YCBCR)
            TIFFSetField(t, TIFFTAG_YCBCRSUBSAMPLING, 1, 1);
        std::vector<uint16_t> map[3];
        // libtiff takes 1 << bps entries from each of the three arrays, so a 4-bit palette needs
        // 16 per channel and an 8-bit one 256.
        if (k.photometric == PHOTOMETRIC_PALETTE) {
            for (int c = 0; c < 3; ++c)
                for (int i = 0; i < (1 << k.bps); ++i)
                    map[c].push_back(MapEntry(c, i));
            TIFFSetField(t, TIFFTAG_COLORMAP, map[0].data(), map[1].data(), map[2].data());
        }
        const size_t perRow = size_t(k.w) * k.spp;
        for (uint32_t y = 0; y < k.h; ++y) {
            // The row starts out as zeros, which the narrow depths need: their samples are put in
            // with OR, and a bit left from an earlier row would stay set.
            std::vector<unsigned char> line(static_cast<size_t>(TIFFScanlineSize(t)) + 8);
            for (size_t i = 0; i < perRow; ++i) {
                // Later pages differ, so reading one of them would show.
                const double v = k.samples[y * perRow + i] + page;
                if (k.sampleFormat == SAMPLEFORMAT_IEEEFP && k.bps == 16) {
                    const uint16_t h = Half(v);
                    std::memcpy(&line[i * 2], &h, 2);
                } else if (k.sampleFormat == SAMPLEFORMAT_IEEEFP && k.bps == 32) {
                    const float f = static_cast<float>(v);
                    std::memcpy(&line[i * 4], &f, 4);
                } else if (k.sampleFormat == SAMPLEFORMAT_IEEEFP) {
                    std::memcpy(&line[i * 8], &v, 8);
                } else if (k.bps == 8) {
                    // A later page can reach 256, which a direct conversion from double to a byte
                    // does not define. Through unsigned it wraps to 0.
                    line[i] = static_cast<unsigned char>(static_cast<unsigned>(v));
                } else if (k.bps == 16) {
                    const auto word = static_cast<uint16_t>(v);
                    std::memcpy(&line[i * 2], &word, 2);
                } else {
                    // Samples of 1, 2 or 4 bits fill each byte from its high end and never
                    // straddle two bytes. In a 2-bit row {0, 1, 2, 3} the third sample starts at
                    // bit 4 and is shifted by 8 - 2 - 4 = 2, and the whole byte becomes 0x1B.
                    const size_t bit = i * k.bps;
                    line[bit / 8] |= static_cast<unsigned char>(unsigned(v) << (8 - k.bps - bit % 8));
                }
            }
            // The comma closes the file before the result is returned, so a failed row leaves no
            // open handle behind.
            if (TIFFWriteScanline(t, line.data(), y, 0) < 0)
                return TIFFClose(t), false;
        }
        // With several pages this call ends the current one and starts the next. A single page is
        // left to TIFFClose, which writes its directory.
        if (pages > 1)
            TIFFWriteDirectory(t);
    }
    TIFFClose(t);
    return true;
}

// The samples of a picture in one colour, which JPEG coding hardly alters. Flat(256, {200, 100,
// 50}) gives the 768 values of a 16x16 RGB picture.
std::vector<double> Flat(size_t pixels, std::vector<double> pixel)
{
    std::vector<double> out;
    for (size_t i = 0; i < pixels; ++i)
        out.insert(out.end(), pixel.begin(), pixel.end());
    return out;
}

// The counterpart of Flat() for the expected host samples, which are integers where the samples
// written to a file are doubles.
std::vector<uint16_t> FlatHost(size_t pixels, std::vector<uint16_t> pixel)
{
    std::vector<uint16_t> out;
    for (size_t i = 0; i < pixels; ++i)
        out.insert(out.end(), pixel.begin(), pixel.end());
    return out;
}

// Palette colours as libtiff's conversion gives them, 8 bits.
std::vector<uint16_t> Mapped(std::vector<int> indices)
{
    // Three samples follow for each index, and the high byte of a 16-bit map entry is the 8-bit
    // colour. Index 7 has the entries 28693, 48693 and 3157, which give 112, 190 and 12.
    std::vector<uint16_t> out;
    for (int i : indices)
        for (int c = 0; c < 3; ++c)
            out.push_back(static_cast<uint16_t>(MapEntry(c, i) >> 8));
    return out;
}

// Every kind of TIFF that libtiff decodes comes in with its pixels, or is
// scaled with a note saying so.
TEST_F(ImageFileTest, TiffKindsOtherProgramsWrite)
{
    constexpr uint16_t kFloat = SAMPLEFORMAT_IEEEFP, kUint = SAMPLEFORMAT_UINT;
    // The wording is compared in full, so a change to the reader's note must be made here too. The
    // test puts the source depth in front, as in "32-bit floating-point samples ...".
    constexpr const char* kScaled =
        "floating-point samples scaled to 16-bit integers (0 to 1; values beyond are clipped)";
    // The host's 16-bit range ends at 32768, so a float of 0.5 becomes 16384; 2 and 7 are clipped
    // to 32768, and -1 and NaN become 0. Narrow grey is stretched to 255: a 2-bit sample n gives n
    // * 85, a 4-bit one n * 17. In the fax file 1 means black and gives 0. The red of the YCbCr
    // file, luma 76 with differences 85 and 255, works out to about 254, 0, 0.
    const TiffKind kinds[] = {
        {"half.tif",
         2,
         1,
         3,
         16,
         PHOTOMETRIC_RGB,
         kFloat,
         COMPRESSION_NONE,
         {0.5, 1, 2, -1, 0.25, 0},
         plugInModeRGB48,
         {16384, 32768, 32768, 0, 8192, 0},
         0,
         kScaled},
        {"float.tif",
         3,
         1,
         1,
         32,
         PHOTOMETRIC_MINISBLACK,
         kFloat,
         COMPRESSION_ADOBE_DEFLATE,
         {0.25, NAN, 1},
         plugInModeGray16,
         {8192, 0, 32768},
         0,
         kScaled},
        {"double.tif",
         2,
         1,
         1,
         64,
         PHOTOMETRIC_MINISBLACK,
         kFloat,
         COMPRESSION_NONE,
         {0.5, 7},
         plugInModeGray16,
         {16384, 32768},
         0,
         kScaled},
        {"grey1.tif",
         4,
         2,
         1,
         1,
         PHOTOMETRIC_MINISBLACK,
         kUint,
         COMPRESSION_NONE,
         {1, 0, 1, 1, 0, 0, 0, 1},
         plugInModeGrayScale,
         {255, 0, 255, 255, 0, 0, 0, 255},
         0,
         ""},
        {"fax.tif",
         4,
         1,
         1,
         1,
         PHOTOMETRIC_MINISWHITE,
         kUint,
         COMPRESSION_CCITTFAX4,
         {1, 0, 0, 1},
         plugInModeGrayScale,
         {0, 255, 255, 0},
         0,
         ""},
        {"grey2.tif",
         4,
         1,
         1,
         2,
         PHOTOMETRIC_MINISBLACK,
         kUint,
         COMPRESSION_NONE,
         {0, 1, 2, 3},
         plugInModeGrayScale,
         {0, 85, 170, 255},
         0,
         ""},
        {"grey4.tif",
         4,
         1,
         1,
         4,
         PHOTOMETRIC_MINISBLACK,
         kUint,
         COMPRESSION_LZW,
         {0, 5, 10, 15},
         plugInModeGrayScale,
         {0, 85, 170, 255},
         0,
         ""},
        {"palette8.tif",
         3,
         1,
         1,
         8,
         PHOTOMETRIC_PALETTE,
         kUint,
         COMPRESSION_NONE,
         {0, 7, 255},
         plugInModeRGBColor,
         Mapped({0, 7, 255}),
         0,
         ""},
        {"palette4.tif",
         4,
         1,
         1,
         4,
         PHOTOMETRIC_PALETTE,
         kUint,
         COMPRESSION_PACKBITS,
         {0, 15, 3, 9},
         plugInModeRGBColor,
         Mapped({0, 15, 3, 9}),
         0,
         ""},
        {"palette1.tif",
         2,
         1,
         1,
         1,
         PHOTOMETRIC_PALETTE,
         kUint,
         COMPRESSION_NONE,
         {1, 0},
         plugInModeRGBColor,
         Mapped({1, 0}),
         0,
         ""},
        // Mid-grey and a strong red, stored as luma and colour difference.
        {"ycbcr.tif",
         2,
         1,
         3,
         8,
         PHOTOMETRIC_YCBCR,
         kUint,
         COMPRESSION_NONE,
         {128, 128, 128, 76, 85, 255},
         plugInModeRGBColor,
         {128, 128, 128, 254, 0, 0},
         2,
         ""},
        {"jpeg-ycbcr.tif", 16, 16, 3, 8, PHOTOMETRIC_YCBCR, kUint, COMPRESSION_JPEG, Flat(256, {200, 100, 50}),
         plugInModeRGBColor, FlatHost(256, {200, 100, 50}), 3, ""},
        {"jpeg-grey.tif", 16, 8, 1, 8, PHOTOMETRIC_MINISBLACK, kUint, COMPRESSION_JPEG, Flat(128, {77}),
         plugInModeGrayScale, FlatHost(128, {77}), 1, ""},
    };
    // Each kind is written with one page and with three. The page count goes in front of the name,
    // as in "3fax.tif", so the two files stay apart.
    for (const TiffKind& k : kinds)
        for (int pages : {1, 3}) {
            const std::string name = std::to_string(pages) + k.name;
            // A file that can't be made ends the test, since nothing after it would mean anything.
            // A file that ImageFile refuses is recorded as a failure, and the loop goes on to the
            // other kinds.
            ASSERT_TRUE(WriteKind(k, Path(name), pages)) << name;
            std::vector<std::string> notes;
            HostImage img;
            try {
                img = ImageFile::Read(Path(name), {}, &notes);
            } catch (const ImageError& e) {
                ADD_FAILURE() << name << ": " << e.what();
                continue;
            }
            // Mode, size and alpha are checked with ASSERT because the loops below use the image's
            // own dimensions to index the expected list; a wrong size would run past its end.
            ASSERT_EQ(img.Mode(), k.mode) << name;
            ASSERT_EQ(img.Width(), int(k.w)) << name;
            ASSERT_EQ(img.Height(), int(k.h)) << name;
            ASSERT_FALSE(img.HasAlpha()) << name;
            const int planes = img.Planes();
            for (int y = 0; y < img.Height(); ++y)
                for (int x = 0; x < img.Width(); ++x)
                    for (int p = 0; p < planes; ++p)
                        EXPECT_NEAR(img.At(p, x, y), k.expected[(size_t(y) * k.w + x) * planes + p], k.tolerance)
                            << name << " (" << x << "," << y << ") plane " << p;
            // The notes must match in number and order: first the scaling, then the count of
            // images. For a single page of a kind without a note the list must be empty, so a
            // needless note fails as well.
            std::vector<std::string> expected;
            if (*k.note)
                expected.push_back(std::to_string(k.bps) + "-bit " + k.note);
            if (pages > 1)
                expected.push_back("the file holds 3 images; the first is read, the others are left");
            EXPECT_EQ(notes, expected) << name;
        }
}

// The stored picture as the orientation tag describes it: the stored first
// row lies along the side the tag names first, the first column along the
// second.
HostImage Seen(const HostImage& stored, int orientation)
{
    enum Side { Top, Right, Bottom, Left };
    // Indexed directly by the tag's value, 1 to 8; entry 0 repeats entry 1 to keep the index
    // plain. Each pair names the side where the stored first row lies and the side where the
    // stored first column lies.
    static const Side kSides[9][2] = {{Top, Left}, {Top, Left},  {Top, Right},    {Bottom, Right}, {Bottom, Left},
                                      {Left, Top}, {Right, Top}, {Right, Bottom}, {Left, Bottom}};
    const Side row = kSides[orientation][0], column = kSides[orientation][1];
    const int w = stored.Width(), h = stored.Height();
    // A first row that lies along the left or right side means a quarter turn, so width and height
    // change places in the result.
    const bool across = row == Left || row == Right;
    HostImage out(across ? h : w, across ? w : h, stored.Mode(), false);
    for (int p = 0; p < stored.Planes(); ++p)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // u and v are the column and row in the picture as seen. With tag 6, {Right, Top},
                // a stored picture 3 wide and 2 high becomes 2 wide and 3 high: stored (0, 0) goes
                // to u = 2 - 1 - 0 = 1 and v = 0, the top right corner, and stored (2, 0) goes to
                // (1, 2), the bottom right.
                const int u = across ? (row == Left ? y : h - 1 - y) : (column == Left ? x : w - 1 - x);
                const int v = across ? (column == Top ? x : w - 1 - x) : (row == Top ? y : h - 1 - y);
                out.SetSample(p, u, v, stored.Sample(p, x, y));
            }
    return out;
}

// Empty when the two pictures match within `tolerance`, else the first
// sample that differs.
std::string Mismatch(const HostImage& got, const HostImage& want, int tolerance)
{
    // Size and mode come first because the loops below run over the wanted picture's bounds and
    // would read outside a smaller one.
    if (got.Width() != want.Width() || got.Height() != want.Height() || got.Mode() != want.Mode())
        return "size " + std::to_string(got.Width()) + "x" + std::to_string(got.Height()) + " mode " +
               std::to_string(got.Mode()) + ", wanted " + std::to_string(want.Width()) + "x" +
               std::to_string(want.Height()) + " mode " + std::to_string(want.Mode());
    for (int p = 0; p < want.Planes(); ++p)
        for (int y = 0; y < want.Height(); ++y)
            for (int x = 0; x < want.Width(); ++x)
                if (std::abs(got.Sample(p, x, y) - want.Sample(p, x, y)) > tolerance)
                    return "(" + std::to_string(x) + "," + std::to_string(y) + ") plane " + std::to_string(p) + ": " +
                           std::to_string(got.Sample(p, x, y)) + ", wanted " + std::to_string(want.Sample(p, x, y));
    return "";
}

// An old-style JPEG TIFF, which libtiff reads but no longer writes: a whole
// JPEG file of 1x1 sampling as the one strip, and pointed to as the
// interchange stream.
std::string OldStyleJpegTiff(const std::string& jpeg, uint32_t w, uint32_t h, uint16_t orientation)
{
    // The same length is used twice, for the strip and for the interchange stream, because both
    // entries point at the same bytes.
    const auto length = static_cast<uint32_t>(jpeg.size());
    // Each entry is a tag, its type, its count and its value. The offsets in 273 and 513 are both
    // 8, the length of the TIFF header, after which the JPEG data begins. Entry 530 has two 16-bit
    // numbers packed into its one value, 1 in the low half and 1 in the high half, for 1x1
    // sampling.
    return testfiles::HandTiff(jpeg, {{256, 4, 1, w},
                                      {257, 4, 1, h},
                                      {258, 3, 1, 8},
                                      {259, 3, 1, COMPRESSION_OJPEG},
                                      {262, 3, 1, PHOTOMETRIC_YCBCR},
                                      {273, 4, 1, 8},
                                      {274, 3, 1, orientation},
                                      {277, 3, 1, 3},
                                      {278, 4, 1, h},
                                      {279, 4, 1, length},
                                      {513, 4, 1, 8},
                                      {514, 4, 1, length},
                                      {530, 3, 2, 1 | 1u << 16}});
}

// Every kind of TIFF, read straight or through libtiff's conversion, comes
// in as stored, whatever its orientation tag: the tag, kept, turns it once
// (as a viewer would, or the host unless told to keep the stored pixels).
TEST_F(ImageFileTest, TiffKindsComeInAsStoredAndTurnOnceByTheirTag)
{
    constexpr uint16_t kUint = SAMPLEFORMAT_UINT;
    // Six pixels, three across and two down, none the mirror of another's
    // place: 1-bit kinds in a pattern no flip or half turn gives back.
    const TiffKind kinds[] = {
        {"palette",
         3,
         2,
         1,
         8,
         PHOTOMETRIC_PALETTE,
         kUint,
         COMPRESSION_NONE,
         {0, 40, 80, 120, 160, 200},
         plugInModeRGBColor,
         Mapped({0, 40, 80, 120, 160, 200}),
         0,
         ""},
        {"bilevel",
         3,
         2,
         1,
         1,
         PHOTOMETRIC_MINISBLACK,
         kUint,
         COMPRESSION_PACKBITS,
         {1, 0, 0, 1, 1, 0},
         plugInModeGrayScale,
         {255, 0, 0, 255, 255, 0},
         0,
         ""},
        {"group4",
         3,
         2,
         1,
         1,
         PHOTOMETRIC_MINISWHITE,
         kUint,
         COMPRESSION_CCITTFAX4,
         {1, 0, 0, 1, 1, 0},
         plugInModeGrayScale,
         {0, 255, 255, 0, 0, 255},
         0,
         ""},
        {"grey2",
         3,
         2,
         1,
         2,
         PHOTOMETRIC_MINISBLACK,
         kUint,
         COMPRESSION_NONE,
         {0, 1, 2, 3, 3, 0},
         plugInModeGrayScale,
         {0, 85, 170, 255, 255, 0},
         0,
         ""},
        {"grey8",
         3,
         2,
         1,
         8,
         PHOTOMETRIC_MINISBLACK,
         kUint,
         COMPRESSION_LZW,
         {10, 50, 90, 130, 170, 210},
         plugInModeGrayScale,
         {10, 50, 90, 130, 170, 210},
         0,
         ""},
        {"rgb16",
         3,
         2,
         3,
         16,
         PHOTOMETRIC_RGB,
         kUint,
         COMPRESSION_NONE,
         {0, 65535, 1000, 10000, 50000, 2000, 20000, 40000, 3000, 30000, 30000, 4000, 40000, 20000, 5000, 65535, 0,
          6000},
         plugInModeRGB48,
         {0, 32768, 500, 5000, 25000, 1000, 10000, 20000, 1500, 15000, 15000, 2000, 20000, 10000, 2500, 32768, 0, 3000},
         0,
         ""},
        // Neutral colour differences: the luma is the grey it shows.
        {"ycbcr",
         3,
         2,
         3,
         8,
         PHOTOMETRIC_YCBCR,
         kUint,
         COMPRESSION_NONE,
         {20, 128, 128, 60, 128, 128, 100, 128, 128, 140, 128, 128, 180, 128, 128, 220, 128, 128},
         plugInModeRGBColor,
         {20, 20, 20, 60, 60, 60, 100, 100, 100, 140, 140, 140, 180, 180, 180, 220, 220, 220},
         1,
         ""},
    };
    // Builds the picture a read should give from the expected samples of the table. The
    // orientation plays no part in it, since a read must leave the stored order alone.
    auto stored = [](const TiffKind& k) {
        HostImage img(static_cast<int>(k.w), static_cast<int>(k.h), k.mode, false);
        const int planes = img.Planes();
        for (int y = 0; y < img.Height(); ++y)
            for (int x = 0; x < img.Width(); ++x)
                for (int p = 0; p < planes; ++p)
                    img.SetSample(p, x, y, k.expected[(size_t(y) * k.w + x) * planes + p]);
        return img;
    };
    // Old-style JPEG in blocks of 8x8, each flat, so the lossy coding keeps
    // each block's colour.
    HostImage cells(24, 16, plugInModeRGBColor, false);
    // One colour for each 8x8 block, three across and two down. All six differ, so a turn or a
    // mirror image can't be taken for the original.
    const uint16_t colours[6][3] = {{200, 40, 40},  {40, 200, 40},  {40, 40, 200},
                                    {220, 220, 40}, {40, 220, 220}, {128, 128, 128}};
    // Whole-number division finds the block: at x = 16, y = 8 the index is 1 * 3 + 2 = 5, the grey
    // one.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            for (int p = 0; p < 3; ++p)
                cells.SetSample(p, x, y, colours[(y / 8) * 3 + x / 8][p]);
    // Full chroma is needed for more than quality: the TIFF built around this JPEG declares 1x1
    // sampling, and the stream inside has to agree with it.
    WriteOptions fine;
    fine.jpegQuality = 100;
    fine.chroma = WriteOptions::Chroma::Full;
    ImageFile::Write(cells, Path("cells.jpg"), nullptr, fine);
    const std::string jpeg = testfiles::Load(Path("cells.jpg"));
    // A libtiff built without this codec fails the test here with a clear message, rather than
    // later with a read error for each orientation.
    ASSERT_TRUE(TIFFIsCODECConfigured(COMPRESSION_OJPEG)) << "libtiff reads no old-style JPEG";

    for (uint16_t orientation = 1; orientation <= 8; ++orientation) {
        // What one file should give: its name, the picture as stored and the tolerance. It lets
        // the libtiff files and the hand-made one go through the same checks.
        struct Written {
            std::string name;
            HostImage picture;
            int tolerance;
        };
        std::vector<Written> files;
        for (const TiffKind& k : kinds) {
            const std::string name = std::string(k.name) + std::to_string(orientation) + ".tif";
            ASSERT_TRUE(WriteKind(k, Path(name), 1, orientation)) << name;
            files.push_back({name, stored(k), k.tolerance});
        }
        const std::string ojpeg = "ojpeg" + std::to_string(orientation) + ".tif";
        // The same JPEG bytes serve all eight files, and just the orientation entry differs, so
        // any difference between the pictures read comes from that tag.
        WriteBytes(ojpeg, OldStyleJpegTiff(jpeg, 24, 16, orientation));
        files.push_back({ojpeg, cells, 6});

        // A file that can't be read is noted and passed over, so one refused kind does not hide
        // the results of the others.
        for (const Written& f : files) {
            SCOPED_TRACE(f.name);
            HostImage read;
            try {
                read = ImageFile::Read(Path(f.name));
            } catch (const ImageError& e) {
                ADD_FAILURE() << e.what();
                continue;
            }
            // Comparing before any turn catches a reader that applies the orientation itself. Such
            // a picture would be turned a second time by whoever follows the tag.
            EXPECT_EQ(Mismatch(read, f.picture, f.tolerance), "") << "as stored";
            std::string warning;
            const ImageMetadata metadata = ImageMetadata::FromFile(Path(f.name), &warning);
            EXPECT_EQ(warning, "");
            // A wrong orientation ends the test here, as the turned picture below would then be
            // compared with the wrong arrangement.
            ASSERT_EQ(metadata.Orientation(), orientation);
            // The expected side comes from the table in Seen() and not from TurnUpright(), so an
            // error in the turning can't hide by appearing on both sides.
            EXPECT_EQ(Mismatch(TurnUpright(read, orientation), Seen(f.picture, orientation), f.tolerance), "")
                << "turned upright";
        }
    }
}

// Each output option reaches its file: TIFF compression as the tag says,
// and lossless ones give back the same pixels; JPEG quality and PNG level
// change the size, not what a lossless file holds.
TEST_F(ImageFileTest, WriteOptionsReachTheFile)
{
    using C = WriteOptions::TiffCompression;
    // A smooth slope whose largest value is 94 + 62 + 80 = 236, inside the 8-bit range. It is
    // gentle enough for JPEG to come back close, and it differs between planes.
    HostImage photo(48, 32, plugInModeRGBColor, false);
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 48; ++x)
                photo.At(p, x, y) = static_cast<uint16_t>(x * 2 + y * 2 + p * 40);
    // Each option with the compression and photometric tags it should lead to. JPEG is the one
    // that stores YCbCr, so its photometric differs from the RGB of the rest.
    const struct {
        C compression;
        uint16_t tag, photometric;
    } tiffs[] = {{C::None, COMPRESSION_NONE, PHOTOMETRIC_RGB},
                 {C::Lzw, COMPRESSION_LZW, PHOTOMETRIC_RGB},
                 {C::Deflate, COMPRESSION_ADOBE_DEFLATE, PHOTOMETRIC_RGB},
                 {C::Jpeg, COMPRESSION_JPEG, PHOTOMETRIC_YCBCR}};
    for (const auto& c : tiffs) {
        WriteOptions options;
        options.tiffCompression = c.compression;
        ImageFile::Write(photo, Path("c.tif"), nullptr, options);
        // The tags are read with libtiff itself, so the check does not rest on how ImageFile reads
        // them. The file is closed again before it is read as a picture.
        TIFF* t = TIFFOpen(Path("c.tif").c_str(), "r");
        ASSERT_NE(t, nullptr);
        uint16_t tag = 0, photometric = 0;
        TIFFGetField(t, TIFFTAG_COMPRESSION, &tag);
        TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
        TIFFClose(t);
        EXPECT_EQ(tag, c.tag);
        EXPECT_EQ(photometric, c.photometric) << c.tag;
        const HostImage back = ImageFile::Read(Path("c.tif"));
        ASSERT_EQ(back.Mode(), photo.Mode()) << c.tag;
        // The lossless kinds have to match exactly and are finished here; the averaging below is
        // left to JPEG.
        if (c.compression != C::Jpeg) {
            EXPECT_TRUE(back == photo) << c.tag;
            continue;
        }
        // Lossy: close on average (YCbCr taken for RGB would be far off).
        double error = 0;
        for (int p = 0; p < 3; ++p)
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 48; ++x)
                    error += std::abs(back.At(p, x, y) - photo.At(p, x, y));
        // The sum is divided by the 3 * 32 * 48 = 4608 samples. An average suits a lossy file,
        // where a single sample may stray further than the rest.
        EXPECT_LT(error / (3 * 32 * 48), 2) << error / (3 * 32 * 48);
    }
    WriteOptions jpegTiff;
    jpegTiff.tiffCompression = C::Jpeg;
    // JPEG inside a TIFF takes 8-bit pictures without alpha here. One picture breaks each rule,
    // 16-bit samples, CMYK and an alpha plane, and each has to be refused with an ImageError.
    for (const HostImage& held : {Filled(plugInModeRGB48, {1, 2, 3}), Filled(plugInModeCMYKColor, {1, 2, 3, 4}),
                                  Filled(plugInModeRGBColor, {1, 2, 3, 4}, true)})
        EXPECT_THROW(ImageFile::Write(held, Path("j.tif"), nullptr, jpegTiff), ImageError) << held.Mode();

    // Writes the same picture with the given options and returns the size of the file. Taking the
    // options by value lets a caller pass {} for the defaults.
    auto sizeWith = [&](const char* name, WriteOptions options) {
        ImageFile::Write(photo, Path(name), nullptr, options);
        return fs::file_size(Path(name));
    };
    WriteOptions rough, fine, stored, packed;
    rough.jpegQuality = 10;
    fine.jpegQuality = 100;
    stored.pngLevel = 0;
    packed.pngLevel = 9;
    // The default JPEG has to be larger than quality 10 and smaller than quality 100, which shows
    // that the option works in both directions. Strict comparisons fail if the option is ignored,
    // as the sizes would then be equal.
    EXPECT_LT(sizeWith("rough.jpg", rough), sizeWith("default.jpg", {}));
    EXPECT_LT(sizeWith("default.jpg", {}), sizeWith("fine.jpg", fine));
    EXPECT_LT(sizeWith("packed.png", packed), sizeWith("stored.png", stored));
    // Both PNG levels give back identical pixels, since the level changes the packing and not the
    // samples.
    EXPECT_TRUE(ImageFile::Read(Path("stored.png")) == photo);
    EXPECT_TRUE(ImageFile::Read(Path("packed.png")) == photo);
}

// Compares the numbers in the file with those the host holds. CMYK is turned over, as the host
// keeps 0 for full ink: 200 is stored as 255 - 200 = 55. The a and b channels of Lab are signed in
// the file, so the host's middle value 128 is stored as 0, and 0 as 0x80. A 16-bit sample is also
// stretched from 0..32768 to 0..65535, so grey 1 is stored as 2.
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
        // The raw check comes before the round trip, which alone would also pass if writer and
        // reader both left out the inversion.
        EXPECT_EQ(RawTiffPixel(Path("x.tif"), &photometric), c.raw) << c.image.Mode();
        EXPECT_EQ(photometric, c.photometric);
        HostImage back = ImageFile::Read(Path("x.tif"));
        EXPECT_TRUE(back == c.image) << c.image.Mode();
    }
}

// Builds three small files with libtiff calls and reads each through ImageFile: one with separate
// planes, one where 0 means white, and one in tiles.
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
    // One row for each channel: red holds 1 and 2, green 3 and 4, blue 5 and 6. The second red
    // sample must therefore come back as 2 and the first blue one as 5; planes read as if
    // interleaved would give other numbers.
    unsigned char planes[3][2] = {{1, 2}, {3, 4}, {5, 6}};
    // With separate planes the last argument of TIFFWriteScanline picks the channel, and each call
    // hands over one sample per pixel.
    for (uint16_t s = 0; s < 3; ++s)
        TIFFWriteScanline(t, planes[s], 0, s);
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
    // In a min-is-white file 0 is white, so the stored 10 is turned into 255 - 10 = 245.
    EXPECT_EQ(ImageFile::Read(Path("white.tif")).At(0, 0, 0), 245);

    t = TIFFOpen(Path("tiled.tif").c_str(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 16u);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 16u);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    // Tile sides must be multiples of 16, so this one tile covers the whole picture, and no edge
    // has to be cut off.
    TIFFSetField(t, TIFFTAG_TILEWIDTH, 16u);
    TIFFSetField(t, TIFFTAG_TILELENGTH, 16u);
    std::vector<unsigned char> tile(256);
    // Each sample equals its position, y * 16 + x, so the checks below can state what belongs at a
    // place: 35 at x = 3, y = 2.
    for (int i = 0; i < 256; ++i)
        tile[i] = static_cast<unsigned char>(i);
    TIFFWriteTile(t, tile.data(), 0, 0, 0, 0);
    TIFFClose(t);
    HostImage tiled = ImageFile::Read(Path("tiled.tif"));
    EXPECT_EQ(tiled.Width(), 16);
    EXPECT_EQ(tiled.At(0, 3, 2), 2 * 16 + 3);
    EXPECT_EQ(tiled.At(0, 15, 15), 255);
}

// A file value of sample c at (x, y) that runs through each byte (or word) value.
uint32_t FileValueAt(int c, int x, int y, int bps)
{
    // The three factors make neighbouring columns, rows and channels differ, so a shifted read
    // shows. At x = 1, y = 1, c = 1 the sum is 197, which is the 8-bit value; the 16-bit one is
    // 197 * 331 = 65207.
    const uint32_t v = uint32_t(x * 37 + y * 101 + c * 59);
    return bps == 8 ? v % 256 : (v * 331u) % 65536;
}

// Files as other programs lay them out (strips or tiles with partial tiles
// at the edges, contiguous or separate planes, 8 or 16 bits) read into the
// host's samples one by one.
TEST_F(ImageFileTest, TiffLayoutsReadSampleBySample)
{
    struct Kind {
        uint16_t photometric;
        // The number of colour samples without alpha. It separates the samples to be inverted or
        // offset from the alpha sample, which is stored as it is.
        int colour;
        int16_t mode8;
    } kinds[] = {{PHOTOMETRIC_MINISWHITE, 1, plugInModeGrayScale},
                 {PHOTOMETRIC_RGB, 3, plugInModeRGBColor},
                 {PHOTOMETRIC_SEPARATED, 4, plugInModeCMYKColor},
                 {PHOTOMETRIC_CIELAB, 3, plugInModeLabColor}};
    // Neither side is a multiple of the tile, so four tiles are needed: those on the right hold 5
    // columns of the picture and those at the bottom 3 rows.
    constexpr uint32_t kW = 21, kH = 19, kTile = 16;
    // Four colour kinds, two depths, and alpha, separate planes and tiles each on or off make 64
    // files, all written over the same name in turn.
    for (const Kind& kind : kinds)
        for (int bps : {8, 16})
            for (bool alpha : {false, true})
                for (bool separate : {false, true})
                    for (bool tiled : {false, true}) {
                        SCOPED_TRACE(testing::Message()
                                     << "photometric " << kind.photometric << " bps " << bps << " alpha " << alpha
                                     << " separate " << separate << " tiled " << tiled);
                        const int spp = kind.colour + (alpha ? 1 : 0);
                        const int bytes = bps / 8;
                        TIFF* t = TIFFOpen(Path("l.tif").c_str(), "w");
                        ASSERT_NE(t, nullptr);
                        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kW);
                        TIFFSetField(t, TIFFTAG_IMAGELENGTH, kH);
                        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, spp);
                        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bps);
                        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, kind.photometric);
                        TIFFSetField(t, TIFFTAG_PLANARCONFIG, separate ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
                        if (alpha) {
                            // Without this tag the extra channel has no stated meaning.
                            // Unassociated alpha means that the colours were not multiplied by it,
                            // so they can be compared as written.
                            uint16_t extra = EXTRASAMPLE_UNASSALPHA;
                            TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
                        }
                        if (kind.photometric == PHOTOMETRIC_SEPARATED)
                            TIFFSetField(t, TIFFTAG_INKSET, INKSET_CMYK);
                        // A row or tile of separate planes carries one channel, hence one sample
                        // per pixel; a contiguous one carries them all side by side.
                        const int perPixel = separate ? 1 : spp;
                        // The index counts samples, not bytes, so the callers need no case for the
                        // depth. A 16-bit sample is stored in the machine's byte order, which is
                        // what libtiff expects when it writes.
                        auto put = [&](std::vector<unsigned char>& block, size_t index, uint32_t v) {
                            if (bytes == 1) {
                                block[index] = static_cast<unsigned char>(v);
                            } else {
                                const uint16_t w = static_cast<uint16_t>(v);
                                std::memcpy(&block[index * 2], &w, 2);
                            }
                        };
                        if (tiled) {
                            TIFFSetField(t, TIFFTAG_TILEWIDTH, kTile);
                            TIFFSetField(t, TIFFTAG_TILELENGTH, kTile);
                            // The tile's size in bytes follows from the tile sides set just above,
                            // so the buffer can't be made before them.
                            std::vector<unsigned char> tile(static_cast<size_t>(TIFFTileSize(t)));
                            for (int plane = 0; plane < (separate ? spp : 1); ++plane)
                                for (uint32_t ty = 0; ty < kH; ty += kTile)
                                    for (uint32_t tx = 0; tx < kW; tx += kTile) {
                                        // Beyond the image the tile holds values a reader must not take.
                                        std::fill(tile.begin(), tile.end(), 0x5a);
                                        // The picture's edge bounds the loops, so the last tiles
                                        // are filled just in part. The index still uses the full
                                        // tile width, because a row inside a tile is kTile pixels
                                        // long even at the edge.
                                        for (uint32_t y = ty; y < std::min(kH, ty + kTile); ++y)
                                            for (uint32_t x = tx; x < std::min(kW, tx + kTile); ++x)
                                                for (int c = 0; c < perPixel; ++c)
                                                    put(tile, (size_t(y - ty) * kTile + (x - tx)) * perPixel + c,
                                                        FileValueAt(separate ? plane : c, int(x), int(y), bps));
                                        // libtiff reports a failure here with -1. Its result is
                                        // checked for every tile, so that a badly made file is not
                                        // blamed on the reader.
                                        ASSERT_GE(TIFFWriteTile(t, tile.data(), tx, ty, 0, uint16_t(plane)), 0);
                                    }
                        } else {
                            std::vector<unsigned char> line(static_cast<size_t>(TIFFScanlineSize(t)));
                            for (int plane = 0; plane < (separate ? spp : 1); ++plane)
                                for (uint32_t y = 0; y < kH; ++y) {
                                    for (uint32_t x = 0; x < kW; ++x)
                                        for (int c = 0; c < perPixel; ++c)
                                            put(line, size_t(x) * perPixel + c,
                                                FileValueAt(separate ? plane : c, int(x), int(y), bps));
                                    ASSERT_GE(TIFFWriteScanline(t, line.data(), y, uint16_t(plane)), 0);
                                }
                        }
                        TIFFClose(t);

                        const HostImage img = ImageFile::Read(Path("l.tif"));
                        ASSERT_EQ(img.Width(), int(kW));
                        ASSERT_EQ(img.Planes(), spp);
                        EXPECT_EQ(img.Depth(), bps);
                        // Wrong samples are counted and reported once for each layout; a misplaced
                        // plane would otherwise print hundreds of lines.
                        int bad = 0;
                        const uint32_t top = bps == 8 ? 255u : 65535u;
                        for (int c = 0; c < spp; ++c)
                            for (int y = 0; y < int(kH); ++y)
                                for (int x = 0; x < int(kW); ++x) {
                                    // Starts from the value put into the file and works out what
                                    // the host should hold. The inversion and the Lab offset are
                                    // done in the file's range, so they have to come before the
                                    // step to the host's 16-bit range.
                                    uint32_t v = FileValueAt(c, x, y, bps);
                                    if (c < kind.colour && (kind.photometric == PHOTOMETRIC_MINISWHITE ||
                                                            kind.photometric == PHOTOMETRIC_SEPARATED))
                                        v = top - v;
                                    // Flipping the top bit turns a signed number into one offset
                                    // by half the range: in 8 bits a stored 0 becomes 128 and a
                                    // stored 0x80 becomes 0. Lightness, sample 0, is unsigned and
                                    // is left out.
                                    if (c > 0 && c < kind.colour && kind.photometric == PHOTOMETRIC_CIELAB)
                                        v ^= (top + 1) / 2;
                                    if (bps == 16)
                                        v = FileToHost16(v);
                                    bad += img.Sample(c, x, y) != v;
                                }
                        EXPECT_EQ(bad, 0);
                    }
}

// An 8-bit image read from a file is held in bytes; written again it must
// give the file that the same samples held as 16-bit values give, in every
// mode a TIFF holds, at a size that fills no whole word or page.
TEST_F(ImageFileTest, BytesHeldAndWideSamplesWriteTheSameTiff)
{
    // The casts give the list one element type, which the loop needs in order to deduce it.
    for (int16_t mode : {int16_t(plugInModeGrayScale), int16_t(plugInModeRGBColor), int16_t(plugInModeCMYKColor),
                         int16_t(plugInModeLabColor)})
        for (bool alpha : {false, true}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " alpha " << alpha);
            HostImage wide(7, 5, mode, alpha);
            // Filling through At() puts the samples in the 16-bit store although each of them fits
            // in a byte. That is the first of the two forms to be compared.
            for (int p = 0; p < wide.Planes(); ++p)
                for (int y = 0; y < 5; ++y)
                    for (int x = 0; x < 7; ++x)
                        wide.At(p, x, y) = static_cast<uint16_t>(FileValueAt(p, x, y, 8));
            ASSERT_FALSE(wide.Narrow());
            ImageFile::Write(wide, Path("wide.tif"));
            const HostImage held = ImageFile::Read(Path("wide.tif"));
            // Reading the file back gives the byte store. Without this check the two writes could
            // both start from wide samples and prove nothing.
            ASSERT_TRUE(held.Narrow());
            // Equality goes by the samples and not by how they are held, so an image in bytes can
            // equal one in 16-bit values.
            EXPECT_TRUE(held == wide);
            ImageFile::Write(held, Path("held.tif"));
            std::ifstream a(Path("wide.tif"), std::ios::binary), b(Path("held.tif"), std::ios::binary);
            // The extra brackets around the first argument keep the line from being read as the
            // declaration of a function.
            const std::string wideBytes((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
            const std::string heldBytes((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
            // The whole files are compared, tags and offsets included, and not just the pixels.
            EXPECT_EQ(wideBytes, heldBytes);
        }
}

// PNM samples go out in blocks of rows: images of several blocks, with a
// last one cut short, keep every row in place, in both sample sizes and from
// either store (an 8-bit store widened by a large value writes 255).
TEST_F(ImageFileTest, PnmFilesOfManyBlocksHoldEveryRow)
{
    struct Case {
        const char* name;
        int16_t mode;
        bool alpha;
        // Marks an 8-bit picture that is moved to the 16-bit store and given a sample above its
        // range, to show that the writer limits it.
        bool widened;
    } cases[] = {
        {"rgb8.ppm", plugInModeRGBColor, false, false},
        {"rgb16.ppm", plugInModeRGB48, false, false},
        {"cmyk8a.pam", plugInModeCMYKColor, true, false},
        {"widened.ppm", plugInModeRGBColor, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 383 * 1100 = 421300 pixels, so even the smallest case, 8-bit RGB with 1263900 bytes, is
        // longer than a megabyte, and no side is a round number.
        HostImage img(383, 1100, c.mode, c.alpha);
        const bool wide = img.Depth() == 16;
        // Values run from 0 to 250, and the prime 251 keeps the pattern from lining up with the
        // rows. Multiplied by 130 they reach at most 32500, which stays inside the host's 16-bit
        // range.
        auto value = [&](int p, size_t i) { return static_cast<uint16_t>((i * 7 + size_t(p) * 101) % 251); };
        for (int p = 0; p < img.Planes(); ++p) {
            // The choice of accessor decides the store: Plane() makes a picture hold 16-bit
            // values, while Bytes() leaves it in bytes. Calling Plane() in the plain 8-bit cases
            // would spoil what they are meant to show.
            uint16_t* samples = wide || c.widened ? img.Plane(p) : nullptr;
            unsigned char* bytes = samples ? nullptr : img.Bytes(p);
            for (size_t i = 0; i < img.PlaneSize(); ++i)
                if (samples)
                    samples[i] = static_cast<uint16_t>(value(p, i) * (wide ? 130 : 1));
                else
                    bytes[i] = static_cast<unsigned char>(value(p, i));
        }
        // The last sample of the second plane goes above 255, so the limit is tested in the final,
        // shorter block.
        if (c.widened)
            img.At(1, 382, 1099) = 300;
        ASSERT_EQ(img.Narrow(), !wide && !c.widened);
        ImageFile::Write(img, Path(c.name));
        std::string bytes(fs::file_size(Path(c.name)), '\0');
        std::ifstream(Path(c.name), std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Taken after the write on purpose: this picture can be changed, so Plane() widens a byte
        // store, and doing it sooner would have the writer start from 16-bit samples.
        std::vector<const uint16_t*> planes;
        for (int p = 0; p < img.Planes(); ++p)
            planes.push_back(img.Plane(p));
        const uint16_t top = img.MaxSample();
        std::string samples;
        samples.reserve(img.PlaneSize() * planes.size() * 2);
        // 16-bit samples go out in the range 0..65535, CMYK as ink amounts.
        const bool inks = c.mode == plugInModeCMYKColor;
        for (size_t i = 0; i < img.PlaneSize(); ++i)
            for (size_t p = 0; p < planes.size(); ++p) {
                // The limit comes before the inversion and the stretching, which both assume a
                // sample no larger than top.
                uint16_t v = std::min(planes[p][i], top);
                if (inks && p < 4)
                    v = static_cast<uint16_t>(top - v);
                // PNM stores 16-bit samples with the high byte first, whatever the machine's own
                // order.
                if (wide) {
                    v = HostToFile16(v);
                    samples.push_back(static_cast<char>(v >> 8));
                }
                samples.push_back(static_cast<char>(v & 0xFF));
            }
        ASSERT_GT(bytes.size(), samples.size());
        // Just the end of the file is compared, so the test does not depend on how the header is
        // laid out. The check before it makes sure that there is room for one.
        EXPECT_TRUE(bytes.compare(bytes.size() - samples.size(), samples.size(), samples) == 0);
        ASSERT_GT(samples.size(), size_t(1) << 20);  // more than a block of a megabyte
        // Read back in blocks of rows too (a sample widened past 255 is not in the file).
        if (!c.widened)
            EXPECT_TRUE(ImageFile::Read(Path(c.name)) == img);
    }
}

// PNM files of several blocks of rows, read and written in bands on the
// pool: every sample lands in its place and the written bytes are the same
// on one thread and on several; a damaged file gives the same message.
TEST_F(ImageFileTest, PnmFilesReadAndWriteAlikeOnOneThreadAndMany)
{
    const struct Case {
        const char* name;
        const char* kind;  // "P5", "P6" or a PAM tuple type
        int depth;
        uint32_t maxval;
    } cases[] = {
        {"grey8.pgm", "P5", 1, 255},
        {"rgb8.ppm", "P6", 3, 255},
        {"rgb200.ppm", "P6", 3, 200},
        {"rgb16.ppm", "P6", 3, 32768},
        {"grey65535.pgm", "P5", 1, 65535},
        {"rgba8.pam", "RGB_ALPHA", 4, 255},
        {"cmyka1000.pam", "CMYK_ALPHA", 5, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // PNM uses one byte for a sample when maxval is at most 255 and two above that.
        const size_t bps = c.maxval > 255 ? 2 : 1;
        const int width = 333 + c.depth * 2;  // odd, and not a multiple of 16
        const size_t rowBytes = static_cast<size_t>(width) * c.depth * bps;
        // 5 << 19 bytes is two and a half megabytes of samples. The grey 8-bit file has rows of
        // 335 bytes, which gives 7825 + 3 = 7828 rows.
        const int height = static_cast<int>((size_t(5) << 19) / rowBytes) + 3;  // two blocks and part of a third
        std::string head;
        // Kinds that begin with P are written with the short header of PGM and PPM. The others are
        // PAM tuple types and need the header of named lines.
        if (c.kind[0] == 'P')
            head = std::string(c.kind) + "\n" + std::to_string(width) + " " + std::to_string(height) + "\n" +
                   std::to_string(c.maxval) + "\n";
        else
            head = "P7\nWIDTH " + std::to_string(width) + "\nHEIGHT " + std::to_string(height) + "\nDEPTH " +
                   std::to_string(c.depth) + "\nMAXVAL " + std::to_string(c.maxval) + "\nTUPLTYPE " + c.kind +
                   "\nENDHDR\n";
        std::vector<uint32_t> values(static_cast<size_t>(width) * height * c.depth);
        std::string bytes = head;
        bytes.reserve(head.size() + values.size() * bps);
        // A fixed start value makes the same noise on every run. The low eight bits are dropped
        // because they repeat quickly in a generator of this form.
        uint32_t state = 11;
        for (uint32_t& v : values) {
            state = state * 1103515245u + 12345u;
            v = (state >> 8) % (c.maxval + 1);
            if (bps == 2)
                bytes.push_back(static_cast<char>(v >> 8));
            bytes.push_back(static_cast<char>(v & 0xFF));
        }
        WriteBytes(c.name, bytes);
        HostImage one, many;
        {
            // The setting lasts as long as the object, so each read stands in a block of its own
            // and the thread count is put back before the next.
            const fxcommon::ThreadsSetting threads(1);
            one = ImageFile::Read(Path(c.name));
        }
        {
            const fxcommon::ThreadsSetting threads(3);
            many = ImageFile::Read(Path(c.name));
        }
        ASSERT_EQ(many.Height(), height);
        ASSERT_EQ(many.Planes(), c.depth);
        // Compared first while both are as the reader left them; the planes taken below change how
        // one of them is held.
        EXPECT_TRUE(one == many);
        const uint32_t top = many.MaxSample();
        std::vector<const uint16_t*> planes;
        for (int p = 0; p < c.depth; ++p)
            planes.push_back(one.Plane(p));  // widens the copy read on one thread only
        // CMYK PAM samples are ink amounts; the host holds 0 for full ink.
        const bool inks = std::string(c.kind).rfind("CMYK", 0) == 0;
        for (size_t i = 0; i < values.size(); ++i) {
            // Adding half of maxval before the division rounds to the nearest value. With maxval
            // 200 a sample of 100 gives (25500 + 100) / 200 = 128 in the range up to 255. The
            // largest case, 65535 * 32768 plus the half, still fits in 32 bits.
            uint32_t want = (values[i] * top + c.maxval / 2) / c.maxval;
            if (inks && i % c.depth < 4)
                want = top - want;
            // The values are interleaved, so the remainder by depth is the plane and the quotient
            // is the pixel. The loop ends at the first wrong sample, as one displaced band would
            // make thousands of them.
            if (planes[i % c.depth][i / c.depth] != want) {
                ADD_FAILURE() << "plane " << i % c.depth << " sample " << i / c.depth;
                break;
            }
        }

        // Written back on one thread and on three: the same bytes, and the
        // file's own where its maxval is the host's.
        std::string written[2];
        for (const int threads : {1, 3}) {
            const fxcommon::ThreadsSetting setting(threads);
            ImageFile::Write(many, Path("out") + c.name);
            // The comparison gives 0 or 1, so the single-thread file goes into the first string
            // and the three-thread one into the second.
            std::string& out = written[threads == 3];
            out.resize(fs::file_size(Path("out") + c.name));
            std::ifstream(Path("out") + c.name, std::ios::binary)
                .read(out.data(), static_cast<std::streamsize>(out.size()));
        }
        EXPECT_TRUE(written[0] == written[1]);
        if (c.maxval == 255)
            EXPECT_TRUE(written[1] == bytes);
        // The host's own 16-bit range goes out as 0..65535, each sample
        // rounded to nearest.
        if (c.maxval == 32768) {
            // The header is the same up to maxval, which is its last number; searching from the
            // end finds that one even if the digits also turned up earlier.
            std::string expected = head.substr(0, head.rfind("32768")) + "65535\n";
            for (const uint32_t v : values) {
                const uint16_t f = HostToFile16(v);
                expected.push_back(static_cast<char>(f >> 8));
                expected.push_back(static_cast<char>(f & 0xFF));
            }
            EXPECT_TRUE(written[1] == expected);
        }

        // Cut short, and a sample above maxval in the second and the last
        // block: the message of a read in order, however many threads.
        std::vector<std::pair<std::string, std::string>> damaged = {
            {bytes.substr(0, bytes.size() - 5),
             "truncated file: the header claims " + std::to_string(width) + "x" + std::to_string(height) + " pixels, " +
                 std::to_string(bytes.size() - head.size()) + " bytes of samples, the file holds " +
                 std::to_string(bytes.size() - head.size() - 5)}};
        // With a maxval of 255 or 65535 every bit pattern is a valid sample, so those files can't
        // hold one that is too large.
        if (c.maxval != 255 && c.maxval != 65535) {
            std::string garbled = bytes;
            // The first place is a megabyte and a half into the samples, inside the second block,
            // and the other is the last sample. For two-byte samples both offsets fall on the high
            // byte, so the value is at least 0xFF00 and exceeds 1000 as well as 32768.
            for (const size_t at : {head.size() + (size_t(3) << 19), bytes.size() - bps})
                garbled[at] = '\xFF';
            damaged.emplace_back(garbled, "sample above maxval");
        }
        for (const auto& [damage, message] : damaged)
            for (const int threads : {1, 3}) {
                const fxcommon::ThreadsSetting setting(threads);
                WriteBytes("damaged.pnm", damage);
                // The same message is expected from one thread and from three, so the result must
                // not depend on which band finishes first.
                EXPECT_EQ(ReadError("damaged.pnm"), message) << threads << " threads";
            }
    }
}

// Every row a different pattern, so a row read or written out of its place,
// or a plane crossed with another, shows.
HostImage Rows(int16_t mode, bool alpha, int width = 37, int height = 23)
{
    HostImage img(width, height, mode, alpha);
    // One more than the largest sample, so that the remainder covers the whole range including its
    // top: 256 for 8 bits and 32769 for 16.
    const uint32_t top = img.MaxSample() + 1u;
    for (int p = 0; p < img.Planes(); ++p)
        for (int y = 0; y < img.Height(); ++y)
            for (int x = 0; x < img.Width(); ++x)
                img.SetSample(p, x, y, static_cast<uint16_t>((uint32_t(x) * 7 + uint32_t(y) * 131 + p * 57) % top));
    return img;
}

// Writes and reads pictures in several formats, chosen by the file name's extension, and asks for
// exact equality except from JPEG.
TEST_F(ImageFileTest, RowsComeBackInTheirPlaces)
{
    const struct Case {
        const char* name;
        int16_t mode;
        bool alpha;
    } cases[] = {
        {"grey8.png", plugInModeGrayScale, false}, {"rgba8.png", plugInModeRGBColor, true},
        {"grey16.png", plugInModeGray16, true},    {"rgb16.png", plugInModeRGB48, false},
        {"rgb8.ppm", plugInModeRGBColor, false},   {"grey16.pgm", plugInModeGray16, false},
        {"cmyk8.pam", plugInModeCMYKColor, true},  {"rgb16.tif", plugInModeRGB48, true},
        {"rgb8.tif", plugInModeRGBColor, false},   {"rgb8.png", plugInModeRGBColor, false},
    };
    for (const Case& c : cases) {
        const HostImage img = Rows(c.mode, c.alpha);
        ImageFile::Write(img, Path(c.name));
        EXPECT_TRUE(ImageFile::Read(Path(c.name)) == img) << c.name;
    }
    // An uncompressed TIFF is written in strips of about a megabyte: rows
    // wide enough for several strips, the last one short.
    for (const int16_t mode : {plugInModeRGBColor, plugInModeRGB48}) {
        // A row has 20000 * 3 samples, so the 41 rows take 2460000 bytes in 8 bits and twice that
        // in 16, more than one strip in either depth.
        const HostImage img = Rows(mode, false, 20000, 41);
        ImageFile::Write(img, Path("wide.tif"));
        EXPECT_TRUE(ImageFile::Read(Path("wide.tif")) == img) << mode;
    }
    // JPEG within its loss: smooth rows, each distinct.
    for (const int16_t mode : {plugInModeGrayScale, plugInModeRGBColor, plugInModeCMYKColor}) {
        // Rows are 8 apart in value while the tolerance is 6, so a row shifted by one still fails.
        // The largest sample is 184 + 9 + 30 = 223, which leaves the 8-bit range unbroken.
        HostImage img(40, 24, mode, false);
        for (int p = 0; p < img.Planes(); ++p)
            for (int y = 0; y < img.Height(); ++y)
                for (int x = 0; x < img.Width(); ++x)
                    img.At(p, x, y) = static_cast<uint16_t>(y * 8 + x / 4 + p * 10);
        ImageFile::Write(img, Path("x.jpg"));
        const HostImage back = ImageFile::Read(Path("x.jpg"));
        ASSERT_EQ(back.Mode(), mode);
        // One column near the middle is enough here, since the question is whether the rows are in
        // order.
        for (int p = 0; p < img.Planes(); ++p)
            for (int y = 0; y < img.Height(); ++y)
                EXPECT_NEAR(back.Sample(p, 20, y), img.At(p, 20, y), 6) << mode << " plane " << p << " row " << y;
    }
}

// RGB rows go between file and planes several pixels at a time, the rest
// one by one: every length puts each sample in its place, inverted or not.
TEST_F(ImageFileTest, RgbRowsSplitAndJoinAtEveryLength)
{
    // The lengths lie just below, at and just above 16 and 32, where a loop over groups of pixels
    // hands over to the one for single pixels. 0 has to touch nothing.
    for (size_t count : {0, 1, 15, 16, 17, 31, 32, 33, 48, 50}) {
        std::vector<unsigned char> in(3 * count), back(3 * count, 0xAA);
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = static_cast<unsigned char>(i * 37 + 11);
        // XOR with 0xFF turns a byte v into 255 - v, and with 0 leaves it as it is, so one
        // expectation covers both.
        for (unsigned char flip : {0x00, 0xFF}) {
            // Each plane is one byte longer than needed and starts out as 0xAA; if that last byte
            // changes, the split wrote too far.
            std::vector<unsigned char> planes[3] = {std::vector<unsigned char>(count + 1, 0xAA),
                                                    std::vector<unsigned char>(count + 1, 0xAA),
                                                    std::vector<unsigned char>(count + 1, 0xAA)};
            SplitRgb(in.data(), planes[0].data(), planes[1].data(), planes[2].data(), count, flip);
            for (int c = 0; c < 3; ++c) {
                for (size_t x = 0; x < count; ++x)
                    ASSERT_EQ(planes[c][x], in[3 * x + c] ^ flip) << count << " pixels, channel " << c << " at " << x;
                EXPECT_EQ(planes[c][count], 0xAA) << "written past the end";
            }
            // JoinRgb() has no inversion to undo, so just the planes split without one can be
            // joined and compared with the input.
            if (flip)
                continue;
            // The joined row gets the same kind of guard byte for this one call. It is taken off
            // again so that the sizes match in the comparison.
            back.push_back(0xAA);
            JoinRgb(planes[0].data(), planes[1].data(), planes[2].data(), back.data(), count);
            EXPECT_EQ(back.back(), 0xAA) << "written past the end";
            back.pop_back();
            EXPECT_EQ(back, in) << count << " pixels";
        }
    }
}

// Interlaced files (other programs write them) are read whole, then spread
// out row by row like the others.
TEST_F(ImageFileTest, InterlacedPngReadsLikeAPlainOne)
{
    for (const int16_t mode : {plugInModeRGBColor, plugInModeGray16}) {
        // Rows() with alpha gives 4 planes for RGB and 2 for grey, and the number of channels
        // below selects the PNG colour type.
        const HostImage img = Rows(mode, true);
        const bool wide = img.Depth() == 16;
        const int channels = img.Planes();
        FILE* f = std::fopen(Path("i.png").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, f);
        png_set_IHDR(png, info, static_cast<png_uint_32>(img.Width()), static_cast<png_uint_32>(img.Height()),
                     wide ? 16 : 8, channels == 2 ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_RGB_ALPHA,
                     PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<std::vector<unsigned char>> rows(static_cast<size_t>(img.Height()));
        // libpng goes over the picture several times for the interlaced passes, so it needs a
        // pointer to each row at once, and all the rows have to stay in memory until it is done.
        std::vector<png_bytep> pointers;
        for (int y = 0; y < img.Height(); ++y) {
            for (int x = 0; x < img.Width(); ++x)
                for (int c = 0; c < channels; ++c) {
                    // PNG holds 16-bit samples in the full range up to 65535 with the high byte
                    // first, so a host sample is stretched and then split.
                    const uint32_t v = wide ? HostToFile16(img.Sample(c, x, y)) : img.Sample(c, x, y);
                    if (wide)
                        rows[size_t(y)].push_back(static_cast<unsigned char>(v >> 8));
                    rows[size_t(y)].push_back(static_cast<unsigned char>(v & 0xFF));
                }
            // Taken once the row is complete, because a vector that grows may move its data and
            // leave an earlier pointer stale.
            pointers.push_back(rows[size_t(y)].data());
        }
        png_write_image(png, pointers.data());
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        EXPECT_TRUE(ImageFile::Read(Path("i.png")) == img) << mode;
    }
}

// Checks that a 16-bit picture is stored as such and that both ends of the host's scale survive:
// 32768, the largest sample, and 1, the smallest step.
TEST_F(ImageFileTest, SixteenBitPngHoldsTheFileRange)
{
    HostImage img = Filled(plugInModeGray16, {32768});
    img.At(0, 1, 0) = 1;
    ImageFile::Write(img, Path("x.png"));
    std::ifstream in(Path("x.png"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The signature takes 8 bytes, the chunk's length and type 8 more, and width and height
    // another 8, so the bit depth is at offset 24 and the colour type at 25. The explicit length
    // keeps the null byte in the expected string.
    EXPECT_EQ(bytes.substr(24, 2), std::string("\x10\x00", 2));  // bit depth 16, grey
    HostImage back = ImageFile::Read(Path("x.png"));
    EXPECT_TRUE(back == img);
}

// Looks at the JPEG with libjpeg itself for the marker and the four components, and then reads the
// picture back through ImageFile.
TEST_F(ImageFileTest, JpegCmykCarriesTheAdobeMarker)
{
    HostImage img = Filled(plugInModeCMYKColor, {250, 10, 128, 255});
    ImageFile::Write(img, Path("x.jpg"));
    FILE* f = std::fopen(Path("x.jpg").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    // Reading the header is enough, as libjpeg notes the marker while it goes through the segments
    // ahead of the image data.
    jpeg_read_header(&cinfo, TRUE);
    EXPECT_TRUE(cinfo.saw_Adobe_marker);
    EXPECT_EQ(cinfo.num_components, 4);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    HostImage back = ImageFile::Read(Path("x.jpg"));
    ASSERT_EQ(back.Mode(), plugInModeCMYKColor);
    for (int p = 0; p < 4; ++p)
        EXPECT_NEAR(back.At(p, 1, 1), img.At(p, 1, 1), 3) << p;
}

// The resolution set on a picture has to come back from the formats that can store one. PAM has no
// field for it, so there the reader must report 0.
TEST_F(ImageFileTest, ResolutionTravels)
{
    for (const char* name : {"r.tif", "r.png", "r.jpg", "r.pam"}) {
        HostImage img = Filled(plugInModeRGBColor, {1, 2, 3});
        img.SetDpi(300);
        ImageFile::Write(img, Path(name));
        double expected = std::string(name) == "r.pam" ? 0 : 300;
        // PNG counts whole pixels per metre: 300 dpi is 11811.02, stored as 11811, which reads
        // back as about 299.9994. The margin covers that.
        EXPECT_NEAR(ImageFile::Read(Path(name)).Dpi(), expected, 0.01) << name;
    }
}

// Each damaged file has to be refused with an ImageError, and where the message is this program's
// own it must match word for word.
TEST_F(ImageFileTest, DamagedAndUnsupportedFilesAreRefused)
{
    // An empty reason accepts any message that is not itself empty. Strings that hold null bytes
    // are given with their length, since they would otherwise end at the first one. In "above.pgm"
    // the two bytes make 32769, one more than its maxval of 32768.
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
        // Asked of every case, since an empty text from ReadError() means that the file was read
        // without complaint.
        EXPECT_FALSE(reason.empty()) << c.name;
        if (*c.reason) {
            EXPECT_EQ(reason, c.reason) << c.name;
        }
    }
    EXPECT_EQ(ReadError("missing.png"), "No such file or directory");
}

// Each write fails for another reason: PNG holds no CMYK, JPEG no 16-bit samples and PPM no alpha,
// the extension is unknown, and the folder is not there.
TEST_F(ImageFileTest, FailedWritesLeaveNoFile)
{
    HostImage cmyk = Filled(plugInModeCMYKColor, {1, 2, 3, 4});
    EXPECT_THROW(ImageFile::Write(cmyk, Path("x.png")), ImageError);
    EXPECT_THROW(ImageFile::Write(Filled(plugInModeRGB48, {1, 2, 3}), Path("x.jpg")), ImageError);
    EXPECT_THROW(ImageFile::Write(Filled(plugInModeRGBColor, {1, 2, 3, 4}, true), Path("x.ppm")), ImageError);
    EXPECT_THROW(ImageFile::Write(cmyk, Path("x.bmp")), ImageError);
    EXPECT_THROW(ImageFile::Write(cmyk, Path("missing/x.tif")), ImageError);
    // The folder has to be empty at the end, so neither a half-written target nor a temporary file
    // may remain.
    EXPECT_TRUE(fs::is_empty(dir_));
}

// A writer called on a file that already holds more than it writes (the
// fuzzers' scratch files) leaves only its own bytes; an empty file, as a
// fresh temporary is, takes them as a new one does.
TEST_F(ImageFileTest, WritersOverAnOlderFileLeaveOnlyTheirBytes)
{
    const HostImage img = Filled(plugInModeRGBColor, {10, 200, 30});
    const struct Case {
        const char* name;
        // The writers take different arguments, so each is wrapped in a lambda without captures,
        // which converts to this plain function pointer. They are called directly and not through
        // ImageFile::Write, so they really do open a file that already has contents.
        void (*write)(const HostImage&, const std::string&);
    } cases[] = {
        {"x.tif", [](const HostImage& i, const std::string& p) { WriteTiff(i, p); }},
        {"x.png", [](const HostImage& i, const std::string& p) { WritePng(i, p); }},
        {"x.jpg", [](const HostImage& i, const std::string& p) { WriteJpeg(i, p); }},
        {"x.ppm", [](const HostImage& i, const std::string& p) { WritePnm(i, p, false); }},
    };
    const auto bytesOf = [&](const std::string& name) {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (const Case& c : cases) {
        c.write(img, Path(std::string("fresh.") + c.name));
        const std::string fresh = bytesOf(std::string("fresh.") + c.name);
        // Over 65536 bytes of filler a writer that does not cut the file would leave a tail of x;
        // the empty string stands for a new temporary.
        for (const std::string& before : {std::string(1 << 16, 'x'), std::string()}) {
            WriteBytes(c.name, before);
            c.write(img, Path(c.name));
            EXPECT_TRUE(bytesOf(c.name) == fresh) << c.name << " over " << before.size() << " bytes";
        }
    }
}

// The size of the files a process may write, cut to `bytes` while it
// lives: a write beyond it fails with EFBIG, as one on a full disk fails
// with ENOSPC (the signal it would raise is ignored meanwhile).
class FileSizeLimit {
public:
    // Must be followed by the destructor before anything else writes a larger file, because the
    // limit holds for the whole process.
    explicit FileSizeLimit(rlim_t bytes)
    {
        struct sigaction ignore {};
        // The signal's normal effect is to end the process. Ignored, it lets the write return an
        // error that the code under test can report, so this comes before the limit is lowered.
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &action_);
        getrlimit(RLIMIT_FSIZE, &limit_);
        // Just the soft limit is lowered. The hard one keeps its value, as an ordinary process
        // could not raise that again afterwards.
        rlimit cut = limit_;
        cut.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &cut);
    }
    ~FileSizeLimit()
    {
        // The limit goes back before the signal's old action, so at no point is a short limit in
        // force together with a signal that ends the process.
        setrlimit(RLIMIT_FSIZE, &limit_);
        sigaction(SIGXFSZ, &action_, nullptr);
    }
    // A copy would restore the saved settings a second time, possibly while another limit is in
    // force.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit limit_{};
    struct sigaction action_ {};
};

// A write that fails part way (the disk full), whether in the pixels or in
// the metadata put in afterwards, says so and leaves the file already at
// the target as it was, and nothing beside it.
TEST_F(ImageFileTest, WritesCutShortLeaveTheTargetAsItWas)
{
    // The picture is noise, which hardly compresses, so the files are large and half of their size
    // falls well inside the pixel data, even for PNG and JPEG.
    HostImage img(160, 120, plugInModeRGBColor, false);
    uint32_t state = 5;
    for (int p = 0; p < img.Planes(); ++p)
        for (int y = 0; y < img.Height(); ++y)
            for (int x = 0; x < img.Width(); ++x) {
                state = state * 214013u + 2531011u;
                img.At(p, x, y) = static_cast<uint16_t>((state >> 16) & 0xFF);
            }
    // Metadata to put in: a JPEG's EXIF.
    ImageFile::Write(img, Path("source.jpg"));
    {
        // The block ends the life of Exiv2's image before the file is read again and then removed.
        auto source = Exiv2::ImageFactory::open(Path("source.jpg"));
        source->exifData()["Exif.Image.Make"] = "Fotomaker";
        source->writeMetadata();
    }
    std::string warning;
    const ImageMetadata metadata = ImageMetadata::FromFile(Path("source.jpg"), &warning);
    // If no EXIF were found, adding the metadata would not make the files grow, and the second
    // half of the test would not reach the limit.
    ASSERT_TRUE(metadata.HasExif()) << warning;
    // Removed so that the target is the one file in the folder, which the count at the end relies
    // on.
    fs::remove(Path("source.jpg"));
    // Called with the path of the temporary file once the pixels are in it. It holds the metadata
    // and the picture by reference, so both have to outlive it.
    const std::function<void(const std::string&)> addMetadata = [&](const std::string& temp) {
        metadata.WriteInto(temp, img.Width(), img.Height(), img.Mode());
    };

    const struct Case {
        const char* name;
        bool carriesMetadata;
    } cases[] = {{"x.ppm", false}, {"x.pam", false}, {"x.tif", true}, {"x.png", true}, {"x.jpg", true}};
    for (const auto& [name, carriesMetadata] : cases) {
        // Without metadata the pixels alone fill the file; with it, the
        // pixels fit and the metadata does not.
        ImageFile::Write(img, Path(name));
        // The size of a complete file without metadata, measured for each format; both limits
        // below are derived from it.
        const auto pixelsOnly = static_cast<rlim_t>(fs::file_size(Path(name)));
        // A short text takes the place of the finished picture, so any change to the target is
        // easy to see.
        WriteBytes(name, "kept");
        for (const bool withMetadata : {false, true}) {
            if (withMetadata && !carriesMetadata)
                continue;
            // Declared outside the block, so that the limit has been lifted by the time the result
            // is checked and printed.
            std::string reason;
            {
                // Half the size stops the write among the pixels. Eight bytes more than the size
                // lets the pixels through and stops the metadata, which needs more room than that.
                FileSizeLimit limit(withMetadata ? pixelsOnly + 8 : pixelsOnly / 2);
                try {
                    ImageFile::Write(img, Path(name), withMetadata ? addMetadata : nullptr);
                } catch (const ImageError& e) {
                    reason = e.what();
                }
            }
            // The reason given to the user has to contain the system's own text for the error, not
            // just say that the write failed.
            EXPECT_NE(reason.find(std::strerror(EFBIG)), std::string::npos)
                << name << (withMetadata ? " with metadata: " : ": ") << reason;
            std::ifstream in(Path(name), std::ios::binary);
            EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == "kept") << name;
        }
        // One entry means that the target is there and no temporary file lies next to it.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << name;
        // Clears the folder for the next format, whose count also has to be 1.
        fs::remove(Path(name));
    }
}

}  // namespace
}  // namespace fxhost
