/*
 * Draws lines, rectangles, polygons, bitmaps, text and masked pixels into an in-memory image,
 * using the pen, font, alignment and colours set beforehand. LineTo and the polygon outline share
 * one line routine, and text backgrounds go through FillRect. Bitmap copies and texts are also
 * logged, apart from the pixels, so a caller can check what was asked for as well as what was
 * painted.
 */
#include "RasterCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace singlefx {

// Pixels and logs stay as they are. The values repeat the member initialisers in the header, so
// the two must be changed together.
void RasterCanvas::ResetState()
{
    pen_ = kBlack;
    current_ = {0, 0};
    face_.clear();
    weight_ = 400;
    fontHeight_ = 12;
    align_ = kAlignLeft;
    opaque_ = true;
    back_ = kWhite;
    text_ = kBlack;
}

void RasterCanvas::Line(PixelPoint from, PixelPoint to, bool withEnd)
{
    // 64-bit values keep the differences and the doubled error from overflowing for far-apart
    // points.
    int64_t x = from.x;
    int64_t y = from.y;
    const int64_t dx = std::llabs(static_cast<int64_t>(to.x) - from.x);
    const int64_t dy = -std::llabs(static_cast<int64_t>(to.y) - from.y);
    const int64_t sx = from.x < to.x ? 1 : -1;
    const int64_t sy = from.y < to.y ? 1 : -1;
    int64_t error = dx + dy;
    while (x != to.x || y != to.y) {
        image_.SetPixel(static_cast<int32_t>(x), static_cast<int32_t>(y), pen_);
        // error tracks the distance from the ideal line, and one pass may step in x, y or both.
        // From (0,0) to (3,1) it starts at 3 - 1 = 2 and the loop draws (0,0), (1,0) and (2,1),
        // leaving (3,1) to withEnd.
        const int64_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
    if (withEnd)
        image_.SetPixel(to.x, to.y, pen_);
}

void RasterCanvas::LineTo(int32_t x, int32_t y)
{
    // The end point is left out, so in a chain of calls each joint is drawn once, by the next
    // line, and the last point stays undrawn.
    Line(current_, {x, y}, false);
    current_ = {x, y};
}

void RasterCanvas::FillRect(const PixelRect& rect, Colour colour)
{
    // Clipping first bounds the loops by the image size. An empty or reversed rectangle draws
    // nothing.
    const int32_t left = std::max(rect.left, 0);
    const int32_t top = std::max(rect.top, 0);
    const int32_t right = std::min(rect.right, image_.Width());
    const int32_t bottom = std::min(rect.bottom, image_.Height());
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x)
            image_.SetPixel(x, y, colour);
}

void RasterCanvas::Polygon(const PixelPoint* points, size_t count, Colour brush)
{
    // Two points are accepted: they enclose no area, so just the outline appears.
    if (points == nullptr || count < 2)
        return;
    int32_t minY = points[0].y;
    int32_t maxY = points[0].y;
    for (size_t i = 1; i < count; ++i) {
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
    minY = std::max(minY, 0);
    maxY = std::min(maxY, image_.Height());
    // Pixel centres inside the outline under the non-zero winding rule.
    struct Crossing {
        double x;
        int direction;
    };
    std::vector<Crossing> crossings;
    for (int32_t y = minY; y < maxY; ++y) {
        // Vertices have integer y, so a row centre at .5 never meets one, and no vertex is counted
        // twice.
        const double centre = y + 0.5;
        crossings.clear();
        for (size_t i = 0; i < count; ++i) {
            const PixelPoint a = points[i];
            const PixelPoint b = points[(i + 1) % count];
            if (a.y == b.y)
                continue;
            const bool upward = a.y < b.y;
            const double lo = upward ? a.y : b.y;
            const double hi = upward ? b.y : a.y;
            if (centre < lo || centre >= hi)
                continue;
            const double t = (centre - a.y) / (static_cast<double>(b.y) - a.y);
            crossings.push_back({a.x + t * (static_cast<double>(b.x) - a.x), upward ? 1 : -1});
        }
        std::sort(crossings.begin(), crossings.end(), [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
        int winding = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            // The span to the next crossing is filled while the sum is not zero, so areas wound
            // twice the same way stay filled.
            winding += crossings[i].direction;
            if (winding == 0)
                continue;
            // Gives the first column whose centre is at or right of the crossing. Crossings at 2.5
            // and 6.5 give 2 and 6, filling columns 2 to 5, so spans that share an edge do not
            // overlap.
            const auto first = static_cast<int32_t>(std::ceil(crossings[i].x - 0.5));
            const auto last = static_cast<int32_t>(std::ceil(crossings[i + 1].x - 0.5));
            for (int32_t x = std::max(first, 0); x < std::min(last, image_.Width()); ++x)
                image_.SetPixel(x, y, brush);
        }
    }
    // The outline comes after the fill so that the pen colour covers the brush at the border. The
    // modulo closes the shape.
    for (size_t i = 0; i < count; ++i)
        Line(points[i], points[(i + 1) % count], true);
}

void RasterCanvas::DrawBitmap(int32_t x, int32_t y, HBitmap bitmap)
{
    const RasterImage* source = FromBitmapHandle(bitmap);
    if (source == nullptr)
        return;
    // Logged before drawing, with the requested position. The entry holds the handle, not a copy
    // of the pixels.
    blits_.push_back({x, y, bitmap});
    for (int32_t row = 0; row < source->Height(); ++row)
        for (int32_t col = 0; col < source->Width(); ++col)
            image_.SetPixel(x + col, y + row, source->Pixel(col, row));
}

void RasterCanvas::SetFont(const char* face, int32_t weight, int32_t height)
{
    face_ = face != nullptr ? face : "";
    weight_ = weight;
    fontHeight_ = height > 0 ? height : 12;
}

void RasterCanvas::TextOut(int32_t x, int32_t y, const char* text, size_t length)
{
    // Null text still leaves an empty entry in the log, but paints nothing.
    if (text == nullptr)
        length = 0;
    const int32_t width = TextWidth(length);
    // With right alignment x is the right edge: three characters are 18 wide, so x = 100 starts at
    // 82.
    const int32_t left = (align_ & kAlignRight) != 0 ? x - width : x;
    texts_.push_back({left, y, std::string(text != nullptr ? text : "", length), text_, back_, face_, weight_});
    if (opaque_)
        FillRect({left, y, left + width, y + fontHeight_}, back_);
    // A fixed pattern per character, enough to tell ink from background.
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == ' ')
            continue;
        const int32_t cellLeft = left + static_cast<int32_t>(i) * kCharWidth;
        // Ink keeps to rows 2 to 9 and columns 1 to 4 of the cell, and a font height of 4 or less
        // shows none. The pixel at row 2, column 1 is set for every character but the space,
        // whatever its bits.
        for (int32_t row = 2; row < std::min(fontHeight_ - 2, 10); ++row)
            for (int32_t col = 1; col < 5; ++col)
                if (((c >> ((row + col) % 7)) & 1u) != 0 || (row == 2 && col == 1))
                    image_.SetPixel(cellLeft + col, y + row, text_);
    }
}

}  // namespace singlefx

namespace singlefx {

void RasterCanvas::DrawPixels(int32_t x, int32_t y, int32_t width, int32_t height, const Colour* pixels, size_t stride,
                              const uint8_t* mask, size_t maskStride)
{
    if (pixels == nullptr)
        return;
    for (int32_t row = 0; row < height; ++row) {
        // Strides count elements, not bytes, and the mask has its own.
        const Colour* source = pixels + static_cast<size_t>(row) * stride;
        const uint8_t* cover = mask != nullptr ? mask + static_cast<size_t>(row) * maskStride : nullptr;
        for (int32_t column = 0; column < width; ++column) {
            const int32_t px = x + column;
            const int32_t py = y + row;
            if (!image_.Contains(px, py))
                continue;
            // Without a mask each pixel counts as fully covered.
            const uint32_t alpha = cover != nullptr ? cover[column] : 255u;
            if (alpha == 0)
                continue;
            if (alpha == 255) {
                image_.SetPixel(px, py, source[column] & 0xFFFFFFu);
                continue;
            }
            // Rounded blend per channel toward the canvas.
            const Colour under = image_.Pixel(px, py);
            Colour blended = 0;
            for (uint32_t shift = 0; shift < 24; shift += 8) {
                const uint32_t a = (source[column] >> shift) & 0xFFu;
                const uint32_t b = (under >> shift) & 0xFFu;
                // Adding 127 rounds to nearest: 200 over 100 at alpha 127 is 38200 / 255 = 149.8,
                // stored as 150 where plain division gives 149.
                blended |= ((a * alpha + b * (255u - alpha) + 127u) / 255u) << shift;
            }
            image_.SetPixel(px, py, blended);
        }
    }
}

}  // namespace singlefx
