/*
 * Turns a large one-channel text drawing into a small premultiplied RGBA picture.
 * ReduceTextDrawing finds the inked box, lets AlignStart move its start back, then averages one fx
 * x fy block per result pixel; the average becomes the alpha, and Premultiplied scales the colour
 * by it. RecolourTextPicture needs just that alpha to change the colour later, without the
 * drawing. RotatePictureLeft and TextFailurePicture are independent helpers, and no state is kept
 * between calls.
 */
#include "TextBitmapReduction.h"

#include <algorithm>

namespace fxsuite {

namespace {

// All four edges are inclusive, so a box of one sample has left equal to right.
struct InkBox {
    int left, right, top, bottom;
};

InkBox FindInk(const LargeTextDrawing& d)
{
    // Starts inside out, so the first inked sample sets all four edges, and right stays at -1 if
    // no sample is inked.
    InkBox box{d.width, -1, d.height, -1};
    for (int y = 0; y < d.height; ++y) {
        const uint8_t* row = d.blue.data() + static_cast<size_t>(y) * d.width;
        for (int x = 0; x < d.width; ++x) {
            if (row[x] == 0)
                continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    }
    if (box.right < 0)
        return {0, 0, 0, 0};
    return box;
}

// The start moved back by half the columns short of a whole factor.
int AlignStart(int start, int end, int factor) { return std::max(0, start - ((end - start + 1) % factor) / 2); }

// The product is at most 255 * 255 and is formed in int; the division truncates, so 128 at alpha
// 70 gives 35.
uint8_t Premultiplied(uint8_t component, int alpha) { return static_cast<uint8_t>(component * alpha / 255); }

}  // namespace

BitmapImage ReduceTextDrawing(const LargeTextDrawing& d, int fx, int fy, TextColour colour)
{
    fx = std::max(fx, 1);
    fy = std::max(fy, 1);
    // The loops index blue by width and height alone, so a sample count that disagrees with them
    // is refused before any read.
    if (d.width <= 0 || d.height <= 0 || d.blue.size() != static_cast<size_t>(d.width) * d.height)
        return BitmapImage();
    InkBox box = FindInk(d);
    // Columns 10 to 62 with fx 5: 53 % 5 = 3, half of that is 1, and the box starts at 9.
    box.left = AlignStart(box.left, box.right, fx);
    box.top = AlignStart(box.top, box.bottom, fy);
    // Rounds up, so a partly filled last block still gets a pixel: (5 + 62 - 9) / 5 = 11. The
    // empty box 0 to 0 gives 1.
    const int width = std::max(1, (fx + box.right - box.left) / fx);
    const int height = std::max(1, (fy + box.bottom - box.top) / fy);
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * 4);
    for (int ry = 0; ry < height; ++ry) {
        for (int rx = 0; rx < width; ++rx) {
            int sum = 0;
            for (int y = box.top + ry * fy; y < box.top + (ry + 1) * fy && y < d.height; ++y) {
                const uint8_t* row = d.blue.data() + static_cast<size_t>(y) * d.width;
                for (int x = box.left + rx * fx; x < box.left + (rx + 1) * fx && x < d.width; ++x)
                    sum += row[x];
            }
            // Divides by the full block area even where the block was cut at the drawing's edge,
            // which makes the absent samples count as zero.
            const int a = sum / fx / fy;
            uint8_t* p = out.data() + (static_cast<size_t>(ry) * width + rx) * 4;
            p[0] = Premultiplied(colour.r, a);
            p[1] = Premultiplied(colour.g, a);
            p[2] = Premultiplied(colour.b, a);
            p[3] = static_cast<uint8_t>(a);
        }
    }
    return BitmapImage(width, height, 4, std::move(out));
}

BitmapImage RecolourTextPicture(const BitmapImage& picture, TextColour colour)
{
    if (!picture.IsOk() || !picture.HasAlpha())
        return picture;
    std::vector<uint8_t> out(picture.GetPixels(), picture.GetPixels() + picture.GetByteCount());
    // Steps by four bytes with alpha last, which is why pictures without alpha were returned
    // unchanged above.
    for (size_t i = 0; i < out.size(); i += 4) {
        const int a = out[i + 3];
        out[i] = Premultiplied(colour.r, a);
        out[i + 1] = Premultiplied(colour.g, a);
        out[i + 2] = Premultiplied(colour.b, a);
    }
    return BitmapImage(picture.GetWidth(), picture.GetHeight(), 4, std::move(out));
}

BitmapImage RotatePictureLeft(const BitmapImage& picture)
{
    if (!picture.IsOk())
        return picture;
    const int w = picture.GetWidth(), h = picture.GetHeight(), n = picture.GetChannels();
    std::vector<uint8_t> out(picture.GetByteCount());
    const uint8_t* src = picture.GetPixels();
    // Source (x, y) lands at (y, w - 1 - x) in an h-wide picture.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t* s = src + (static_cast<size_t>(y) * w + x) * n;
            // Rows of the result are h pixels long, hence the factor h here and w above. In a 3 x
            // 2 picture, source (2, 0) lands at (0, 0).
            uint8_t* t = out.data() + (static_cast<size_t>(w - 1 - x) * h + y) * n;
            std::copy(s, s + n, t);
        }
    }
    return BitmapImage(h, w, n, std::move(out));
}

BitmapImage TextFailurePicture(TextBitmapFailure failure)
{
    constexpr int kW = 50, kH = 20;
    std::vector<uint8_t> out(kW * kH * 4);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const bool frame = x == 0 || y == 0 || x == kW - 1 || y == kH - 1;
            const bool red = failure == TextBitmapFailure::kNoDrawing || frame;
            uint8_t* p = out.data() + (y * kW + x) * 4;
            p[0] = red ? 255 : 0;
            p[1] = 0;
            p[2] = red ? 0 : 255;
            p[3] = 255;
        }
    }
    return BitmapImage(kW, kH, 4, std::move(out));
}

}  // namespace fxsuite
