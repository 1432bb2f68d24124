// PNG through libpng: grey and RGB, 8 or 16 bits, with or without alpha.
// Palette and low-bit files are widened to 8 bits. Samples are taken as
// they are; gamma chunks are not applied.
//
// libpng reports errors by longjmp, so the parts that call it keep only
// plain C data on their stack; the C++ side converts afterwards.
#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>

#include "ImageFile.h"
#include "SampleRows.h"
#include "TempOutput.h"
#include "fxplugin.h"

namespace fxhost {

namespace {

// Caps on what the chunks beside the pixel data may take.
constexpr uint64_t kMaxChunkBytes = uint64_t(8) << 20;
constexpr uint64_t kMinChunkCap = uint64_t(64) << 10;
constexpr png_uint_32 kMaxAncillaryChunks = 1000;

struct PngState {
    png_structp png = nullptr;
    int level = -1;
    png_infop info = nullptr;
    FILE* file = nullptr;
    // The rows go through one row's buffer, a row at a time, to or from the
    // image by `row` (which must not throw); an interlaced file is read
    // whole into `pixels` first, as its passes cross every row.
    unsigned char* line = nullptr;
    void (*row)(void* image, png_uint_32 y, unsigned char* samples) = nullptr;
    void* image = nullptr;
    unsigned char* pixels = nullptr;
    png_bytep* rows = nullptr;
    int passes = 1;
    png_uint_32 width = 0, height = 0;
    size_t rowBytes = 0;
    int channels = 0;
    int bitDepth = 0;
    double dpi = 0;
    uint64_t maxPixels = UINT64_MAX;
    uint64_t fileSize = 0;
    bool tooLarge = false;
    // Ancillary chunks libpng left out, as "TYPE: reason", one line each
    // ('\n' after each), for the caller to name.
    char lost[1024] = {};
    char error[256] = {};
    int errorNumber = 0;  // errno as the error was reported: a failed write's reason
};

void OnPngError(png_structp png, png_const_charp message)
{
    auto* s = static_cast<PngState*>(png_get_error_ptr(png));
    s->errorNumber = errno;
    std::snprintf(s->error, sizeof s->error, "%s", message);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Ancillary chunks the metadata step carries (colour profile and
// description, EXIF, text): it judges them itself and names those it
// leaves out, so they are left to it here.
bool ChunkOfMetadata(const char* type)
{
    for (const char* carried : {"iCCP", "eXIf", "tEXt", "zTXt", "iTXt", "gAMA", "cHRM", "sRGB"})
        if (std::strncmp(type, carried, 4) == 0)
            return true;
    return false;
}

// A warning about an ancillary chunk (a lower-case first letter: a reader
// may go on without it) means libpng left that chunk out and read on: it
// costs the chunk alone, named once. After the others libpng goes on with
// pixels or chunks missing, or (a chunk claiming more than the caps below)
// reads on through a file that lost its structure: for a reader they end
// the read like an error.
void OnPngReadWarning(png_structp png, png_const_charp message)
{
    const png_uint_32 chunk = png_get_io_chunk_type(png);
    const char type[5] = {char(chunk >> 24), char(chunk >> 16), char(chunk >> 8), char(chunk), '\0'};
    const bool ancillary = (chunk >> 29 & 1) != 0;
    if (ancillary && std::strncmp(message, type, 4) == 0 && message[4] == ':' &&
        !std::strstr(message, "chunk data is too large")) {
        auto* s = static_cast<PngState*>(png_get_error_ptr(png));
        char line[96];
        std::snprintf(line, sizeof line, "%.90s\n", message);
        const bool named = std::strstr(s->lost, type) != nullptr;
        if (!ChunkOfMetadata(type) && !named && std::strlen(s->lost) + std::strlen(line) < sizeof s->lost)
            std::strcat(s->lost, line);
        return;
    }
    for (const char* lost :
         {"CRC error", "Not enough image data", "Truncated", "incorrect data check", "chunk data is too large"})
        if (std::strstr(message, lost))
            OnPngError(png, message);
}

// The header, up to the rows.
int ReadPngHeadC(PngState* s)
{
    s->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, s, OnPngError, OnPngReadWarning);
    if (!s->png)
        return 0;
    s->info = png_create_info_struct(s->png);
    if (!s->info)
        return 0;
    if (setjmp(png_jmpbuf(s->png)))
        return 0;
    // The claimed size is checked below, with a message of the host's own.
    png_set_user_limits(s->png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    // A chunk other than the pixel data is held whole in memory: it may not
    // claim more than the file holds, and text or a profile that inflates
    // stops at a cap no photograph's metadata comes near. Without these a
    // few bytes claiming 2 GB take that much memory before failing.
    png_set_chunk_malloc_max(s->png, static_cast<png_alloc_size_t>(std::min<uint64_t>(
                                         kMaxChunkBytes, std::max<uint64_t>(s->fileSize, kMinChunkCap))));
    png_set_chunk_cache_max(s->png, kMaxAncillaryChunks);
    // As libpng reads by default, a damaged critical chunk ends the read; a
    // damaged ancillary one, or one it cannot use, is left out with a
    // warning (OnPngReadWarning).
    png_init_io(s->png, s->file);
    png_read_info(s->png, s->info);
    // Checked before any pixel memory is taken.
    {
        const png_uint_32 w = png_get_image_width(s->png, s->info), h = png_get_image_height(s->png, s->info);
        if (w > (1u << 20) || h > (1u << 20) || uint64_t(w) * h > s->maxPixels) {
            s->width = w;
            s->height = h;
            s->tooLarge = true;
            return 0;
        }
    }
    int colourType = png_get_color_type(s->png, s->info);
    int depth = png_get_bit_depth(s->png, s->info);
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(s->png);
    if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(s->png);
    if (png_get_valid(s->png, s->info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(s->png);
    s->passes = png_set_interlace_handling(s->png);
    png_read_update_info(s->png, s->info);
    s->width = png_get_image_width(s->png, s->info);
    s->height = png_get_image_height(s->png, s->info);
    s->channels = png_get_channels(s->png, s->info);
    s->bitDepth = png_get_bit_depth(s->png, s->info);
    s->rowBytes = png_get_rowbytes(s->png, s->info);
    png_uint_32 resX = 0, resY = 0;
    int unit = 0;
    if (png_get_pHYs(s->png, s->info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER && resX > 0)
        s->dpi = resX * 0.0254;
    if (s->width == 0 || s->height == 0 ||
        s->rowBytes < static_cast<size_t>(s->width) * s->channels * (s->bitDepth / 8))
        png_error(s->png, "bad image layout");
    return 1;
}

// After ReadPngHeadC, the rows into the image by s->row.
int ReadPngRowsC(PngState* s)
{
    if (setjmp(png_jmpbuf(s->png)))
        return 0;
    if (s->passes > 1) {
        s->pixels = static_cast<unsigned char*>(std::malloc(s->rowBytes * s->height));
        s->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * s->height));
        if (!s->pixels || !s->rows)
            png_error(s->png, "out of memory");
        for (png_uint_32 y = 0; y < s->height; ++y)
            s->rows[y] = s->pixels + s->rowBytes * y;
        png_read_image(s->png, s->rows);
        for (png_uint_32 y = 0; y < s->height; ++y)
            s->row(s->image, y, s->rows[y]);
    } else {
        s->line = static_cast<unsigned char*>(std::malloc(s->rowBytes));
        if (!s->line)
            png_error(s->png, "out of memory");
        for (png_uint_32 y = 0; y < s->height; ++y) {
            png_read_row(s->png, s->line, nullptr);
            s->row(s->image, y, s->line);
        }
    }
    png_read_end(s->png, nullptr);
    return 1;
}

int WritePngC(PngState* s, int colourType)
{
    s->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, s, OnPngError, OnPngWarning);
    if (!s->png)
        return 0;
    s->info = png_create_info_struct(s->png);
    if (!s->info)
        return 0;
    if (setjmp(png_jmpbuf(s->png)))
        return 0;
    png_init_io(s->png, s->file);
    if (s->level >= 0)
        png_set_compression_level(s->png, s->level);
    png_set_IHDR(s->png, s->info, s->width, s->height, s->bitDepth, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (s->dpi > 0) {
        png_uint_32 ppm = static_cast<png_uint_32>(s->dpi / 0.0254 + 0.5);
        png_set_pHYs(s->png, s->info, ppm, ppm, PNG_RESOLUTION_METER);
    }
    png_write_info(s->png, s->info);
    for (png_uint_32 y = 0; y < s->height; ++y) {
        s->row(s->image, y, s->line);
        png_write_row(s->png, s->line);
    }
    png_write_end(s->png, nullptr);
    return 1;
}

struct PngCleanup {
    PngState& s;
    bool reading;
    ~PngCleanup()
    {
        if (reading)
            png_destroy_read_struct(s.png ? &s.png : nullptr, s.info ? &s.info : nullptr, nullptr);
        else
            png_destroy_write_struct(s.png ? &s.png : nullptr, s.info ? &s.info : nullptr);
        std::free(s.line);
        std::free(s.pixels);
        std::free(s.rows);
        if (s.file)
            std::fclose(s.file);
    }
};

}  // namespace

HostImage ReadPng(const std::string& path, const ReadLimits& limits, std::vector<std::string>* notes)
{
    PngState s;
    PngCleanup cleanup{s, true};
    s.file = std::fopen(path.c_str(), "rb");
    if (!s.file)
        throw ImageError(std::strerror(errno));
    s.maxPixels = MaxPixels(limits);
    struct stat st {};
    if (fstat(fileno(s.file), &st) == 0 && S_ISREG(st.st_mode))
        s.fileSize = static_cast<uint64_t>(st.st_size);
    const auto refused = [&s] {
        if (std::strcmp(s.error, "out of memory") == 0)
            return ImageError(s.error);
        return ImageError(std::string("damaged PNG: ") + (s.error[0] ? s.error : "cannot read it"));
    };
    if (!ReadPngHeadC(&s)) {
        if (s.tooLarge)
            CheckClaimedSize(s.width, s.height, limits);
        throw refused();
    }
    const bool alpha = s.channels == 2 || s.channels == 4;
    const int colour = alpha ? s.channels - 1 : s.channels;
    if (colour != 1 && colour != 3)
        throw ImageError("unsupported PNG channel count");
    int16_t mode = colour == 1 ? plugInModeGrayScale : plugInModeRGBColor;
    if (s.bitDepth == 16)
        mode = ModeWithDepth(mode, 16);
    HostImage img(static_cast<int>(s.width), static_cast<int>(s.height), mode, alpha);
    img.SetDpi(s.dpi);
    s.image = &img;
    s.row = [](void* image, png_uint_32 y, unsigned char* samples) {
        auto& to = *static_cast<HostImage*>(image);
        if (to.Depth() == 16)
            DeinterleaveRow16(to, static_cast<int>(y), samples, to.Planes());
        else
            DeinterleaveRow8(to, static_cast<int>(y), samples, to.Planes(), false);
    };
    if (!ReadPngRowsC(&s))
        throw refused();
    for (const char* line = s.lost; notes && *line;) {
        const char* end = std::strchr(line, '\n');
        const std::string chunk(line, 4), why(line + std::min<size_t>(6, size_t(end - line)), end);
        // A second copy of a chunk the file may hold once is no damage.
        if (why == "duplicate")
            notes->push_back("its " + chunk + " chunk appears twice: the second is left out");
        else
            notes->push_back("its " + chunk + " chunk is damaged and left out (" + why + ")");
        line = end + 1;
    }
    return img;
}

void WritePng(const HostImage& img, const std::string& path, const WriteOptions& options)
{
    PngState s;
    s.level = std::clamp(options.pngLevel, -1, 9);
    PngCleanup cleanup{s, false};
    s.width = static_cast<png_uint_32>(img.Width());
    s.height = static_cast<png_uint_32>(img.Height());
    s.channels = img.Planes();
    s.bitDepth = img.Depth();
    s.dpi = img.Dpi();
    s.rowBytes = static_cast<size_t>(s.width) * s.channels * (s.bitDepth / 8);
    s.line = static_cast<unsigned char*>(std::malloc(s.rowBytes));
    if (!s.line)
        throw ImageError("out of memory");
    s.image = const_cast<HostImage*>(&img);
    s.row = [](void* image, png_uint_32 y, unsigned char* samples) {
        const auto& from = *static_cast<const HostImage*>(image);
        if (from.Depth() == 16)
            InterleaveRow16(from, static_cast<int>(y), from.Planes(), true, samples);
        else
            InterleaveRow8(from, static_cast<int>(y), from.Planes(), samples);
    };
    s.file = OpenEmptied(path);
    if (!s.file)
        throw ImageError(std::strerror(errno));
    int colourType = img.ColourPlanes() == 1 ? (img.HasAlpha() ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY)
                                             : (img.HasAlpha() ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB);
    if (!WritePngC(&s, colourType))
        throw ImageError(std::ferror(s.file) && s.errorNumber
                             ? std::string("cannot write PNG file: ") + std::strerror(s.errorNumber)
                         : s.error[0] ? s.error
                                      : "cannot write PNG file");
    FILE* f = s.file;
    s.file = nullptr;
    if (std::fclose(f) != 0)
        throw ImageError(std::strerror(errno));
}

}  // namespace fxhost
