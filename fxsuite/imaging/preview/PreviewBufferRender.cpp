// Drawing preview buffers into wxWidgets images at a zoom of N / D, and
// copying one channel of a buffer into a plane at the same zoom.
#include <wx/image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "PreviewBuffer.h"
#include "PreviewBufferFiltered.h"

namespace fxsuite {

namespace {

// Where colours come from: the display copy (8-bit RGB) or the pixels in a
// host mode. `base` is the buffer pixel holding the rectangle's top-left.
struct ColourSource {
    // Not owned. Offsets are added to it in bytes, so the same arithmetic serves both sample
    // sizes.
    const uint8_t* base = nullptr;
    // Byte steps to the next pixel, row and channel, as filled in by the buffer's address calls.
    // Interleaved and planar storage differ only in these numbers.
    int32_t pixel = 0, row = 0, channel = 0;
    // Bytes per sample; the display path leaves the default of 1 in place.
    int32_t bytes = 1;
    int32_t model = -1;  // colour model of the pixels; ignored for the display copy
    bool display = false;
};

uint32_t Raw(const ColourSource& s, int64_t col, int64_t row, int32_t c)
{
    // The products are formed in 64 bits, so the 32-bit strides cannot overflow on a large buffer.
    const uint8_t* p = s.base + row * s.row + col * s.pixel + int64_t{c} * s.channel;
    if (s.bytes == 1)
        return *p;
    // Copying the bytes means p needs no 2-byte alignment.
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// 16-bit host samples (0..32768) shown as 8 bits.
uint32_t To8(uint32_t v16) { return std::min<uint32_t>(v16 * 255u / 32768u, 255u); }

// Brings both depths to 0..255, the range Formula and Difference work in. A 16-bit 16384 becomes
// 16384 * 255 / 32768 = 127.
uint32_t Sample8(const ColourSource& s, int64_t col, int64_t row, int32_t c)
{
    const uint32_t v = Raw(s, col, row, c);
    return s.bytes == 1 ? v : To8(v);
}

uint8_t Clamp255(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

bool IsFormula(int32_t t) { return t >= 11 && t <= 14; }
bool IsDifference(int32_t t) { return t >= 21 && t <= 23; }

void Grey(uint8_t* out, uint32_t v) { out[0] = out[1] = out[2] = static_cast<uint8_t>(v); }

// Reduces three 0..255 samples to one grey value. The arithmetic is signed because types 12 and 13
// run from -127 to 383 before the final clamp: c1 = 255 with c2 = 0 gives -127, drawn as 0.
void Formula(int32_t t, const uint32_t c[3], uint8_t* out)
{
    const int32_t c0 = static_cast<int32_t>(c[0]), c1 = static_cast<int32_t>(c[1]), c2 = static_cast<int32_t>(c[2]);
    int32_t v = 0;
    switch (t) {
    case 11: v = (3 * c1 + 2 * c0 + c2) / 6; break;
    case 12: v = c2 - c1 + 128; break;
    case 13: v = c0 - c1 + 128; break;
    default: {
        // A mean that counts the middle channel twice. For 100, 40, 0 it is 180 >> 2 = 45, so v is
        // 55 + 5 + 45 + 30 = 135; a neutral colour gives exactly 30.
        const int32_t l = (c0 + 2 * c1 + c2) >> 2;
        v = std::abs(c0 - l) + std::abs(c1 - l) + std::abs(c2 - l) + 30;
    }
    }
    Grey(out, Clamp255(v));
}

// This buffer's colour c against the source's colour s at the same place.
void Difference(int32_t t, const uint32_t c[3], const uint32_t s[3], uint8_t* out)
{
    int32_t sum = 0;
    for (int k = 0; k < 3; ++k)
        sum += std::abs(static_cast<int32_t>(s[k]) - static_cast<int32_t>(c[k]));
    // The cap keeps the unsigned 255 - d below from wrapping. A summed difference of 20 gives d =
    // 40, and from 128 upwards d is 255.
    const uint32_t d = static_cast<uint32_t>(std::min(2 * sum, 255));
    if (t == 21) {
        Grey(out, d);
        return;
    }
    const uint32_t* v = t == 22 ? s : c;
    // Fades the chosen colour towards pure red as d grows. Red cannot exceed a byte, because its
    // first term is at most 255 - d: 110 with d = 40 gives 110 * 215 / 255 = 92, plus 40 = 132.
    out[0] = static_cast<uint8_t>(v[0] * (255 - d) / 255 + d);
    out[1] = static_cast<uint8_t>(v[1] * (255 - d) / 255);
    out[2] = static_cast<uint8_t>(v[2] * (255 - d) / 255);
}

// The colour of buffer pixel (col, row) for display type t. `other` is the
// source of a difference view, null when there is none.
void Colour(const ColourSource& s, const ColourSource* other, int64_t col, int64_t row, int32_t t, uint8_t* out)
{
    uint32_t c[3];
    // A type that has no meaning for the model falls through to the plain colour at the end, for
    // example type 5 on these pixels.
    if (s.display || s.model == 0) {
        for (int k = 0; k < 3; ++k)
            c[k] = Sample8(s, col, row, k);
        if (t >= 1 && t <= 3)
            return Grey(out, c[t - 1]);
        if (IsFormula(t))
            return Formula(t, c, out);
        if (IsDifference(t) && other) {
            uint32_t o[3];
            for (int k = 0; k < 3; ++k)
                o[k] = Sample8(*other, col, row, k);
            return Difference(t, c, o, out);
        }
    } else if (s.model == 2) {
        return Grey(out, Sample8(s, col, row, 0));
    } else if (s.model == 1) {
        // Read raw, so that a 16-bit product keeps its precision and is reduced to 8 bits only
        // once.
        const uint32_t k = Raw(s, col, row, 3);
        // Has to come before the multiplication, because these types show the stored samples
        // without the factor k.
        if (t >= 4 && t <= 7)
            return Grey(out, Sample8(s, col, row, t - 4));
        for (int ch = 0; ch < 3; ++ch) {
            const uint32_t v = Raw(s, col, row, ch);
            // Divides by full scale, 255 or 32768: 200 * 128 / 255 = 100, and 32768 * 16384 >> 15
            // = 16384, which To8 turns into 127.
            c[ch] = s.bytes == 1 ? v * k / 255 : To8((v * k) >> 15);
        }
        if (t >= 1 && t <= 3)
            return Grey(out, c[t - 1]);
        if (IsFormula(t))
            return Formula(t, c, out);
    } else {
        // The samples are drawn directly as red, green and blue, with no colour conversion. Types
        // 8 to 10 pick the same channels as 1 to 3.
        for (int k = 0; k < 3; ++k)
            c[k] = Sample8(s, col, row, k);
        if (t >= 1 && t <= 3)
            return Grey(out, c[t - 1]);
        if (t >= 8 && t <= 10)
            return Grey(out, c[t - 8]);
        if (IsFormula(t))
            return Formula(t, c, out);
    }
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<uint8_t>(c[k]);
}

// Leaves out 4 to 10 and 18 to 20, which Render takes from the pixels even when a display copy
// exists.
bool UsesDisplayCopy(int32_t t) { return (t >= 0 && t <= 3) || (t >= 11 && t <= 17) || IsDifference(t); }

bool KnownLayout(int32_t layout) { return layout == 0 || layout == 1 || layout == 2 || layout == 5; }

}  // namespace

void PreviewBuffer::Render(wxImage& image, const IPMRect& rect, int32_t numerator, int32_t denominator,
                           int32_t displayType)
{
    if (!image.IsOk() || numerator < 1 || denominator < 1)
        return;
    const int32_t s = scale_;
    ColourSource src;
    uint8_t* address = nullptr;
    if (display_ && UsesDisplayCopy(displayType)) {
        // A display copy that refuses the rectangle ends the call; the pixels are not tried
        // instead.
        if (!GetDisplayAddress(rect, s, &address, &src.pixel, &src.row, &src.channel))
            return;
        src.display = true;
    } else {
        if (!KnownLayout(layout_) || colourModel_ < 0)
            return;
        // This may process the buffer first. The last argument asks for the buffer's own pixels,
        // not its second view.
        if (!GetProcessedPixelAddress(rect, s, &address, &src.pixel, &src.row, &src.channel, false))
            return;
        src.model = colourModel_;
        src.bytes = bytesPerSample_;
    }
    // Stored now because address is reused for the source buffer below.
    src.base = address;

    // The source of a difference view answers for the same place on the same path.
    ColourSource other;
    const ColourSource* otherPtr = nullptr;
    if (IsDifference(displayType) && (src.display || src.model == 0)) {
        if (auto* filtered = dynamic_cast<PreviewBufferFiltered*>(this); filtered && filtered->GetSource()) {
            PreviewBuffer* source = filtered->GetSource();
            bool ok;
            if (src.display) {
                ok = source->GetDisplayAddress(rect, s, &address, &other.pixel, &other.row, &other.channel);
                other.display = true;
            } else {
                // The model is tested first, so a source in another model is not asked for pixels,
                // a request that could start its processing.
                ok = source->GetColourModel(false) == 0 &&
                     source->GetProcessedPixelAddress(rect, s, &address, &other.pixel, &other.row, &other.channel,
                                                      false);
                other.model = 0;
                // The source may have another sample size than this buffer, since Sample8 brings
                // both to 8 bits.
                other.bytes = source->GetBytesPerSample(false);
            }
            other.base = address;
            if (ok)
                otherPtr = &other;
        }
    }
    const int32_t type = IsDifference(displayType) && !otherPtr ? kDisplayColour : displayType;

    // Buffer pixels from the rectangle's top-left one to the buffer's end:
    // nothing outside them is ever read, whatever size the image has.
    const int64_t availCols = int64_t{bufferRect_.w} - (rect.x - rect_.x) / s;
    // With a buffer 8 pixels wide at scale 2, a rectangle starting 4 to the right leaves 8 - 4 / 2
    // = 6 columns.
    const int64_t availRows = int64_t{bufferRect_.h} - (rect.y - rect_.y) / s;
    uint8_t* out = image.GetData();
    const int64_t width = image.GetWidth(), height = image.GetHeight();
    const int32_t n = numerator, d = denominator;

    // Reduced or equal size: each image pixel picks one buffer pixel, without averaging.
    if (n == 1 && d >= s) {
        const double ratio = static_cast<double>(d) / s;
        std::vector<int64_t> cols;
        for (int64_t i = 0; i < width; ++i) {
            // Truncated, so a denominator of 3 at scale 2 gives a ratio of 1.5 and picks columns
            // 0, 1, 3, 4. The values rise with i, so the first one outside ends the list.
            const auto col = static_cast<int64_t>(static_cast<double>(i) * ratio);
            if (col >= availCols)
                break;
            cols.push_back(col);
        }
        for (int64_t j = 0; j < height; ++j) {
            const auto row = static_cast<int64_t>(static_cast<double>(j) * ratio);
            if (row >= availRows)
                break;
            uint8_t* line = out + j * width * 3;
            for (size_t i = 0; i < cols.size(); ++i)
                Colour(src, otherPtr, cols[i], row, type, line + i * 3);
        }
        return;
    }

    // Magnified: cells of n x n image pixels, each one buffer pixel.
    const int64_t covCols = std::min<int64_t>((int64_t{rect.x} + rect.w - 1) / s - rect.x / s + 1, availCols);
    // The span is counted on multiples of s and can exceed the buffer by one: y = 10 with height
    // 40 at scale 4 touches 12 - 2 + 1 = 11 rows where a buffer starting there holds 10.
    const int64_t covRows = std::min<int64_t>((int64_t{rect.y} + rect.h - 1) / s - rect.y / s + 1, availRows);
    // The clamps below also depend on this, as std::clamp needs an upper bound not under the lower
    // one.
    if (covCols <= 0 || covRows <= 0)
        return;
    // Whole cells only: a width of 10 at n = 3 gives 3 cells and leaves the last column as it was.
    const int64_t cellsX = width / n, cellsY = height / n;
    std::vector<int64_t> cols(static_cast<size_t>(cellsX));
    for (int64_t i = 0; i < cellsX; ++i) {
        // Starts at a multiple of d, which can lie left of the rectangle. With rect.x = 5, d = 2
        // and scale 1 the first x is 4, giving -1, which the clamp raises to 0.
        const int64_t x = int64_t{rect.x / d} * d + i * d;
        cols[static_cast<size_t>(i)] = std::clamp<int64_t>(x / s - rect.x / s, 0, covCols - 1);
    }
    // One buffer row becomes a row of colours once, then fills its cells.
    std::vector<uint8_t> colours(static_cast<size_t>(covCols) * 3);
    // Matches no row, so the first one gets converted. When d is below the scale, neighbouring
    // cell rows can share a buffer row and reuse its colours.
    int64_t converted = -1;
    for (int64_t j = 0; j < cellsY; ++j) {
        const int64_t y = int64_t{rect.y / d} * d + j * d;
        const int64_t row = std::clamp<int64_t>(y / s - rect.y / s, 0, covRows - 1);
        if (row != converted) {
            for (int64_t c = 0; c < covCols; ++c)
                Colour(src, otherPtr, c, row, type, &colours[static_cast<size_t>(c) * 3]);
            converted = row;
        }
        for (int32_t v = 0; v < n; ++v) {
            uint8_t* line = out + (j * n + v) * width * 3;
            for (int64_t i = 0; i < cellsX; ++i) {
                const uint8_t* c = &colours[static_cast<size_t>(cols[static_cast<size_t>(i)]) * 3];
                for (int32_t u = 0; u < n; ++u)
                    std::memcpy(line + (i * n + u) * 3, c, 3);
            }
        }
    }
}

// Takes its extent from the rectangle, not from the destination. The caller must provide room for
// rows * n lines of cols * n samples, with rowStride counted in bytes.
void PreviewBuffer::ExtractChannel(void* destination, int32_t depth, int32_t rowStride, const IPMRect& rect,
                                   int32_t channel, int32_t numerator, int32_t denominator)
{
    if (!destination || numerator < 1 || denominator < 1)
        return;
    // The depth has to match because samples are copied unchanged, without Render's reduction to 8
    // bits.
    if (!ModeInfo(hostMode_, nullptr, nullptr, nullptr) || depth != bytesPerSample_ || !KnownLayout(layout_) ||
        channel < 0 || channel >= channels_)
        return;
    const int32_t s = scale_;
    uint8_t* base;
    int32_t pixel, row, channelStride;
    if (!GetProcessedPixelAddress(rect, s, &base, &pixel, &row, &channelStride, false))
        return;
    base += int64_t{channel} * channelStride;
    auto* dst = static_cast<uint8_t*>(destination);
    const int32_t n = numerator, d = denominator;
    const int64_t availCols = int64_t{bufferRect_.w} - (rect.x - rect_.x) / s;
    const int64_t availRows = int64_t{bufferRect_.h} - (rect.y - rect_.y) / s;
    // Rounded up, so a partial last step still gets a sample: 5 host pixels at d = 2 give 3
    // columns.
    const int64_t cols = (int64_t{rect.w} + d - 1) / d, rows = (int64_t{rect.h} + d - 1) / d;
    auto copy = [&](int64_t col, int64_t r, uint8_t* to) { std::memcpy(to, base + r * row + col * pixel, depth); };

    // The exact opposite of Render's test for reduced size, given that n is at least 1.
    if (n > 1 || d < s) {
        const int64_t covCols = std::min<int64_t>((int64_t{rect.x} + rect.w - 1) / s - rect.x / s + 1, availCols);
        const int64_t covRows = std::min<int64_t>((int64_t{rect.y} + rect.h - 1) / s - rect.y / s + 1, availRows);
        if (covCols <= 0 || covRows <= 0)
            return;
        for (int64_t j = 0; j < rows; ++j) {
            const int64_t y = int64_t{rect.y / d} * d + j * d;
            const int64_t r = std::clamp<int64_t>(y / s - rect.y / s, 0, covRows - 1);
            for (int32_t v = 0; v < n; ++v) {
                uint8_t* line = dst + (j * n + v) * rowStride;
                for (int64_t i = 0; i < cols; ++i) {
                    const int64_t x = int64_t{rect.x / d} * d + i * d;
                    // For rect.x = 4, d = 1 and scale 2, the first four values are 0, 0, 1, 1.
                    const int64_t c = std::clamp<int64_t>(x / s - rect.x / s, 0, covCols - 1);
                    for (int32_t u = 0; u < n; ++u)
                        copy(c, r, line + (i * n + u) * depth);
                }
            }
        }
        return;
    }
    // Truncates positions as Render does, so a plane and an image made with the same arguments
    // sample the same buffer pixels.
    const double ratio = static_cast<double>(d) / s;
    for (int64_t j = 0; j < rows; ++j) {
        const auto r = static_cast<int64_t>(static_cast<double>(j) * ratio);
        if (r >= availRows)
            break;
        uint8_t* line = dst + j * rowStride;
        for (int64_t i = 0; i < cols; ++i) {
            const auto c = static_cast<int64_t>(static_cast<double>(i) * ratio);
            // Beyond the buffer the destination keeps what it held.
            if (c >= availCols)
                break;
            copy(c, r, line + i * depth);
        }
    }
}

}  // namespace fxsuite
