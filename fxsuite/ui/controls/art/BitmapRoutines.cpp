/*
 * Decodes XPM images and writes four-channel pictures from them, pixel by pixel, into a byte
 * vector that is moved to the output at the end. Two routines read grey and alpha out of one coded
 * colour through shared helpers; the third joins a colour picture with a separate mask. Each
 * checks its decoded inputs before the first pixel is read, because PixelAt does no bounds check,
 * and falls back to a blank picture otherwise.
 */
#include "BitmapRoutines.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace fxsuite {

namespace {

struct Rgb {
    int r, g, b;
};

Rgb PixelAt(const BitmapImage& image, int x, int y)
{
    const int c = image.GetChannels();
    const uint8_t* p = image.GetPixels() + (static_cast<size_t>(y) * image.GetWidth() + x) * c;
    return {p[0], p[1], p[2]};
}

// trunc(v * factor) within 0..255; a factor that is not a number gives 0.
int Scaled(int v, double factor)
{
    const double s = v * factor;
    if (!(s > 0))
        return 0;
    return s >= 255 ? 255 : static_cast<int>(s);
}

// Equal red and blue give 255, and (100, 100, 160) gives 255 + 100 - 160 = 195. Since blue is at
// most 255, the result is never below red, so red stays valid as a premultiplied sample.
uint8_t AlphaCode(const Rgb& p) { return static_cast<uint8_t>(std::clamp(255 + p.r - p.b, 0, 255)); }

void Put(std::vector<uint8_t>& bytes, size_t at, uint8_t grey, uint8_t alpha)
{
    bytes[at] = bytes[at + 1] = bytes[at + 2] = grey;
    bytes[at + 3] = alpha;
}

// A picture of that size with nothing written, or empty for no size.
BitmapImage Blank(int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    return BitmapImage(width, height, 4, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, 0));
}

}  // namespace

void LoadAlphaBitmap(BitmapImage& out, XpmLines xpm, double factor)
{
    const BitmapImage source = ReadXpm(xpm);
    const int w = source.GetWidth(), h = source.GetHeight();
    if (!source.IsOk()) {
        out = Blank(w, h);
        return;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgb p = PixelAt(source, x, y);
            int v = p.r;
            int a = AlphaCode(p);
            if (factor != 1.0) {
                // The same factor and truncation on both keep grey no greater than alpha.
                a = Scaled(a, factor);
                v = Scaled(v, factor);
            }
            Put(bytes, (static_cast<size_t>(y) * w + x) * 4, static_cast<uint8_t>(v), static_cast<uint8_t>(a));
        }
    }
    out = BitmapImage(w, h, 4, std::move(bytes));
}

void ComposeAlphaBitmap(BitmapImage& out, int width, XpmLines left, XpmLines middle, XpmLines right)
{
    const BitmapImage l = ReadXpm(left), m = ReadXpm(middle), r = ReadXpm(right);
    const int h = m.GetHeight();
    const int lw = l.GetWidth(), rw = r.GetWidth();
    const int n = width - lw - rw;
    // Taller edges are accepted and their extra rows ignored; n may be 0, which puts the two edges
    // side by side.
    if (!l.IsOk() || !m.IsOk() || !r.IsOk() || n < 0 || l.GetHeight() < h || r.GetHeight() < h) {
        out = Blank(width, h);
        return;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(width) * h * 4);
    for (int y = 0; y < h; ++y) {
        size_t at = static_cast<size_t>(y) * width * 4;
        // The offset runs on through all three loops of a row, so the order of the loops is the
        // left-to-right order of the output.
        auto put = [&](const Rgb& p) {
            Put(bytes, at, static_cast<uint8_t>(p.r), AlphaCode(p));
            at += 4;
        };
        for (int x = 0; x < lw; ++x)
            put(PixelAt(l, x, y));
        const Rgb column = PixelAt(m, 0, y);
        for (int x = 0; x < n; ++x)
            put(column);
        for (int x = 0; x < rw; ++x)
            put(PixelAt(r, x, y));
    }
    out = BitmapImage(width, h, 4, std::move(bytes));
}

void LoadMaskedBitmap(BitmapImage& out, XpmLines colour, XpmLines mask)
{
    const BitmapImage c = ReadXpm(colour), k = ReadXpm(mask);
    const int w = c.GetWidth(), h = c.GetHeight();
    if (!c.IsOk() || !k.IsOk() || k.GetWidth() < w || k.GetHeight() < h) {
        out = Blank(w, h);
        return;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgb p = PixelAt(c, x, y);
            const int m = PixelAt(k, x, y).r;
            // Colour is premultiplied here: 100 under mask 128 becomes 50.196, stored as 50.
            const double scale = m * (1.0 / 255);
            uint8_t* q = bytes.data() + (static_cast<size_t>(y) * w + x) * 4;
            q[0] = static_cast<uint8_t>(p.r * scale);
            q[1] = static_cast<uint8_t>(p.g * scale);
            q[2] = static_cast<uint8_t>(p.b * scale);
            q[3] = static_cast<uint8_t>(m);
        }
    }
    out = BitmapImage(w, h, 4, std::move(bytes));
}

}  // namespace fxsuite
