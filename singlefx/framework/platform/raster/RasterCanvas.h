// Canvas that draws into a RasterImage with the window system's pixel
// rules, and keeps a log of bitmap copies and texts so tests can see what
// was drawn where. Text uses a fixed cell of 6 pixels by the font height.
#pragma once

#include <string>
#include <vector>

#include "fxplatform/RasterImage.h"
#include "fxplatform/Canvas.h"

namespace singlefx {

// Bitmaps of the back ends that draw on a raster canvas are RasterImages.
inline HBitmap ToBitmapHandle(RasterImage* image) { return reinterpret_cast<HBitmap>(image); }
inline const RasterImage* FromBitmapHandle(HBitmap bitmap) { return reinterpret_cast<const RasterImage*>(bitmap); }

class RasterCanvas final : public Canvas {
public:
    static constexpr int32_t kCharWidth = 6;

    struct Blit {
        int32_t x;
        int32_t y;
        HBitmap bitmap;
    };
    struct Text {
        int32_t left;  // left edge of the drawn text
        int32_t top;
        std::string text;
        Colour textColour;
        Colour backColour;
        std::string face;
        int32_t weight;
    };

    RasterCanvas(int32_t width, int32_t height) : image_(width, height) {}

    RasterImage& Image() { return image_; }
    const RasterImage& Image() const { return image_; }
    // A new size keeps nothing of the old pixels.
    void Resize(int32_t width, int32_t height) { image_ = RasterImage(width, height); }

    // Back to the state of a fresh device context.
    void ResetState();

    const std::vector<Blit>& Blits() const { return blits_; }
    const std::vector<Text>& Texts() const { return texts_; }
    void ClearLog()
    {
        blits_.clear();
        texts_.clear();
    }

    static int32_t TextWidth(size_t length) { return static_cast<int32_t>(length) * kCharWidth; }

    void SetPen(Colour colour) override { pen_ = colour; }
    void MoveTo(int32_t x, int32_t y) override { current_ = {x, y}; }
    void LineTo(int32_t x, int32_t y) override;
    void FillRect(const PixelRect& rect, Colour colour) override;
    void Polygon(const PixelPoint* points, size_t count, Colour brush) override;
    void DrawBitmap(int32_t x, int32_t y, HBitmap bitmap) override;
    void SetFont(const char* face, int32_t weight, int32_t height) override;
    void SetTextAlign(uint32_t align) override { align_ = align; }
    void SetBackgroundOpaque(bool opaque) override { opaque_ = opaque; }
    void SetBackColour(Colour colour) override { back_ = colour; }
    void SetTextColour(Colour colour) override { text_ = colour; }
    void TextOut(int32_t x, int32_t y, const char* text, size_t length) override;
    void DrawPixels(int32_t x, int32_t y, int32_t width, int32_t height, const Colour* pixels, size_t stride,
                    const uint8_t* mask, size_t maskStride) override;

private:
    // Bresenham line; the end point is drawn only when asked.
    void Line(PixelPoint from, PixelPoint to, bool withEnd);

    RasterImage image_;
    std::vector<Blit> blits_;
    std::vector<Text> texts_;
    Colour pen_ = kBlack;
    PixelPoint current_{0, 0};
    std::string face_;
    int32_t weight_ = 400;
    int32_t fontHeight_ = 12;
    uint32_t align_ = kAlignLeft;
    bool opaque_ = true;
    Colour back_ = kWhite;
    Colour text_ = kBlack;
};

}  // namespace singlefx
