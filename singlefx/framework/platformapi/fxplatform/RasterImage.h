// A plain 32-bit pixel image (colour values 0x00BBGGRR): the artwork's
// pictures, and the pixels behind the raster canvas's windows and bitmaps.
#pragma once

#include <cstdint>
#include <vector>

#include "fxplatform/Canvas.h"

namespace singlefx {

class RasterImage {
public:
    RasterImage() = default;
    RasterImage(int32_t width, int32_t height, Colour fill = kWhite)
        : width_(width > 0 ? width : 0),
          height_(height > 0 ? height : 0),
          pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill)
    {
    }

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // Pixels outside the image read as 0xFFFFFFFF and ignore writes.
    Colour Pixel(int32_t x, int32_t y) const { return Contains(x, y) ? pixels_[Index(x, y)] : 0xFFFFFFFFu; }
    void SetPixel(int32_t x, int32_t y, Colour colour)
    {
        if (Contains(x, y))
            pixels_[Index(x, y)] = colour;
    }
    void Fill(Colour colour) { pixels_.assign(pixels_.size(), colour); }

private:
    size_t Index(int32_t x, int32_t y) const
    {
        return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
    }

    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<Colour> pixels_;
};

}  // namespace singlefx
