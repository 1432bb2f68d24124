// JPEG through libjpeg: grey, RGB and CMYK, 8 bits. CMYK files are written
// with the Adobe marker, whose inverted samples match the host's (255 no ink).
//
// libjpeg reports errors by longjmp, so the parts that call it keep only
// plain C data on their stack.
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <algorithm>
#include <string>
#include <vector>

extern "C" {
#include <jpeglib.h>
#include <jerror.h>
}

#include "ImageFile.h"
#include "SampleRows.h"
#include "TempOutput.h"
#include "fxplugin.h"

namespace fxhost {

namespace {

struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    int errorNumber;  // errno as the error was reported: a failed write's reason
};

void OnJpegError(j_common_ptr cinfo)
{
    auto* e = reinterpret_cast<JpegError*>(cinfo->err);
    e->errorNumber = errno;
    (*cinfo->err->format_message)(cinfo, e->message);
    longjmp(e->jump, 1);
}

void OnJpegMessage(j_common_ptr, int) {}

struct JpegRead {
    FILE* file = nullptr;
    jpeg_decompress_struct cinfo;
    JpegError err;
    bool created = false;
    // The rows come through one row's buffer into the image, by `row`
    // (which must not throw).
    unsigned char* line = nullptr;
    void (*row)(void* image, unsigned y, const unsigned char* samples) = nullptr;
    void* image = nullptr;
    unsigned width = 0, height = 0;
    int components = 0;
    bool adobe = false;
    double dpi = 0;
    uint64_t maxPixels = 0;
    bool outOfMemory = false;
    jpeg_progress_mgr progress;
    bool tooManyScans = false;
    bool inImageData = false;  // the header read: what follows is coded pixels
    // Bytes skipped before markers after the header, over how many markers,
    // and the last such marker.
    uint64_t strayBytes = 0;
    int strayPlaces = 0, strayMarker = 0;
};

// Warnings after which the decoder goes on with made-up samples: for a
// reader they mean lost data, so they end the read like an error. Stray
// bytes before a marker (JWRN_EXTRANEOUS_DATA) are skipped, as every
// reader skips them: between the header's segments they lose nothing;
// among the coded pixels they are counted, as a damaged block leaves the
// same warning alone, which the reader is then told.
void OnJpegReadMessage(j_common_ptr cinfo, int level)
{
    if (level != -1)
        return;
    switch (cinfo->err->msg_code) {
    case JWRN_EXTRANEOUS_DATA:
        if (auto* r = static_cast<JpegRead*>(cinfo->client_data); r && r->inImageData) {
            r->strayBytes += static_cast<unsigned>(cinfo->err->msg_parm.i[0]);
            r->strayMarker = cinfo->err->msg_parm.i[1];
            ++r->strayPlaces;
        }
        break;
    case JWRN_ARITH_BAD_CODE:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_JPEG_EOF:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL: OnJpegError(cinfo); break;
    default: break;
    }
}

// A progressive file is decoded scan by scan over the whole picture, so
// thousands of scans take minutes; no encoder writes more than a few dozen.
constexpr int kMaxScans = 1000;

void OnJpegProgress(j_common_ptr cinfo)
{
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number <= kMaxScans)
        return;
    auto* r = static_cast<JpegRead*>(cinfo->client_data);
    r->tooManyScans = true;
    longjmp(r->err.jump, 1);
}

// The header, up to the rows: the decoder started.
int ReadJpegHeadC(JpegRead* r)
{
    r->cinfo.err = jpeg_std_error(&r->err.mgr);
    r->err.mgr.error_exit = OnJpegError;
    r->err.mgr.emit_message = OnJpegReadMessage;
    if (setjmp(r->err.jump))
        return 0;
    jpeg_create_decompress(&r->cinfo);
    r->created = true;
    r->cinfo.client_data = r;
    r->progress = {};
    r->progress.progress_monitor = OnJpegProgress;
    r->cinfo.progress = &r->progress;
    jpeg_stdio_src(&r->cinfo, r->file);
    jpeg_read_header(&r->cinfo, TRUE);
    r->inImageData = true;
    // Checked before the decoder takes memory for the claimed size.
    if (r->cinfo.image_width == 0 || r->cinfo.image_height == 0 || r->cinfo.image_width > (1u << 20) ||
        r->cinfo.image_height > (1u << 20) || uint64_t(r->cinfo.image_width) * r->cinfo.image_height > r->maxPixels) {
        r->width = r->cinfo.image_width;
        r->height = r->cinfo.image_height;
        return -1;
    }
    switch (r->cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE: r->cinfo.out_color_space = JCS_GRAYSCALE; break;
    case JCS_CMYK:
    case JCS_YCCK: r->cinfo.out_color_space = JCS_CMYK; break;
    default: r->cinfo.out_color_space = JCS_RGB; break;
    }
    jpeg_start_decompress(&r->cinfo);
    r->width = r->cinfo.output_width;
    r->height = r->cinfo.output_height;
    r->components = r->cinfo.output_components;
    r->adobe = r->cinfo.saw_Adobe_marker;
    if (r->cinfo.saw_JFIF_marker && r->cinfo.X_density > 0) {
        if (r->cinfo.density_unit == 1)
            r->dpi = r->cinfo.X_density;
        else if (r->cinfo.density_unit == 2)
            r->dpi = r->cinfo.X_density * 2.54;
    }
    return 1;
}

// After ReadJpegHeadC, the rows into the image by r->row. A file that
// claims more rows than it holds fails where its data ends; the image's
// pages below that row were never touched.
int ReadJpegRowsC(JpegRead* r)
{
    if (setjmp(r->err.jump))
        return 0;
    r->line = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(r->width) * r->components));
    if (!r->line) {
        r->outOfMemory = true;
        return 0;
    }
    while (r->cinfo.output_scanline < r->height) {
        const unsigned y = r->cinfo.output_scanline;
        JSAMPROW row = r->line;
        jpeg_read_scanlines(&r->cinfo, &row, 1);
        r->row(r->image, y, r->line);
    }
    jpeg_finish_decompress(&r->cinfo);
    return 1;
}

struct JpegWrite {
    FILE* file = nullptr;
    jpeg_compress_struct cinfo;
    JpegError err;
    bool created = false;
    // Each row is made in one row's buffer by `row` (which must not throw).
    unsigned char* line = nullptr;
    void (*row)(const void* image, unsigned y, unsigned char* samples) = nullptr;
    const void* image = nullptr;
    unsigned width = 0, height = 0;
    int components = 0;
    J_COLOR_SPACE space = JCS_RGB;
    double dpi = 0;
    int quality = 95;
    int chromaWide = 1, chromaHigh = 1;  // pixels of a colour difference sample
};

int WriteJpegC(JpegWrite* w)
{
    w->cinfo.err = jpeg_std_error(&w->err.mgr);
    w->err.mgr.error_exit = OnJpegError;
    w->err.mgr.emit_message = OnJpegMessage;
    if (setjmp(w->err.jump))
        return 0;
    jpeg_create_compress(&w->cinfo);
    w->created = true;
    jpeg_stdio_dest(&w->cinfo, w->file);
    w->cinfo.image_width = w->width;
    w->cinfo.image_height = w->height;
    w->cinfo.input_components = w->components;
    w->cinfo.in_color_space = w->space;
    jpeg_set_defaults(&w->cinfo);
    jpeg_set_quality(&w->cinfo, w->quality, TRUE);
    if (w->space == JCS_CMYK)
        jpeg_set_colorspace(&w->cinfo, JCS_CMYK);
    if (w->space == JCS_RGB) {
        // Brightness at full size; colour differences over chromaWide x chromaHigh pixels.
        w->cinfo.comp_info[0].h_samp_factor = w->chromaWide;
        w->cinfo.comp_info[0].v_samp_factor = w->chromaHigh;
        for (int c = 1; c < 3; ++c)
            w->cinfo.comp_info[c].h_samp_factor = w->cinfo.comp_info[c].v_samp_factor = 1;
    }
    if (w->dpi > 0 && w->dpi < 65535) {
        w->cinfo.density_unit = 1;
        w->cinfo.X_density = w->cinfo.Y_density = static_cast<UINT16>(w->dpi + 0.5);
    }
    jpeg_start_compress(&w->cinfo, TRUE);
    while (w->cinfo.next_scanline < w->height) {
        w->row(w->image, w->cinfo.next_scanline, w->line);
        JSAMPROW row = w->line;
        jpeg_write_scanlines(&w->cinfo, &row, 1);
    }
    jpeg_finish_compress(&w->cinfo);
    return 1;
}

// What the reader is told of stray bytes skipped among the coded pixels.
std::string StrayBytesNote(const JpegRead& r)
{
    std::string where;
    if (r.strayPlaces > 1) {
        where = std::to_string(r.strayPlaces) + " of its markers";
    } else if (r.strayMarker >= 0xD0 && r.strayMarker <= 0xD7) {
        where = "a restart marker";
    } else if (r.strayMarker == 0xD9) {
        where = "its end marker";
    } else {
        char marker[8];
        std::snprintf(marker, sizeof marker, "0x%02X", r.strayMarker & 0xFF);
        where = std::string("marker ") + marker;
    }
    return std::to_string(r.strayBytes) + (r.strayBytes == 1 ? " stray byte" : " stray bytes") + " before " + where +
           " were skipped, as other readers skip them: a JPEG carries no check of its data, so the picture may "
           "be damaged before them";
}

}  // namespace

HostImage ReadJpeg(const std::string& path, const ReadLimits& limits, std::vector<std::string>* notes)
{
    JpegRead r;
    r.file = std::fopen(path.c_str(), "rb");
    if (!r.file)
        throw ImageError(std::strerror(errno));
    r.err.message[0] = 0;
    r.maxPixels = MaxPixels(limits);
    struct Finish {
        JpegRead& r;
        ~Finish()
        {
            if (r.created)
                jpeg_destroy_decompress(&r.cinfo);
            std::fclose(r.file);
            std::free(r.line);
        }
    } finish{r};
    const auto refused = [&r] {
        if (r.outOfMemory || r.err.mgr.msg_code == JERR_OUT_OF_MEMORY)
            return ImageError("out of memory");
        if (r.tooManyScans)
            return ImageError("damaged JPEG: more than " + std::to_string(kMaxScans) +
                              " progressive scans, which no encoder writes; decoding them would take minutes");
        // A valid file this build cannot decode (12-bit samples, lossless
        // coding) is not damaged.
        const int code = r.err.mgr.msg_code;
        if (code == JERR_BAD_PRECISION)
            return ImageError("unsupported JPEG with " + std::to_string(r.err.mgr.msg_parm.i[0]) +
                              "-bit samples (only 8-bit JPEG is read)");
        if (code == JERR_SOF_UNSUPPORTED || code == JERR_NOT_COMPILED)
            return ImageError(std::string("unsupported JPEG: ") + r.err.message);
        return ImageError(std::string("damaged JPEG: ") + (r.err.message[0] ? r.err.message : "cannot read it"));
    };
    const int ok = ReadJpegHeadC(&r);
    if (ok < 0)
        CheckClaimedSize(r.width, r.height, limits);
    if (ok <= 0)
        throw refused();
    int16_t mode = r.components == 1   ? plugInModeGrayScale
                   : r.components == 3 ? plugInModeRGBColor
                                       : plugInModeCMYKColor;
    if (r.components != 1 && r.components != 3 && r.components != 4)
        throw ImageError("unsupported JPEG components");
    HostImage img(static_cast<int>(r.width), static_cast<int>(r.height), mode, false);
    img.SetDpi(r.dpi);
    r.image = &img;
    // CMYK without the Adobe marker stores plain ink values.
    r.row = r.components == 4 && !r.adobe ? [](void* image, unsigned y, const unsigned char* samples) {
        auto& to = *static_cast<HostImage*>(image);
        DeinterleaveRow8(to, static_cast<int>(y), samples, to.Planes(), true);
    } : [](void* image, unsigned y, const unsigned char* samples) {
        auto& to = *static_cast<HostImage*>(image);
        DeinterleaveRow8(to, static_cast<int>(y), samples, to.Planes(), false);
    };
    if (!ReadJpegRowsC(&r))
        throw refused();
    if (r.strayBytes > 0 && notes)
        notes->push_back(StrayBytesNote(r));
    return img;
}

void WriteJpeg(const HostImage& img, const std::string& path, const WriteOptions& options)
{
    JpegWrite w;
    w.quality = std::clamp(options.jpegQuality, 1, 100);
    ChromaBlock(options, &w.chromaWide, &w.chromaHigh);
    w.width = static_cast<unsigned>(img.Width());
    w.height = static_cast<unsigned>(img.Height());
    w.components = img.ColourPlanes();
    w.space = w.components == 1 ? JCS_GRAYSCALE : w.components == 3 ? JCS_RGB : JCS_CMYK;
    w.dpi = img.Dpi();
    std::vector<unsigned char> line(static_cast<size_t>(w.width) * w.components);
    w.line = line.data();
    w.image = &img;
    w.row = [](const void* image, unsigned y, unsigned char* samples) {
        const auto& from = *static_cast<const HostImage*>(image);
        InterleaveRow8(from, static_cast<int>(y), from.ColourPlanes(), samples);
    };
    w.file = OpenEmptied(path);
    if (!w.file)
        throw ImageError(std::strerror(errno));
    w.err.message[0] = 0;
    w.err.errorNumber = 0;
    int ok = WriteJpegC(&w);
    if (w.created)
        jpeg_destroy_compress(&w.cinfo);
    const bool failedWrite = std::ferror(w.file) && w.err.errorNumber;
    int closed = std::fclose(w.file);
    if (!ok && failedWrite)
        throw ImageError(std::string("cannot write JPEG file: ") + std::strerror(w.err.errorNumber));
    if (!ok)
        throw ImageError(w.err.message[0] ? w.err.message : "cannot write JPEG file");
    if (closed != 0)
        throw ImageError(std::strerror(errno));
}

}  // namespace fxhost
