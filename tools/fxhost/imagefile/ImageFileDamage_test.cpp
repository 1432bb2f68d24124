// Files that lost data or claim more pixels than they hold are refused
// before pixel memory is taken, with the reason; any maxval of a PNM file
// is read to the nearest host sample.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tiffio.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "CodecTable.h"
#include "ImageFile.h"
#include "Metadata.h"
#include "testing/HandTiff.h"
#include "testing/JpegFixtures.h"
#include "testing/PngFixtures.h"
#include "testing/TestFolder.h"

extern "C" {
#include <jpeglib.h>
}
#include "fxplugin.h"

namespace fxhost {
// Named, so the unity build keeps these helpers apart from other files'.
namespace imagefiledamage_test {

namespace fs = std::filesystem;
using namespace std::string_literals;

using Folder = testfiles::TestFolder;
using testfiles::BeforeRestart;
using testfiles::FixPngCrc;
using testfiles::HandTiff;
using testfiles::LibjpegStrayBytes;
using testfiles::Load;
using testfiles::PngChunk;
using testfiles::PutBe32;
using testfiles::RestartJpeg;
using testfiles::Save;
using testfiles::TiffEntry;

// A photograph-like image: smooth with some noise, so the codecs have data to lose.
HostImage Photo(int w, int h, int16_t mode = plugInModeRGBColor)
{
    HostImage img(w, h, mode, false);
    uint32_t seed = 7;
    for (int p = 0; p < img.Planes(); ++p)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                seed = seed * 1103515245u + 12345u;
                img.At(p, x, y) = static_cast<uint16_t>(((x * 3 + y * 2 + p * 40) + (seed >> 27)) % 256);
            }
    return img;
}

std::string JpegClaiming(std::string jpeg, int w, int h)
{
    size_t sof = jpeg.find("\xFF\xC0");
    jpeg[sof + 5] = static_cast<char>(h >> 8);
    jpeg[sof + 6] = static_cast<char>(h & 0xFF);
    jpeg[sof + 7] = static_cast<char>(w >> 8);
    jpeg[sof + 8] = static_cast<char>(w & 0xFF);
    return jpeg;
}

// A minimal grey TIFF of one strip: header, `data` bytes, then the
// directory, with `more` entries and the strip's byte count and
// compression as given.
std::string TinyTiff(uint32_t w, uint32_t h, const std::string& data, uint16_t compression = 1, uint32_t stripBytes = 0,
                     std::vector<TiffEntry> more = {})
{
    std::vector<TiffEntry> entries = {{256, 4, 1, w},
                                      {257, 4, 1, h},
                                      {258, 3, 1, 8},
                                      {259, 3, 1, compression},
                                      {262, 3, 1, 1},
                                      {273, 4, 1, 8},
                                      {277, 3, 1, 1},
                                      {278, 4, 1, std::max(h, 1u)},
                                      {279, 4, 1, stripBytes ? stripBytes : uint32_t(data.size())}};
    entries.insert(entries.end(), more.begin(), more.end());
    return HandTiff(data, entries);
}

// A minimal uncompressed grey TIFF.
std::string UncompressedTiff(uint32_t w, uint32_t h, const std::string& data) { return TinyTiff(w, h, data); }

std::string ReadError(const std::string& path, const ReadLimits& limits = {})
{
    try {
        ImageFile::Read(path, limits);
    } catch (const ImageError& e) {
        return e.what();
    }
    return "";
}

TEST(DamagedFiles, LostDataEndsTheRead)
{
    Folder dir;
    ImageFile::Write(Photo(96, 64), dir / "photo.jpg");
    ImageFile::Write(Photo(96, 64), dir / "photo.png");
    ImageFile::Write(Photo(96, 64), dir / "photo.tif");  // deflate strips
    const std::string jpeg = Load(dir / "photo.jpg"), png = Load(dir / "photo.png"), tiff = Load(dir / "photo.tif");
    ASSERT_EQ(ReadError(dir / "photo.jpg"), "");
    ASSERT_EQ(ReadError(dir / "photo.png"), "");
    ASSERT_EQ(ReadError(dir / "photo.tif"), "");

    std::string jpegGarbled = jpeg;
    for (size_t i = jpeg.size() / 2; i < jpeg.size() / 2 + 40; ++i)
        jpegGarbled[i] = '\xFF';
    const size_t idat = png.find("IDAT") - 4;
    // The pixel data intact, its checksum wrong.
    std::string pngBadCrc = png;
    const uint32_t idatLength = (uint32_t(uint8_t(png[idat + 2])) << 8) | uint8_t(png[idat + 3]);
    pngBadCrc[idat + 8 + idatLength] ^= 0x55;
    // The deflate stream of the pixels cut to half and closed properly is
    // still valid zlib, but holds too few rows.
    std::string pngShort = png;
    {
        HostImage half = Photo(96, 32);
        ImageFile::Write(half, dir / "half.png");
        std::string small = Load(dir / "half.png");
        PutBe32(&small, 8 + 8 + 4, 64);  // IHDR height
        FixPngCrc(&small, 8);
        pngShort = small;
    }
    std::string tiffStrip = tiff;
    // The compressed strips end early: the file is cut before its directory
    // would be lost, so only the strip data is damaged.
    {
        TIFF* t = TIFFOpen((dir / "photo.tif").c_str(), "r");
        ASSERT_NE(t, nullptr);
        uint64_t* offsets = nullptr;
        ASSERT_TRUE(TIFFGetField(t, TIFFTAG_STRIPOFFSETS, &offsets));
        const uint64_t first = offsets[0];
        TIFFClose(t);
        for (size_t i = first + 20; i < first + 200; ++i)
            tiffStrip[i] = '\x5A';
    }

    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"cut.jpg", jpeg.substr(0, jpeg.size() / 2), "damaged JPEG: Premature end of JPEG file"},
        {"garbled.jpg", jpegGarbled, "damaged JPEG: Corrupt JPEG data"},
        {"cut.png", png.substr(0, png.size() / 2), "damaged PNG: "},
        {"crc.png", pngBadCrc, "damaged PNG: IDAT: CRC error"},
        {"short.png", pngShort, "damaged PNG: Not enough image data"},
        {"strip.tif", tiffStrip, "damaged TIFF: "},
        {"cut.tif", UncompressedTiff(40, 30, std::string(600, '\x10')),
         "damaged TIFF: its uncompressed image needs 1200 bytes, the file holds 722"},
    };
    for (const Case& c : cases) {
        Save(dir / c.name, c.bytes);
        const std::string reason = ReadError(dir / c.name);
        EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << c.name << ": " << reason;
    }
}

// A damaged chunk a reader may go without (a lower-case first letter)
// costs that chunk alone: the pixels are read, and the chunk is named once,
// by the metadata step for those it carries (text, colour profile, EXIF),
// else here. A damaged critical chunk still ends the read.
TEST(DamagedFiles, DamagedAncillaryChunkCostsItselfAlone)
{
    using testfiles::ProfileChunkData;
    Folder dir;
    const HostImage photo = Photo(12, 8);
    ImageFile::Write(photo, dir / "photo.png");
    const std::string png = Load(dir / "photo.png");
    const std::string dpi300 = testfiles::Be32(11811) + testfiles::Be32(11811) + "\x01"s;
    const struct {
        const char* name;
        std::string chunks;
        std::vector<std::string> notes;
        double dpi;
    } cases[] = {
        {"text.png", PngChunk("tEXt", "Comment\0kept"s, false), {}, 0},
        // Unknown compression, its check then left wrong.
        {"profile.png", PngChunk("iCCP", ProfileChunkData(testfiles::HeaderOnlyProfile(), '\x07'), false), {}, 0},
        {"junkprofile.png", PngChunk("iCCP", ProfileChunkData("no profile")), {}, 0},
        {"exif.png", PngChunk("eXIf", "MM\0*\0\0\0\x08\0\0"s, false), {}, 0},
        // Its check holds, its text does not inflate.
        {"ztext.png", PngChunk("zTXt", "Comment\0\0broken"s), {}, 0},
        {"private.png",
         PngChunk("prVt", "maker's", false) + PngChunk("prVt", "twice", false) + PngChunk("pHYs", dpi300),
         {"its prVt chunk is damaged and left out (CRC error)"},
         300},
        {"resolution.png",
         PngChunk("pHYs", dpi300, false) + PngChunk("tIME", "\x07\xEA\x0C\x12\x0D"s),
         {"its pHYs chunk is damaged and left out (CRC error)", "its tIME chunk is damaged and left out (invalid)"},
         0},
        // The first is used.
        {"twice.png",
         PngChunk("pHYs", dpi300) + PngChunk("pHYs", testfiles::Be32(100) + testfiles::Be32(100) + "\x01"s),
         {"its pHYs chunk appears twice: the second is left out"},
         300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Save(dir / c.name, testfiles::WithChunksAfterHeader(png, c.chunks));
        std::vector<std::string> notes;
        HostImage img;
        ASSERT_NO_THROW(img = ImageFile::Read(dir / c.name, {}, &notes));
        EXPECT_EQ(notes, c.notes);
        EXPECT_NEAR(img.Dpi(), c.dpi, 0.1);
        ASSERT_EQ(img.PlaneSize(), photo.PlaneSize());
        for (int p = 0; p < 3; ++p)
            EXPECT_TRUE(std::equal(img.Plane(p), img.Plane(p) + img.PlaneSize(), photo.Plane(p))) << p;
    }
    // A palette whose check fails, in a file that needs it, and a header's.
    ImageFile::Write(HostImage(2, 1, plugInModeGrayScale, false), dir / "grey.png");
    std::string palette = Load(dir / "grey.png");
    palette[8 + 8 + 9] = 3;  // colour type: palette
    FixPngCrc(&palette, 8);
    palette = testfiles::WithChunksAfterHeader(palette, PngChunk("PLTE", "\0\0\0"s, false));
    std::string header = png;
    header[8 + 8 + 12] ^= 1;
    for (const auto& [name, bytes, reason] : {std::tuple{"plte.png", palette, "damaged PNG: PLTE: CRC error"},
                                              std::tuple{"ihdr.png", header, "damaged PNG: IHDR: CRC error"}}) {
        Save(dir / name, bytes);
        EXPECT_EQ(ReadError(dir / name), reason) << name;
    }
}

TEST(DamagedFiles, ClaimedSizeIsCheckedBeforeReading)
{
    Folder dir;
    ImageFile::Write(Photo(64, 48), dir / "small.jpg");
    const std::string jpeg = Load(dir / "small.jpg");
    struct Case {
        const char* name;
        std::string bytes;
        double limit;
        const char* reason;
    } cases[] = {
        {"wide.jpg", JpegClaiming(jpeg, 20000, 20000), 100,
         "claims 20000x20000 pixels (400.0 megapixels), more than the limit of 100 (see --max-megapixels)"},
        {"huge.jpg", JpegClaiming(jpeg, 60000, 60000), 100,
         "claims 60000x60000 pixels (3600.0 megapixels), more than the limit of 100"},
        // Within the limit, it fails where its data ends, without taking
        // memory for the rows it does not hold.
        {"lying.jpg", JpegClaiming(jpeg, 9000, 9000), 100, "damaged JPEG: Corrupt JPEG data"},
        {"huge.tif", UncompressedTiff(100000, 100000, std::string(400, '\0')), 100,
         "claims 100000x100000 pixels (10000.0 megapixels)"},
        {"honest.tif", UncompressedTiff(20, 20, std::string(400, '\0')), 0.0003,
         "claims 20x20 pixels (0.0004 megapixels), more than the limit of 0.0003"},
        {"big.pgm", "P5\n5000 4000\n255\n", 10, "claims 5000x4000 pixels (20.0 megapixels), more than the limit of 10"},
        {"lying.pgm", "P5\n5000 4000\n255\n\x01\x02", 100,
         "truncated file: the header claims 5000x4000 pixels, 20000000 bytes of samples, the file holds 2"},
        {"lying.tif", UncompressedTiff(5000, 4000, std::string(400, '\0')), 100,
         "damaged TIFF: its uncompressed image needs 20000000 bytes, the file holds 522"},
        // The megapixels said with the decimals that tell them from the limit.
        {"just_over.pgm", "P5\n10001 10000\n255\n", 100,
         "claims 10001x10000 pixels (100.01 megapixels), more than the limit of 100 (see --max-megapixels)"},
        {"one_over.pgm", "P5\n301 1\n255\n", 0.0003, "claims 301x1 pixels (0.000301 megapixels)"},
        // At the limit, which is no whole number of pixels in binary.
        {"at_limit.pgm", "P5\n251 1\n255\n" + std::string(251, '\x40'), 0.000251, ""},
    };
    for (const Case& c : cases) {
        Save(dir / c.name, c.bytes);
        const std::string reason = ReadError(dir / c.name, ReadLimits{c.limit});
        if (*c.reason)
            EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << c.name << ": " << reason;
        else
            EXPECT_EQ(reason, "") << c.name;
    }
    // A file within the limit reads.
    EXPECT_EQ(ReadError(dir / "small.jpg", ReadLimits{64 * 48 / 1e6}), "");
}

// Valid files in a kind the reader does not take are called unsupported,
// never damaged, and never read as something else: signed samples read as
// unsigned ones would give a wrong picture.
TEST(UnsupportedFiles, AreNamedWithWhatTheyHold)
{
    Folder dir;
    auto tiff = [&](const char* name, uint16_t bps, uint16_t sampleFormat, uint16_t photometric = PHOTOMETRIC_RGB,
                    uint16_t inkset = INKSET_CMYK) {
        TIFF* t = TIFFOpen((dir / name).c_str(), "w");
        if (!t)
            return;
        const uint16_t spp = photometric == PHOTOMETRIC_SEPARATED ? 4 : photometric == PHOTOMETRIC_MINISBLACK ? 1 : 3;
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 2u);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 2u);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, spp);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bps);
        TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, sampleFormat);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
        if (photometric == PHOTOMETRIC_SEPARATED)
            TIFFSetField(t, TIFFTAG_INKSET, inkset);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        // A quarter of the range as an integer; a small number as a float.
        std::vector<unsigned char> line(static_cast<size_t>(TIFFScanlineSize(t)));
        for (size_t i = 0; bps >= 8 && i < line.size(); i += bps / 8)
            line[i + bps / 8 - 1] = 0x40;
        for (uint32_t y = 0; y < 2; ++y)
            TIFFWriteScanline(t, line.data(), y, 0);
        TIFFClose(t);
    };
    tiff("floatlab.tif", 32, SAMPLEFORMAT_IEEEFP, PHOTOMETRIC_CIELAB);
    tiff("wide.tif", 32, SAMPLEFORMAT_UINT);
    tiff("signed.tif", 16, SAMPLEFORMAT_INT);
    tiff("signed8.tif", 8, SAMPLEFORMAT_INT);
    tiff("void.tif", 8, SAMPLEFORMAT_VOID);
    tiff("inks.tif", 8, SAMPLEFORMAT_UINT, PHOTOMETRIC_SEPARATED, INKSET_MULTIINK);
    for (int bits : {3, 5, 6, 7, 12})
        tiff(("grey" + std::to_string(bits) + ".tif").c_str(), static_cast<uint16_t>(bits), SAMPLEFORMAT_UINT,
             PHOTOMETRIC_MINISBLACK);
    ImageFile::Write(Photo(16, 8), dir / "eight.jpg");
    const std::string jpeg = Load(dir / "eight.jpg");
    const size_t sof = jpeg.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    std::string twelve = jpeg, lossless = jpeg;
    twelve[sof + 4] = 12;
    lossless[sof + 1] = '\xC3';
    Save(dir / "twelve.jpg", twelve);
    Save(dir / "lossless.jpg", lossless);
    struct Case {
        const char* name;
        const char* reason;
    } cases[] = {
        {"floatlab.tif",
         "unsupported TIFF with 32-bit floating-point samples in photometric interpretation 8 (grey or RGB of 16, "
         "32 or 64 bits)"},
        {"wide.tif", "unsupported TIFF sample size 32 bits (8 or 16; grey and palette images also 1, 2 or 4)"},
        {"signed.tif", "unsupported TIFF with 16-bit signed samples (unsigned integers)"},
        {"signed8.tif", "unsupported TIFF with 8-bit signed samples (unsigned integers)"},
        {"inks.tif", "unsupported separated TIFF that is not CMYK"},
        {"grey3.tif", "unsupported TIFF: grey of 3 bits a sample (grey is read in 1, 2, 4, 8 or 16 bits)"},
        {"grey5.tif", "unsupported TIFF: grey of 5 bits a sample (grey is read in 1, 2, 4, 8 or 16 bits)"},
        {"grey6.tif", "unsupported TIFF: grey of 6 bits a sample (grey is read in 1, 2, 4, 8 or 16 bits)"},
        {"grey7.tif", "unsupported TIFF: grey of 7 bits a sample (grey is read in 1, 2, 4, 8 or 16 bits)"},
        {"grey12.tif", "unsupported TIFF: grey of 12 bits a sample (grey is read in 1, 2, 4, 8 or 16 bits)"},
        {"twelve.jpg", "unsupported JPEG with 12-bit samples (only 8-bit JPEG is read)"},
        {"lossless.jpg", "unsupported JPEG: Unsupported JPEG process: SOF type 0xc3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadError(dir / c.name), c.reason) << c.name;
    // Samples of no stated type are unsigned integers.
    const HostImage untyped = ImageFile::Read(dir / "void.tif");
    EXPECT_EQ(untyped.At(0, 1, 1), 0x40);
}

TEST(PnmMaxval, AnyMaxvalIsScaledToTheNearestHostSample)
{
    Folder dir;
    struct Case {
        const char* name;
        std::string bytes;
        int depth;
        std::vector<uint16_t> samples;
    } cases[] = {
        // 3 of 7: 109.29 -> 109; 4 of 7: 145.7 -> 146.
        {"seven.pgm", "P5\n4 1\n7\n\0\3\4\7"s, 8, {0, 109, 146, 255}},
        {"one.pam", "P7\nWIDTH 2\nHEIGHT 1\nDEPTH 1\nMAXVAL 1\nTUPLTYPE GRAYSCALE\nENDHDR\n\0\1"s, 8, {0, 255}},
        {"exact8.pgm", "P5\n2 1\n255\n\0\x80"s, 8, {0, 128}},
        // 16-bit file range: 65535 -> 32768, 1 -> 0.5 -> 1, 32767 -> 16383.75 -> 16384.
        {"full16.pgm", "P5\n4 1\n65535\n\xFF\xFF\0\1\x7F\xFF\0\0"s, 16, {32768, 1, 16384, 0}},
        {"exact16.pgm", "P5\n2 1\n32768\n\x80\0\0\7"s, 16, {32768, 7}},
        // 1000: 999 -> 32735.2 -> 32735; 256 -> first maxval with two bytes a sample.
        {"odd16.pgm", "P5\n2 1\n1000\n\x03\xE7\x03\xE8"s, 16, {32735, 32768}},
        {"two56.pgm", "P5\n1 1\n256\n\x01\0"s, 16, {32768}},
    };
    for (const Case& c : cases) {
        Save(dir / c.name, c.bytes);
        HostImage img;
        ASSERT_NO_THROW(img = ImageFile::Read(dir / c.name)) << c.name;
        EXPECT_EQ(img.Depth(), c.depth) << c.name;
        ASSERT_EQ(img.PlaneSize(), c.samples.size()) << c.name;
        for (size_t i = 0; i < c.samples.size(); ++i)
            EXPECT_EQ(img.Plane(0)[i], c.samples[i]) << c.name << " sample " << i;
    }
    // A 16-bit PPM with the standard maxval.
    Save(dir / "rgb.ppm", "P6\n1 1\n65535\n\xFF\xFF\x80\x00\x00\x00"s);
    HostImage rgb = ImageFile::Read(dir / "rgb.ppm");
    EXPECT_EQ(rgb.Mode(), plugInModeRGB48);
    EXPECT_EQ(rgb.At(0, 0, 0), 32768);
    EXPECT_EQ(rgb.At(1, 0, 0), 16384);
    EXPECT_EQ(rgb.At(2, 0, 0), 0);
}

// Chunks beside the pixel data that claim 2^31-1 bytes in a file of 70:
// refused from the claim, before memory is taken or the file read on.
TEST(HostileFiles, ChunksClaimingMoreThanTheFileAreRefusedAtOnce)
{
    Folder dir;
    std::string ihdr = "\0\0\0\x0DIHDR\0\0\0\1\0\0\0\1\x08\0\0\0\0\0\0\0\0"s;
    FixPngCrc(&ihdr, 0);
    for (const char* type : {"tEXt", "zTXt", "iTXt", "sCAL", "iCCP", "prVt"}) {
        std::string png = "\x89PNG\r\n\x1a\n"s + ihdr + "\x7F\xFF\xFF\xFF" + type;
        png.resize(70, 'a');
        Save(dir / "hostile.png", png);
        EXPECT_EQ(ReadError(dir / "hostile.png"), "damaged PNG: "s + type + ": chunk data is too large");
    }
}

// The bytes read from a file: what the process read in all, from the kernel's count.
uint64_t BytesReadSoFar()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return 0;
}

// A small image followed by far more data than it needs (a sparse tail, so
// the fixture takes no disk): the reader takes the header and the samples
// it needs, not the rest.
TEST(HostileFiles, PnmReadersStopAfterTheSamples)
{
    Folder dir;
    for (const std::string& head : {"P5\n10 10\n255\n"s, "P7\nWIDTH 10\nHEIGHT 10\nDEPTH 1\nMAXVAL 255\nENDHDR\n"s}) {
        const std::string path = dir / "tail.pgm";
        Save(path, head + std::string(100, '\x40'));
        fs::resize_file(path, uint64_t(256) << 20);
        const uint64_t before = BytesReadSoFar();
        HostImage img = ImageFile::Read(path);
        EXPECT_LT(BytesReadSoFar() - before, uint64_t(1) << 20) << head;
        EXPECT_EQ(img.Width(), 10);
        EXPECT_EQ(img.At(0, 9, 9), 0x40);
    }
}

// What can be read only once is read once; a folder says what it is.
TEST(HostileFiles, PipesAreReadOnceAndFoldersNamed)
{
    Folder dir;
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const char* name : {"photo.png", "photo.tif"}) {
        ImageFile::Write(Photo(12, 8), dir / name);
        const std::string bytes = Load(dir / name);
        std::thread writer([&] { Save(fifo, bytes); });
        HostImage img;
        EXPECT_NO_THROW(img = ImageFile::Read(fifo)) << name;
        writer.join();
        EXPECT_EQ(img.Width(), 12) << name;
        EXPECT_EQ(img.At(1, 5, 3), ImageFile::Read(dir / name).At(1, 5, 3)) << name;
    }
    // The copy taken of the pipe is gone with the read.
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path()))
        EXPECT_EQ(entry.path().filename().string().rfind("fxhost-input.", 0), std::string::npos) << entry.path();

    fs::create_directory(dir / "folder.png");
    EXPECT_EQ(ReadError(dir / "folder.png"), "is a directory, not an image file");
}

// A grey TIFF through libtiff, in strips of `rows` rows or (with `tile`)
// in square tiles; `pages` images, each written after the one before;
// BigTIFF when `big`.
std::string LibTiff(const std::string& path, uint32_t width, uint32_t height, uint32_t rows, uint32_t tile, int pages,
                    bool big = false)
{
    TIFF* t = TIFFOpen(path.c_str(), big ? "w8" : "w");
    for (int page = 0; page < pages; ++page) {
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(t, TIFFTAG_IMAGEDESCRIPTION, "page");
        if (tile) {
            TIFFSetField(t, TIFFTAG_TILEWIDTH, tile);
            TIFFSetField(t, TIFFTAG_TILELENGTH, tile);
            std::vector<unsigned char> block(size_t(tile) * tile, static_cast<unsigned char>(40 + page));
            for (uint32_t y = 0; y < height; y += tile)
                for (uint32_t x = 0; x < width; x += tile)
                    TIFFWriteTile(t, block.data(), x, y, 0, 0);
        } else {
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rows);
            std::vector<unsigned char> line(width, static_cast<unsigned char>(40 + page));
            for (uint32_t y = 0; y < height; ++y)
                TIFFWriteScanline(t, line.data(), y, 0);
        }
        TIFFWriteDirectory(t);
    }
    TIFFClose(t);
    return Load(path);
}

// What a stream is copied to when its writer sends `bytes`, then more, and
// keeps the pipe open: a reader that waited for its end would wait until
// the writer gives up, and then take the bytes after the file too.
std::string StreamCopy(const std::string& fifo, const std::string& bytes, std::vector<std::string>* notes)
{
    const int writer = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    const std::string sent = bytes + std::string(4096, '\x55');
    if (writer < 0 || write(writer, sent.data(), sent.size()) != static_cast<ssize_t>(sent.size()))
        return "cannot feed the FIFO";
    auto copy = std::async(std::launch::async, [&] {
        const ReopenableInput input(fifo);
        ImageFile::Read(input.Path(), {}, notes);
        return Load(input.Path());
    });
    if (copy.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
        ADD_FAILURE() << "the stream was read past its TIFF";
    close(writer);
    return copy.get();
}

// A TIFF stream is read up to the furthest byte its directories, their
// values and its strips or tiles reach, and no further: not waiting for the
// pipe to end, never copying what comes after it, losing none of its pages
// or metadata.
TEST(HostileFiles, TiffStreamsEndWhereTheirDirectoriesSay)
{
    Folder dir;
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The EXIF directory last, and its one value after it: a date.
    const std::string date = "2024:05:06 07:08:09\0"s;
    std::string exif = HandTiff("\x10\x20"s, {{256, 3, 1, 2},
                                              {257, 3, 1, 1},
                                              {258, 3, 1, 8},
                                              {262, 3, 1, 1},
                                              {273, 4, 1, 8},
                                              {279, 4, 1, 2},
                                              {34665, 4, 1, 0}});
    const uint32_t exifAt = static_cast<uint32_t>(exif.size());
    std::memcpy(&exif[exifAt - 4 - 4], &exifAt, 4);
    const uint32_t dateAt = exifAt + 2 + 12 + 4;
    exif += "\x01\0"s + "\x03\x90\x02\0"s + "\x14\0\0\0"s + std::string(reinterpret_cast<const char*>(&dateAt), 4) +
            std::string(4, '\0') + date;
    // An old-style JPEG stream (of a thumbnail, say) after the directory.
    const auto withJpegAt = [](uint32_t at) {
        return HandTiff("\x10\x20"s, {{256, 3, 1, 2},
                                      {257, 3, 1, 1},
                                      {258, 3, 1, 8},
                                      {262, 3, 1, 1},
                                      {273, 4, 1, 8},
                                      {279, 4, 1, 2},
                                      {513, 4, 1, at},
                                      {514, 4, 1, 30}});
    };
    const std::string jpegLast =
        withJpegAt(static_cast<uint32_t>(withJpegAt(0).size())) + "\xFF\xD8"s + std::string(26, '\x33') + "\xFF\xD9"s;
    const struct {
        const char* name;
        std::string bytes;
        int images;
    } cases[] = {
        {"strips", LibTiff(dir / "strips.tif", 5, 7, 2, 0, 1), 1},
        {"tiles", LibTiff(dir / "tiles.tif", 40, 40, 0, 32, 1), 1},
        {"pages", LibTiff(dir / "pages.tif", 9, 3, 1, 0, 3), 3},
        {"bigtiff_pages", LibTiff(dir / "big.tif", 9, 5, 2, 0, 2, true), 2},
        {"exif_last", exif, 1},
        {"jpeg_stream_last", jpegLast, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> notes;
        const std::string copy = StreamCopy(fifo, c.bytes, &notes);
        EXPECT_EQ(copy, c.bytes);
        if (c.images > 1)
            EXPECT_EQ(notes, std::vector<std::string>{"the file holds " + std::to_string(c.images) +
                                                      " images; the first is read, the others are left"});
        std::string warning;
        if (c.bytes == exif)
            EXPECT_NE(ImageMetadata::FromBytes(copy, &warning).ExifBlock().value_or("").find(date), std::string::npos);
        // Fed a byte at a time, it never asks for more than the file holds.
        const auto* head = reinterpret_cast<const unsigned char*>(c.bytes.data());
        const auto extent = CodecOfHead(head, 16)->streamExtent(head, 16, uint64_t(1) << 30, {});
        const StreamExtent::ReadAt at = [&](uint64_t offset, unsigned char* to, size_t n) {
            ASSERT_LE(offset + n, c.bytes.size());
            std::memcpy(to, head + offset, n);
        };
        uint64_t have = 16;
        for (uint64_t want = extent->Want(have, at); have < want; want = extent->Want(++have, at))
            ASSERT_LE(want, c.bytes.size()) << "with " << have << " bytes";
        EXPECT_EQ(have, c.bytes.size());
    }
}

// A TIFF's damage is named once, in words: no file name repeated from
// libtiff, no row number that is not one, never read as something else.
TEST(DamagedFiles, TiffDamageIsSaidInWords)
{
    Folder dir;
    // A palette image whose colour map holds 48 of its 768 entries: libtiff
    // drops the map with a warning and would hand out the indices as grey.
    {
        TIFF* t = TIFFOpen((dir / "palette.tif").c_str(), "w");
        ASSERT_NE(t, nullptr);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 2u);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 1u);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
        std::vector<uint16_t> map(256, 0x8000);
        TIFFSetField(t, TIFFTAG_COLORMAP, map.data(), map.data(), map.data());
        unsigned char indices[2] = {3, 200};
        TIFFWriteScanline(t, indices, 0, 0);
        TIFFClose(t);
    }
    std::string palette = Load(dir / "palette.tif");
    ASSERT_EQ(ReadError(dir / "palette.tif"), "");
    const size_t colourMap = palette.find(std::string("\x40\x01\x03\x00\x00\x03\x00\x00", 8));
    ASSERT_NE(colourMap, std::string::npos);
    palette[colourMap + 4] = 48;
    palette[colourMap + 5] = 0;

    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"palette.tif", palette, "damaged TIFF: its colour map is cut short or unreadable, so its colours are unknown"},
        {"narrow.tif", TinyTiff(0, 5, std::string(10, '\0')),
         "damaged TIFF: its rows hold no pixels (an image width of 0)"},
        {"flat.tif", TinyTiff(5, 0, std::string(10, '\0')),
         "damaged TIFF: it holds no rows of pixels (an image height of 0)"},
        // libtiff finds no directory and gives no reason.
        {"nowhere.tif", "II*\0\0\0\0\0"s + std::string(64, '\0'),
         "damaged TIFF: its header points to no image (the first directory offset is 0)"},
        // LZW data claimed longer than the file: libtiff's message counts
        // rows from -1 as an unsigned number.
        {"short.tif", TinyTiff(4, 4, std::string(10, '\x80'), 5, 4000),
         "damaged TIFF: the file ends inside its image data (a block of 4000 bytes holds only"},
        // libtiff names the file in this one; the caller names it already.
        {"planar.tif", TinyTiff(4, 4, std::string(16, '\0'), 1, 0, {{284, 3, 1, 92}}),
         "damaged TIFF: Bad value 92 for \"PlanarConfiguration\" tag"},
    };
    for (const Case& c : cases) {
        Save(dir / c.name, c.bytes);
        const std::string reason = ReadError(dir / c.name);
        EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << c.name << ": " << reason;
        EXPECT_EQ(reason.find(dir / c.name), std::string::npos) << reason;
        EXPECT_EQ(reason.find("4294967295"), std::string::npos) << reason;
    }
}

// A progressive JPEG of `components` colours (1 or 3) and as many scans as
// libjpeg allows: each component's DC and each of its 63 AC frequencies
// alone, every one in 11 steps of precision (2112 scans for colour).
std::string ManyScanJpeg(const std::string& path, int components)
{
    std::vector<jpeg_scan_info> scans;
    for (int c = 0; c < components; ++c)
        for (int k = 0; k <= 63; ++k)
            for (int al = 10; al >= 0; --al) {
                jpeg_scan_info s{};
                s.comps_in_scan = 1;
                s.component_index[0] = c;
                s.Ss = s.Se = k;
                s.Ah = al == 10 ? 0 : al + 1;
                s.Al = al;
                scans.push_back(s);
            }
    FILE* f = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = 8;
    cinfo.image_height = 8;
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    cinfo.scan_info = scans.data();
    cinfo.num_scans = static_cast<int>(scans.size());
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(8 * static_cast<size_t>(components), 90);
    while (cinfo.next_scanline < 8) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(f);
    return std::to_string(scans.size());
}

// Thousands of scans take minutes to decode at photograph size: a file of
// more than a thousand is refused as no encoder writes one; 704 still read.
TEST(DamagedFiles, JpegOfThousandsOfScansIsRefused)
{
    Folder dir;
    ASSERT_EQ(ManyScanJpeg(dir / "grey.jpg", 1), "704");
    ASSERT_EQ(ManyScanJpeg(dir / "colour.jpg", 3), "2112");
    EXPECT_EQ(ReadError(dir / "grey.jpg"), "");
    EXPECT_EQ(ReadError(dir / "colour.jpg").rfind("damaged JPEG: more than 1000 progressive scans", 0), 0u)
        << ReadError(dir / "colour.jpg");
}

// Bytes libjpeg skips among the coded pixels cost nothing it decodes: the
// picture is read as libjpeg reads it, and the note names the bytes and
// says the picture may be damaged before them, as a damaged block leaves
// the same warning alone. A header claiming fewer rows than the file holds
// is one such: its other rows are the bytes skipped.
TEST(DamagedFiles, StrayBytesAmongTheCodedPixelsAreReadAsLibjpegReadsThem)
{
    Folder dir;
    const std::string clean = RestartJpeg(40, 64);
    Save(dir / "clean.jpg", clean);
    const HostImage expected = ImageFile::Read(dir / "clean.jpg");
    std::string beforeEnd = clean;
    beforeEnd.insert(beforeEnd.size() - 2, std::string(40, '\x3C'));
    const struct {
        const char* name;
        std::string bytes;
        const char* where;
        int height;
    } cases[] = {
        {"restart.jpg", BeforeRestart(clean, 1, "\x12\x34\x56\x78\x9A\xBC\xDE\xF0\x12\x34\x56\x78"),
         "before a restart marker", 64},
        {"two_restarts.jpg", BeforeRestart(BeforeRestart(clean, 2, std::string(2634, '\x01')), 0, "abcdefghijklmnop"),
         "before 2 of its markers", 64},
        {"end.jpg", beforeEnd, "before its end marker", 64},
        {"short_claim.jpg", JpegClaiming(clean, 40, 16), "before", 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned stray = LibjpegStrayBytes(c.bytes);
        ASSERT_GT(stray, 0u);
        Save(dir / c.name, c.bytes);
        std::vector<std::string> notes;
        HostImage read;
        ASSERT_NO_THROW(read = ImageFile::Read(dir / c.name, {}, &notes));
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].rfind(std::to_string(stray) + " stray bytes " + c.where, 0), 0u) << notes[0];
        EXPECT_NE(notes[0].find("the picture may be damaged before them"), std::string::npos) << notes[0];
        ASSERT_EQ(read.Width(), 40);
        ASSERT_EQ(read.Height(), c.height);
        for (int p = 0; p < 3; ++p)
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < 40; ++x)
                    ASSERT_EQ(read.Sample(p, x, y), expected.Sample(p, x, y)) << p << " " << x << " " << y;
    }
    std::vector<std::string> notes;
    ImageFile::Read(dir / "clean.jpg", {}, &notes);
    EXPECT_TRUE(notes.empty());
    // Stray bytes do not excuse data lost after them.
    const std::string stray = BeforeRestart(clean, 0, "\x12\x34\x56");
    Save(dir / "stray_cut.jpg", stray.substr(0, stray.size() * 2 / 3));
    EXPECT_EQ(ReadError(dir / "stray_cut.jpg"), "damaged JPEG: Premature end of JPEG file");
}

}  // namespace imagefiledamage_test
}  // namespace fxhost
