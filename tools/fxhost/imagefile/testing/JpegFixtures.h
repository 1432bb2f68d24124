// JPEG files as cameras and video encoders write them, made through
// libjpeg, and what libjpeg itself says of a file's stray bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" {
#include <jpeglib.h>
#include <jerror.h>
}

namespace fxhost::testfiles {

// An RGB picture of w x h with smooth ramps and some noise, with a restart
// marker after every row of 8x8 blocks; colour at full size, so no row's
// colour depends on the rows below.
inline std::string RestartJpeg(int w, int h)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 1;
    cinfo.restart_in_rows = 1;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
    uint32_t seed = 7;
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = static_cast<int>(cinfo.next_scanline);
        for (size_t i = 0; i < row.size(); ++i) {
            seed = seed * 1103515245u + 12345u;
            row[i] = static_cast<unsigned char>((int(i / 3) * 3 + y * 2 + int(i % 3) * 40 + int(seed >> 27)) % 256);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string bytes(reinterpret_cast<const char*>(out), size);
    std::free(out);
    return bytes;
}

// `bytes` put in before the n-th (from 0) restart marker of the coded pixels.
inline std::string BeforeRestart(std::string jpeg, int n, const std::string& bytes)
{
    size_t at = jpeg.find("\xFF\xDA");
    for (int k = 0; k <= n; ++k)
        for (at += 2; !(jpeg[at] == '\xFF' && (uint8_t(jpeg[at + 1]) & 0xF8) == 0xD0); ++at) {
        }
    return jpeg.insert(at, bytes);
}

// The stray bytes libjpeg reports skipping in a whole decode of the file:
// a fixture that means to hold some proves it by this (bytes just before a
// marker can be taken into the decoder's read-ahead and never reported).
inline unsigned LibjpegStrayBytes(const std::string& jpeg)
{
    struct Counting {
        jpeg_error_mgr mgr;
        unsigned stray = 0;
    } err;
    jpeg_decompress_struct cinfo;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.emit_message = [](j_common_ptr c, int level) {
        if (level == -1 && c->err->msg_code == JWRN_EXTRANEOUS_DATA)
            reinterpret_cast<Counting*>(c->err)->stray += static_cast<unsigned>(c->err->msg_parm.i[0]);
    };
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(jpeg.data()), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    std::vector<unsigned char> row(static_cast<size_t>(cinfo.output_width) * cinfo.output_components);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return err.stray;
}

}  // namespace fxhost::testfiles
