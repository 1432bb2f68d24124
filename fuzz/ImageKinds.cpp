// Starting inputs of the image readers: small files of the kinds cameras,
// scanners and editors write, made through each format's own library, so
// the fuzzer begins on every decoding path rather than on our writers' few.
#include "ImageReaders.h"

#include <jpeglib.h>
#include <lcms2.h>
#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace fxfuzz {

namespace {

// Side of the TIFF, PNG and JPEG images. TIFF wants tile sides in multiples of 16, so one tile
// covers the whole image, and a JPEG block group with 2x2 sampling is also 16 by 16.
constexpr uint32_t kSide = 16;

// An EXIF block (orientation 6, a resolution) as cameras store it, big-endian.
std::vector<unsigned char> ExifBlock()
{
    // Each entry is tag, type 3 (a 16-bit number), count 1 and a four-byte value field. The number
    // sits in the first two bytes of that field, followed by padding. The whole block is 8 + 2 +
    // 24 + 4 = 38 bytes.
    return {'M',  'M',  0, 42, 0, 0, 0, 8,              // header, first IFD at 8
            0,    2,                                    // two entries
            0x01, 0x12, 0, 3,  0, 0, 0, 1, 0, 6, 0, 0,  // orientation 6
            0x01, 0x28, 0, 3,  0, 0, 0, 1, 0, 2, 0, 0,  // resolution unit: inch
            0,    0,    0, 0};                          // no next IFD
}

// An sRGB profile as editors embed it.
std::vector<unsigned char> SrgbProfile()
{
    std::vector<unsigned char> bytes;
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    // The first call, with no buffer, only reports the size; the second fills the buffer. Any
    // failure ends in an empty vector, which the writers take as no profile.
    if (profile && cmsSaveProfileToMem(profile, nullptr, &size) && size > 0) {
        bytes.resize(size);
        if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
            bytes.clear();
    }
    if (profile)
        cmsCloseProfile(profile);
    return bytes;
}

// Varies with byte, row and page so that neighbours differ, and wraps at 256: i = 10, y = 2, page
// = 1 gives 290 + 14 + 13 = 317, stored as 61.
unsigned char Pattern(size_t i, uint32_t y, int page) { return static_cast<unsigned char>(i * 29 + y * 7 + page * 13); }

// ---- TIFF

struct TiffKind {
    // Becomes the seed's file name, without the extension. The tables fill these structs by
    // position, so the order of the fields must match them.
    const char* name;
    uint16_t spp, bps, photometric, sampleFormat, compression;
    int pages = 1;
    uint16_t extra = 0;  // EXTRASAMPLE_* of the last sample, when it is alpha
    bool separate = false, tiled = false, big = false;
    // Zero leaves the tag unset.
    uint16_t predictor = 0;
};

// Fills the buffer with samples of the kind's format. 32- and 64-bit floats get real values from 0
// to 1, since arbitrary bytes could form NaN or huge numbers; everything else, 16-bit floats
// included, gets the byte pattern.
void FillTiffRow(const TiffKind& k, std::vector<unsigned char>& row, uint32_t y, int page)
{
    if (k.sampleFormat == SAMPLEFORMAT_IEEEFP && k.bps == 32) {
        for (size_t i = 0; i + 4 <= row.size(); i += 4) {
            // Sample 20 of row 3 gives 23 % 17 = 6, so 6 / 16 = 0.375. The remainder reaches 16,
            // which makes 1.0 the largest value.
            const float v = float((i / 4 + y) % 17) / 16;
            std::memcpy(&row[i], &v, 4);
        }
    } else if (k.sampleFormat == SAMPLEFORMAT_IEEEFP && k.bps == 64) {
        for (size_t i = 0; i + 8 <= row.size(); i += 8) {
            const double v = double((i / 8 + y) % 17) / 16;
            std::memcpy(&row[i], &v, 8);
        }
    } else {
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = Pattern(i, y, page);
    }
}

// Writes one directory per page, tags first and pixels after, because libtiff derives the strip or
// tile sizes from the tags.
void WriteTiffKind(const TiffKind& k, const std::string& path)
{
    // The 8 selects BigTIFF, with 64-bit offsets.
    TIFF* t = TIFFOpen(path.c_str(), k.big ? "w8" : "w");
    if (!t)
        return;
    const bool jpeg = k.compression == COMPRESSION_JPEG;
    for (int page = 0; page < k.pages; ++page) {
        // Set again for each page, since libtiff starts the next directory with empty tags.
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kSide);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, kSide);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, k.spp);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, k.bps);
        TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, k.sampleFormat);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, k.photometric);
        // Must precede the predictor and the JPEG colour mode below: libtiff knows those tags only
        // once their codec is chosen.
        TIFFSetField(t, TIFFTAG_COMPRESSION, k.compression);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, k.separate ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
        if (k.tiled) {
            TIFFSetField(t, TIFFTAG_TILEWIDTH, kSide);
            TIFFSetField(t, TIFFTAG_TILELENGTH, kSide);
        } else {
            // Several strips, as most writers make; JPEG strips hold whole MCUs.
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, jpeg ? kSide : 4u);
        }
        // The tag takes a count and an array, even for a single extra sample.
        if (k.extra) {
            const uint16_t extra[] = {k.extra};
            TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
        }
        if (k.predictor)
            TIFFSetField(t, TIFFTAG_PREDICTOR, k.predictor);
        if (k.photometric == PHOTOMETRIC_SEPARATED)
            TIFFSetField(t, TIFFTAG_INKSET, INKSET_CMYK);
        // With JPEG, libtiff takes RGB samples and converts them itself. Without it, the
        // subsampling is set to 1,1 in place of the default 2,2, so each pixel has its three
        // samples and a row keeps the plain layout. Both choices change the scanline size asked
        // for below.
        if (k.photometric == PHOTOMETRIC_YCBCR && jpeg)
            TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        else if (k.photometric == PHOTOMETRIC_YCBCR)
            TIFFSetField(t, TIFFTAG_YCBCRSUBSAMPLING, 1, 1);
        std::vector<uint16_t> map;
        if (k.photometric == PHOTOMETRIC_PALETTE) {
            // One entry for each possible index: 4 bits need 16, 8 bits need 256. The product
            // wraps at 16 bits, so entry 16 is 65584 - 65536 = 48. All three channels share the
            // map, which makes the palette grey.
            for (size_t i = 0; i < (size_t(1) << k.bps); ++i)
                map.push_back(static_cast<uint16_t>(i * 4099));
            TIFFSetField(t, TIFFTAG_COLORMAP, map.data(), map.data(), map.data());
        }
        if (k.pages > 1) {
            TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
            TIFFSetField(t, TIFFTAG_PAGENUMBER, uint16_t(page), uint16_t(k.pages));
        }
        // Separate planes are written one sample at a time; contiguous data needs a single pass,
        // with all samples side by side in the buffer.
        const uint16_t planes = k.separate ? k.spp : 1;
        if (k.tiled) {
            // The size covers one plane when planes are separate. The maximum turns an error
            // result below zero into an empty buffer instead of an enormous allocation.
            std::vector<unsigned char> tile(static_cast<size_t>(std::max<tmsize_t>(TIFFTileSize(t), 0)));
            for (uint16_t s = 0; s < planes; ++s) {
                // The whole tile is filled as one long row, and the plane number stands in for the
                // row, so planes differ from each other.
                FillTiffRow(k, tile, s, page);
                TIFFWriteTile(t, tile.data(), 0, 0, 0, s);
            }
        } else {
            std::vector<unsigned char> row(static_cast<size_t>(std::max<tmsize_t>(TIFFScanlineSize(t), 0)));
            for (uint16_t s = 0; s < planes; ++s)
                for (uint32_t y = 0; y < kSide; ++y) {
                    // Adding the plane to the row shifts the pattern, so separate planes do not
                    // repeat the same bytes.
                    FillTiffRow(k, row, y + s, page);
                    TIFFWriteScanline(t, row.data(), y, s);
                }
        }
        // Ends this page and opens the next; without it, the pages would share one directory.
        TIFFWriteDirectory(t);
    }
    TIFFClose(t);
}

// ---- PNG

struct PngKind {
    const char* name;
    int colourType, depth;
    // The transparent flag means an alpha table for palette images and a single transparent colour
    // for grey and RGB.
    bool interlaced = false, icc = false, exif = false, transparent = false, extras = false;
};

// Builds the profile, palette and pixels before the setjmp, so a libpng error that jumps back
// skips no destructor; both paths then meet at the clean-up.
void WritePngKind(const PngKind& k, const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const std::vector<unsigned char> profile = k.icc ? SrgbProfile() : std::vector<unsigned char>();
    std::vector<unsigned char> exif = ExifBlock();
    std::vector<png_color> palette(256);
    std::vector<png_byte> alphas(256);
    // Samples per pixel, needed for the row size; palette and plain grey images have one.
    const int channels = k.colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                         : k.colourType == PNG_COLOR_TYPE_RGB     ? 3
                         : k.colourType == PNG_COLOR_TYPE_GA      ? 2
                                                                  : 1;
    // Rows are rounded up to whole bytes: 16 grey pixels of 1 bit take 2 bytes, 16 RGB pixels of
    // 16 bits take 96.
    std::vector<png_byte> pixels(size_t(kSide) * ((kSide * channels * k.depth + 7) / 8));
    std::vector<png_bytep> rows(kSide);
    for (uint32_t y = 0; y < kSide; ++y) {
        // Dividing the total by the number of rows gives back the bytes per row.
        rows[y] = pixels.data() + y * (pixels.size() / kSide);
        for (size_t i = 0; i < pixels.size() / kSide; ++i)
            rows[y][i] = Pattern(i, y, 0);
    }
    // The first return is 0 and enters the block. A libpng error returns here with another value,
    // skips the block and falls through to the clean-up. The null check comes first because
    // png_jmpbuf needs a live struct.
    if (info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_set_IHDR(png, info, kSide, kSide, k.depth, k.colourType,
                     k.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        if (k.colourType == PNG_COLOR_TYPE_PALETTE) {
            // At most 256, at depth 8, which is the size both vectors were given.
            const int entries = 1 << k.depth;
            // The casts wrap the products at 256: entry 7 has a red of 259 - 256 = 3.
            for (int i = 0; i < entries; ++i)
                palette[size_t(i)] = {png_byte(i * 37), png_byte(255 - i), png_byte(i * 3)};
            png_set_PLTE(png, info, palette.data(), entries);
            if (k.transparent) {
                // Entry 0 is opaque and the next ones fade by 9 each, down to 120 at entry 15; at
                // depth 8 the values wrap, so entry 29 has 255 - 261 + 256 = 250.
                for (int i = 0; i < entries; ++i)
                    alphas[size_t(i)] = png_byte(255 - i * 9);
                png_set_tRNS(png, info, alphas.data(), entries, nullptr);
            }
        } else if (k.transparent) {
            // Grey images use the gray field and RGB images the other three; setting all of them
            // to 1 serves both.
            png_color_16 key{};
            key.gray = key.red = key.green = key.blue = 1;
            png_set_tRNS(png, info, nullptr, 0, &key);
        }
        if (!profile.empty())
            png_set_iCCP(png, info, "sRGB profile", PNG_COMPRESSION_TYPE_BASE, profile.data(),
                         png_uint_32(profile.size()));
        if (k.exif)
            png_set_eXIf_1(png, info, png_uint_32(exif.size()), exif.data());
        if (k.extras) {
            png_set_gAMA(png, info, 1 / 2.2);
            // 11811 pixels per metre is 300 per inch.
            png_set_pHYs(png, info, 11811, 11811, PNG_RESOLUTION_METER);
            png_text text{};
            text.compression = PNG_TEXT_COMPRESSION_zTXt;
            text.key = const_cast<char*>("Comment");
            text.text = const_cast<char*>("made for the fuzzer's first inputs");
            png_set_text(png, info, &text, 1);
        }
        // Writes the chunks that describe the image, so everything set on info has to be in place
        // by now. The image goes out in one call because interlacing passes over the rows several
        // times.
        png_write_info(png, info);
        png_write_image(png, rows.data());
        png_write_end(png, info);
    }
    // Reached after success and after an error alike, so the structs and the file are released
    // either way.
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// ---- JPEG

struct JpegKind {
    const char* name;
    int components;
    // The colour space of the pixels handed in, then the one stored in the file; libjpeg converts
    // when they differ.
    J_COLOR_SPACE in, out;
    int h = 1, v = 1;  // sampling of the first component
    bool progressive = false, arithmetic = false, restarts = false, exif = false, icc = false, optimize = false;
    int quality = 85;
};

struct JpegFailure {
    // Must stay the first member: JpegFail gets a pointer to the manager and casts it back to the
    // whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// An error handler of libjpeg must not return, and the default one exits the process. This one
// jumps back into CompressJpeg instead.
void JpegFail(j_common_ptr c) { std::longjmp(reinterpret_cast<JpegFailure*>(c->err)->jump, 1); }

// No C++ object lives in this function: a libjpeg error jumps out of it.
void CompressJpeg(const JpegKind& k, FILE* file, unsigned char* pixels, const unsigned char* exif, unsigned exifSize,
                  const unsigned char* icc, unsigned iccSize)
{
    jpeg_compress_struct c;
    JpegFailure failure;
    // Fills in the default handlers, so the error_exit of our own has to be set after it.
    c.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = JpegFail;
    jpeg_create_compress(&c);
    // An error during the steps below returns here with 1; the compressor is released and the
    // caller still closes the file.
    if (setjmp(failure.jump)) {
        jpeg_destroy_compress(&c);
        return;
    }
    jpeg_stdio_dest(&c, file);
    c.image_width = kSide;
    c.image_height = kSide;
    c.input_components = k.components;
    c.in_color_space = k.in;
    // Derives its defaults from the input colour space and component count, which must therefore
    // be set before it.
    jpeg_set_defaults(&c);
    // Resets the sampling factors for the chosen space, so those of the kind are set after it.
    jpeg_set_colorspace(&c, k.out);
    jpeg_set_quality(&c, k.quality, TRUE);
    // The first component is sampled h by v: 2 and 1 give 4:2:2, 2 and 2 give 4:2:0 for YCbCr,
    // whose other components stay at 1 by 1.
    c.comp_info[0].h_samp_factor = k.h;
    c.comp_info[0].v_samp_factor = k.v;
    // The scan script depends on the components and colour space, so it comes after both are
    // settled.
    if (k.progressive)
        jpeg_simple_progression(&c);
    c.arith_code = k.arithmetic ? TRUE : FALSE;
    c.optimize_coding = k.optimize ? TRUE : FALSE;
    // Restarts after each row of block groups; with 2x1 sampling these are 8 lines high, so the
    // image has two.
    if (k.restarts)
        c.restart_in_rows = 1;
    jpeg_start_compress(&c, TRUE);
    // Extra markers belong between the start of compression and the first scanline. A size of zero
    // means there is nothing to write.
    if (exifSize)
        jpeg_write_marker(&c, JPEG_APP0 + 1, exif, exifSize);
    if (iccSize)
        jpeg_write_icc_profile(&c, icc, iccSize);
    // jpeg_write_scanlines advances next_scanline, which both picks the row and ends the loop.
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = pixels + size_t(c.next_scanline) * kSide * unsigned(k.components);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
}

// Owns the vectors and the file while CompressJpeg gets bare pointers, so a jump inside it leaves
// their release to this function.
void WriteJpegKind(const JpegKind& k, const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    std::vector<unsigned char> pixels(size_t(kSide) * kSide * unsigned(k.components));
    // The row is recovered from the byte index: CMYK has 64 bytes per row, so byte 130 lies in row
    // 2.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = Pattern(i, uint32_t(i / (kSide * unsigned(k.components))), 0);
    std::vector<unsigned char> exif;
    if (k.exif) {
        const std::vector<unsigned char> block = ExifBlock();
        // The APP1 payload starts with this six-byte identifier, which brings the 38-byte block to
        // 44.
        exif = {'E', 'x', 'i', 'f', 0, 0};
        exif.insert(exif.end(), block.begin(), block.end());
    }
    const std::vector<unsigned char> icc = k.icc ? SrgbProfile() : std::vector<unsigned char>();
    CompressJpeg(k, file, pixels.data(), exif.data(), unsigned(exif.size()), icc.data(), unsigned(icc.size()));
    std::fclose(file);
}

}  // namespace

// Writes each kind to the same scratch path and copies it into the seed folder before the next one
// overwrites it. Removing the scratch file is left to the caller.
void AddTiffKinds(SeedWriter& seeds, const std::string& scratch)
{
    constexpr uint16_t kUint = SAMPLEFORMAT_UINT, kFloat = SAMPLEFORMAT_IEEEFP;
    constexpr uint16_t kRgb = PHOTOMETRIC_RGB, kGrey = PHOTOMETRIC_MINISBLACK;
    constexpr uint16_t kAssoc = EXTRASAMPLE_ASSOCALPHA, kUnassoc = EXTRASAMPLE_UNASSALPHA;
    // After the compression come pages, extra, separate, tiled, big and predictor; a row stops
    // where the defaults suffice. The trailing 2 is horizontal differencing.
    TiffKind kinds[] = {
        {"palette8", 1, 8, PHOTOMETRIC_PALETTE, kUint, COMPRESSION_NONE},
        {"palette4-packbits", 1, 4, PHOTOMETRIC_PALETTE, kUint, COMPRESSION_PACKBITS},
        {"palette2", 1, 2, PHOTOMETRIC_PALETTE, kUint, COMPRESSION_LZW},
        {"palette1", 1, 1, PHOTOMETRIC_PALETTE, kUint, COMPRESSION_NONE},
        {"bilevel-fax4", 1, 1, PHOTOMETRIC_MINISWHITE, kUint, COMPRESSION_CCITTFAX4},
        {"bilevel-packbits", 1, 1, PHOTOMETRIC_MINISBLACK, kUint, COMPRESSION_PACKBITS},
        {"grey2", 1, 2, kGrey, kUint, COMPRESSION_NONE},
        {"grey4-lzw", 1, 4, kGrey, kUint, COMPRESSION_LZW},
        {"grey8-deflate-predictor", 1, 8, kGrey, kUint, COMPRESSION_ADOBE_DEFLATE, 1, 0, false, false, false, 2},
        {"grey8-miniswhite", 1, 8, PHOTOMETRIC_MINISWHITE, kUint, COMPRESSION_NONE},
        {"grey16-lzw-predictor", 1, 16, kGrey, kUint, COMPRESSION_LZW, 1, 0, false, false, false, 2},
        {"grey32", 1, 32, kGrey, kUint, COMPRESSION_NONE},
        {"grey-alpha8", 2, 8, kGrey, kUint, COMPRESSION_LZW, 1, kUnassoc},
        {"grey-alpha16-deflate", 2, 16, kGrey, kUint, COMPRESSION_ADOBE_DEFLATE, 1, kAssoc},
        {"rgb8", 3, 8, kRgb, kUint, COMPRESSION_NONE},
        {"rgb8-packbits", 3, 8, kRgb, kUint, COMPRESSION_PACKBITS},
        {"rgb8-lzw-pages", 3, 8, kRgb, kUint, COMPRESSION_LZW, 3},
        {"rgb8-deflate-tiled", 3, 8, kRgb, kUint, COMPRESSION_ADOBE_DEFLATE, 1, 0, false, true},
        {"rgb8-separate", 3, 8, kRgb, kUint, COMPRESSION_NONE, 1, 0, true},
        {"rgb16-deflate", 3, 16, kRgb, kUint, COMPRESSION_ADOBE_DEFLATE},
        {"rgb16-separate-tiled-lzw", 3, 16, kRgb, kUint, COMPRESSION_LZW, 1, 0, true, true},
        {"rgb16-bigtiff", 3, 16, kRgb, kUint, COMPRESSION_NONE, 1, 0, false, false, true},
        {"rgba8-associated", 4, 8, kRgb, kUint, COMPRESSION_LZW, 1, kAssoc},
        {"rgba16-unassociated", 4, 16, kRgb, kUint, COMPRESSION_NONE, 1, kUnassoc},
        {"rgba8-separate-tiled", 4, 8, kRgb, kUint, COMPRESSION_PACKBITS, 1, kUnassoc, true, true},
        {"rgb-jpeg", 3, 8, kRgb, kUint, COMPRESSION_JPEG},
        {"ycbcr", 3, 8, PHOTOMETRIC_YCBCR, kUint, COMPRESSION_NONE},
        {"ycbcr-jpeg", 3, 8, PHOTOMETRIC_YCBCR, kUint, COMPRESSION_JPEG},
        {"ycbcr-jpeg-tiled", 3, 8, PHOTOMETRIC_YCBCR, kUint, COMPRESSION_JPEG, 1, 0, false, true},
        {"grey-jpeg", 1, 8, kGrey, kUint, COMPRESSION_JPEG},
        {"cmyk8", 4, 8, PHOTOMETRIC_SEPARATED, kUint, COMPRESSION_LZW},
        {"cmyk16-separate", 4, 16, PHOTOMETRIC_SEPARATED, kUint, COMPRESSION_NONE, 1, 0, true},
        {"lab8", 3, 8, PHOTOMETRIC_CIELAB, kUint, COMPRESSION_NONE},
        {"half-rgb", 3, 16, kRgb, kFloat, COMPRESSION_NONE},
        {"float-rgb-deflate-predictor", 3, 32, kRgb, kFloat, COMPRESSION_ADOBE_DEFLATE, 1, 0, false, false, false,
         PREDICTOR_FLOATINGPOINT},
        {"float-grey", 1, 32, kGrey, kFloat, COMPRESSION_ADOBE_DEFLATE},
        {"float-rgba-tiled", 4, 32, kRgb, kFloat, COMPRESSION_NONE, 1, kAssoc, false, true},
        {"double-grey", 1, 64, kGrey, kFloat, COMPRESSION_NONE},
        {"signed-grey16", 1, 16, kGrey, SAMPLEFORMAT_INT, COMPRESSION_NONE},
    };
    for (const TiffKind& k : kinds) {
        WriteTiffKind(k, scratch);
        seeds.AddFile(std::string(k.name) + ".tif", scratch);
    }
}

void AddPngKinds(SeedWriter& seeds, const std::string& scratch)
{
    constexpr int kGrey = PNG_COLOR_TYPE_GRAY, kGreyAlpha = PNG_COLOR_TYPE_GRAY_ALPHA, kRgb = PNG_COLOR_TYPE_RGB,
                  kRgba = PNG_COLOR_TYPE_RGB_ALPHA, kPalette = PNG_COLOR_TYPE_PALETTE;
    // After the depth come interlaced, icc, exif, transparent and extras.
    const PngKind kinds[] = {
        {"grey1", kGrey, 1},
        {"grey2", kGrey, 2},
        {"grey4-interlaced", kGrey, 4, true},
        {"grey8-key", kGrey, 8, false, false, false, true},
        {"grey16", kGrey, 16},
        {"grey-alpha8", kGreyAlpha, 8},
        {"grey-alpha16-interlaced", kGreyAlpha, 16, true},
        {"rgb8-icc", kRgb, 8, false, true},
        {"rgb8-exif-text", kRgb, 8, false, false, true, false, true},
        {"rgb16-interlaced-key", kRgb, 16, true, false, false, true},
        {"rgba8-interlaced", kRgba, 8, true},
        {"rgba16-icc-exif", kRgba, 16, false, true, true},
        {"palette1", kPalette, 1},
        {"palette2", kPalette, 2},
        {"palette4-alpha", kPalette, 4, false, false, false, true},
        {"palette8-alpha-interlaced", kPalette, 8, true, false, false, true},
    };
    for (const PngKind& k : kinds) {
        WritePngKind(k, scratch);
        seeds.AddFile(std::string(k.name) + ".png", scratch);
    }
}

void AddJpegKinds(SeedWriter& seeds, const std::string& scratch)
{
    // After the colour spaces come h, v, progressive, arithmetic, restarts, exif, icc, optimize
    // and quality.
    const JpegKind kinds[] = {
        {"grey", 1, JCS_GRAYSCALE, JCS_GRAYSCALE},
        {"grey-progressive", 1, JCS_GRAYSCALE, JCS_GRAYSCALE, 1, 1, true},
        {"rgb-444", 3, JCS_RGB, JCS_YCbCr},
        {"rgb-422", 3, JCS_RGB, JCS_YCbCr, 2, 1},
        {"rgb-420", 3, JCS_RGB, JCS_YCbCr, 2, 2},
        {"rgb-440", 3, JCS_RGB, JCS_YCbCr, 1, 2},
        {"rgb-411", 3, JCS_RGB, JCS_YCbCr, 4, 1},
        {"rgb-420-progressive", 3, JCS_RGB, JCS_YCbCr, 2, 2, true},
        {"rgb-420-arithmetic", 3, JCS_RGB, JCS_YCbCr, 2, 2, false, true},
        {"rgb-422-restarts", 3, JCS_RGB, JCS_YCbCr, 2, 1, false, false, true},
        {"rgb-unconverted", 3, JCS_RGB, JCS_RGB},
        {"rgb-420-exif", 3, JCS_RGB, JCS_YCbCr, 2, 2, false, false, false, true},
        {"rgb-444-icc", 3, JCS_RGB, JCS_YCbCr, 1, 1, false, false, false, false, true},
        {"rgb-progressive-exif-icc-optimized", 3, JCS_RGB, JCS_YCbCr, 2, 2, true, false, false, true, true, true, 95},
        {"cmyk", 4, JCS_CMYK, JCS_CMYK},
        {"ycck-progressive", 4, JCS_CMYK, JCS_YCCK, 2, 2, true},
        {"rgb-low-quality", 3, JCS_RGB, JCS_YCbCr, 2, 2, false, false, false, false, false, false, 5},
    };
    for (const JpegKind& k : kinds) {
        WriteJpegKind(k, scratch);
        seeds.AddFile(std::string(k.name) + ".jpg", scratch);
    }
}

// Builds the bytes in memory and adds them directly, so the scratch path goes unused.
void AddPnmKinds(SeedWriter& seeds, const std::string&)
{
    // Netpbm has no library here: the headers are written as its tools write them.
    // Samples below maxval, two bytes each (most significant first) past 255.
    auto samples = [](size_t count, int maxval) {
        std::string s;
        for (size_t i = 0; i < count; ++i) {
            // The remainder keeps samples within 0 to maxval: for maxval 1000, sample 1 is 4099 %
            // 1001 = 95, stored as 00 5F.
            const int v = int(i * 4099 % size_t(maxval + 1));
            if (maxval > 255)
                s += char(v >> 8);
            s += char(v & 0xFF);
        }
        return s;
    };
    auto pam = [&](int depth, int maxval, const char* tuple) {
        // The image is 5 by 3, so there are 15 pixels of depth samples each.
        return "P7\nWIDTH 5\nHEIGHT 3\nDEPTH " + std::to_string(depth) + "\nMAXVAL " + std::to_string(maxval) +
               "\nTUPLTYPE " + tuple + "\nENDHDR\n" + samples(size_t(15 * depth), maxval);
    };
    // Sample counts follow from the headers: 5 x 3 x 3 = 45 for RGB. The bitmap packs 5 pixels
    // into one byte per row, with 0xA8 giving 1 0 1 0 1 and three padding bits. The bilevel PAM
    // passes its length of 15, since its zero bytes would otherwise end the string at once.
    const std::pair<const char*, std::string> kinds[] = {
        {"grey8.pgm", "P5\n5 3\n255\n" + samples(15, 255)},
        {"grey16.pgm", "P5\n5 3\n65535\n" + samples(15, 65535)},
        {"grey-maxval1000.pgm", "P5 5 3 1000\n" + samples(15, 1000)},
        {"grey-maxval15-comments.pgm", "P5\n# scanner output\n5 3\n# levels\n15\n" + std::string(15, '\x0F')},
        {"rgb8.ppm", "P6\n5 3\n255\n" + samples(45, 255)},
        {"rgb16.ppm", "P6\n5 3\n65535\n" + samples(45, 65535)},
        {"rgb8-twice.ppm", "P6\n5 3\n255\n" + samples(45, 255) + "P6\n2 2\n255\n" + samples(12, 255)},
        {"bitmap.pbm", "P4\n5 3\n" + std::string(3, '\xA8')},
        {"plain-grey.pgm", "P2\n2 2\n255\n0 64\n128 255\n"},
        {"plain-rgb.ppm", "P3\n1 2\n15\n0 7 15\n15 7 0\n"},
        {"grey.pam", pam(1, 255, "GRAYSCALE")},
        {"grey-alpha.pam", pam(2, 255, "GRAYSCALE_ALPHA")},
        {"grey-alpha16.pam", pam(2, 65535, "GRAYSCALE_ALPHA")},
        {"rgb16.pam", pam(3, 65535, "RGB")},
        {"rgba.pam", pam(4, 255, "RGB_ALPHA")},
        {"bilevel.pam", "P7\nWIDTH 5\nHEIGHT 3\nDEPTH 1\nMAXVAL 1\nTUPLTYPE BLACKANDWHITE\nENDHDR\n" +
                            std::string("\0\1\0\1\1\1\0\0\1\0\1\1\1\0\0", 15)},
        {"cmyk.pam", pam(4, 255, "CMYK")},
    };
    // These names carry their extension already, because it differs between the formats.
    for (const auto& [name, bytes] : kinds)
        seeds.Add(name, bytes);
}

}  // namespace fxfuzz
