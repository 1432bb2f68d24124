// Drawing surface of the skinned dialog: the handful of device-context
// operations its controls use, with the same pixel rules as the window
// system they were designed on (line end points are not drawn, fill
// rectangles exclude their right and bottom edges).
#pragma once

#include <cstddef>
#include <cstdint>

namespace singlefx {

// Colour value 0x00BBGGRR.
using Colour = uint32_t;

constexpr Colour Rgb(uint32_t red, uint32_t green, uint32_t blue)
{
    return (red & 0xFFu) | ((green & 0xFFu) << 8) | ((blue & 0xFFu) << 16);
}

constexpr Colour kBlack = 0x000000;
constexpr Colour kWhite = 0xFFFFFF;

struct PixelPoint {
    int32_t x;
    int32_t y;
};

// Right and bottom are exclusive.
struct PixelRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

struct PixelSize {
    int32_t width;
    int32_t height;
};

// Opaque bitmap handle; each back end knows what it points at.
struct PlatformBitmap;
using HBitmap = PlatformBitmap*;

// Text alignment flags.
constexpr uint32_t kAlignLeft = 0;
constexpr uint32_t kAlignRight = 2;

class Canvas {
public:
    virtual ~Canvas() = default;

    // 1-pixel solid pen for lines and polygon outlines.
    virtual void SetPen(Colour colour) = 0;
    virtual void MoveTo(int32_t x, int32_t y) = 0;
    // Draws from the current point to (x, y) without the end point.
    virtual void LineTo(int32_t x, int32_t y) = 0;
    virtual void FillRect(const PixelRect& rect, Colour colour) = 0;
    // Winding-rule fill with the brush colour, outline with the pen.
    virtual void Polygon(const PixelPoint* points, size_t count, Colour brush) = 0;
    // Copies the whole bitmap with its top-left corner at (x, y).
    virtual void DrawBitmap(int32_t x, int32_t y, HBitmap bitmap) = 0;

    virtual void SetFont(const char* face, int32_t weight, int32_t height) = 0;
    virtual void SetTextAlign(uint32_t align) = 0;
    virtual void SetBackgroundOpaque(bool opaque) = 0;
    virtual void SetBackColour(Colour colour) = 0;
    virtual void SetTextColour(Colour colour) = 0;
    // (x, y) is the top-left corner, or the top-right with kAlignRight.
    virtual void TextOut(int32_t x, int32_t y, const char* text, size_t length) = 0;
    // Copies width x height pixels (rows of `stride` colours) with their
    // top-left corner at (x, y). With a mask (rows of `maskStride` bytes),
    // 255 covers, 0 leaves the canvas as it was, values between blend.
    virtual void DrawPixels(int32_t x, int32_t y, int32_t width, int32_t height, const Colour* pixels, size_t stride,
                            const uint8_t* mask, size_t maskStride) = 0;
};

}  // namespace singlefx
