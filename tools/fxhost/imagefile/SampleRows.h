// Rows of interleaved file samples to and from the host's planes, for the
// codecs that read and write a row at a time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "HostImage.h"

namespace fxhost {

// Interleaved RGB bytes to three planes (each sample v stored as v ^ flip)
// and back, `count` pixels.
void SplitRgb(const unsigned char* in, unsigned char* r, unsigned char* g, unsigned char* b, size_t count,
              unsigned char flip);
void JoinRgb(const unsigned char* r, const unsigned char* g, const unsigned char* b, unsigned char* out, size_t count);

// Row y of the first `planes` planes, pixel by pixel, one byte a sample
// (clipped to 255).
inline void InterleaveRow8(const HostImage& img, int y, int planes, unsigned char* out)
{
    const size_t width = static_cast<size_t>(img.Width());
    const size_t at = static_cast<size_t>(y) * width;
    if (planes == 3 && img.Narrow()) {
        // RGB, the common case, in one pass.
        JoinRgb(img.Bytes(0) + at, img.Bytes(1) + at, img.Bytes(2) + at, out, width);
        return;
    }
    for (int c = 0; c < planes; ++c) {
        unsigned char* d = out + c;
        if (img.Narrow()) {
            const unsigned char* s = img.Bytes(c) + at;
            for (size_t x = 0; x < width; ++x)
                d[x * planes] = s[x];
        } else {
            const uint16_t* s = img.Plane(c) + at;
            for (size_t x = 0; x < width; ++x)
                d[x * planes] = static_cast<unsigned char>(std::min<uint16_t>(s[x], 255));
        }
    }
}

// Row y of a 16-bit image's first `planes` planes, two bytes a sample, most
// significant first: host samples (clipped to 32768) or, with fileRange,
// the same turned to 0..65535. The first `inverted` planes go out as
// 32768 - v before that.
inline void InterleaveRow16(const HostImage& img, int y, int planes, bool fileRange, unsigned char* out,
                            int inverted = 0)
{
    const size_t width = static_cast<size_t>(img.Width());
    const bool narrow = img.Narrow();
    for (int c = 0; c < planes; ++c) {
        unsigned char* d = out + 2 * c;
        // The wide store read straight: Sample() asks which store at every call.
        const uint16_t* s = narrow ? nullptr : img.Plane(c) + static_cast<size_t>(y) * width;
        for (size_t x = 0; x < width; ++x) {
            uint32_t v = std::min<uint16_t>(s ? s[x] : img.Sample(c, static_cast<int>(x), y), 32768);
            if (c < inverted)
                v = 32768 - v;
            if (fileRange)
                v = HostToFile16(v);
            d[x * 2 * planes] = static_cast<unsigned char>(v >> 8);
            d[x * 2 * planes + 1] = static_cast<unsigned char>(v & 0xFF);
        }
    }
}

// Codecs write rows top to bottom into a fresh image: the pages of the
// rows ahead are asked for a block at a time.
inline void PrepareRowsAhead(HostImage& img, int y, int channels)
{
    constexpr int kRows = 64;
    if (y % kRows == 0)
        for (int c = 0; c < channels; ++c)
            img.PrepareRows(c, y, int64_t{y} + kRows);
}

// Spreads a row of interleaved bytes over the first `channels` planes of
// an 8-bit image; with invert, each sample v is stored as 255 - v.
// SpreadRow8 leaves the asking for pages to its caller.
inline void SpreadRow8(HostImage& img, int y, const unsigned char* in, int channels, bool invert)
{
    const size_t width = static_cast<size_t>(img.Width());
    const unsigned char flip = invert ? 0xFF : 0;
    if (channels == 3 && img.Narrow()) {
        const size_t at = static_cast<size_t>(y) * width;
        SplitRgb(in, img.Bytes(0) + at, img.Bytes(1) + at, img.Bytes(2) + at, width, flip);
        return;
    }
    for (int c = 0; c < channels; ++c) {
        const unsigned char* s = in + c;
        if (img.Narrow()) {
            unsigned char* d = img.Bytes(c) + static_cast<size_t>(y) * width;
            for (size_t x = 0; x < width; ++x)
                d[x] = s[x * channels] ^ flip;
        } else {
            for (size_t x = 0; x < width; ++x)
                img.SetSample(c, static_cast<int>(x), y, s[x * channels] ^ flip);
        }
    }
}

inline void DeinterleaveRow8(HostImage& img, int y, const unsigned char* in, int channels, bool invert)
{
    PrepareRowsAhead(img, y, channels);
    SpreadRow8(img, y, in, channels, invert);
}

// The same for a 16-bit image from samples of two bytes, most significant
// first, in the file range 0..65535.
inline void DeinterleaveRow16(HostImage& img, int y, const unsigned char* in, int channels)
{
    const size_t width = static_cast<size_t>(img.Width());
    PrepareRowsAhead(img, y, channels);
    for (int c = 0; c < channels; ++c) {
        const unsigned char* s = in + 2 * c;
        for (size_t x = 0; x < width; ++x) {
            const unsigned char* p = s + x * 2 * channels;
            img.SetSample(c, static_cast<int>(x), y, FileToHost16(static_cast<uint32_t>(p[0]) << 8 | p[1]));
        }
    }
}

}  // namespace fxhost
