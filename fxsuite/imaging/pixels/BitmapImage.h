// A headless picture: width, height and 8-bit pixels (RGB or RGBA rows,
// no padding). Copies share the pixel bytes, which never change after
// construction, so a copy outlives whoever made the original. Windows turn
// it into a toolkit bitmap only when they show it.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace fxsuite {

class BitmapImage {
public:
    BitmapImage() = default;

    // Pixels must hold width * height * channels bytes; channels is 3 or 4.
    // Anything else gives an empty picture.
    BitmapImage(int width, int height, int channels, std::vector<uint8_t> pixels)
    {
        if (width <= 0 || height <= 0 || (channels != 3 && channels != 4))
            return;
        const uint64_t needed = uint64_t(width) * uint64_t(height) * uint64_t(channels);
        if (pixels.size() != needed)
            return;
        width_ = width;
        height_ = height;
        channels_ = channels;
        pixels_ = std::make_shared<const std::vector<uint8_t>>(std::move(pixels));
    }

    bool IsOk() const { return pixels_ != nullptr; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    int GetChannels() const { return channels_; }
    bool HasAlpha() const { return channels_ == 4; }
    const uint8_t* GetPixels() const { return pixels_ ? pixels_->data() : nullptr; }
    size_t GetByteCount() const { return pixels_ ? pixels_->size() : 0; }

private:
    int width_ = 0;
    int height_ = 0;
    int channels_ = 0;
    std::shared_ptr<const std::vector<uint8_t>> pixels_;
};

// What a bitmap-handle parameter stores: a picture owned by whoever stored it.
using BitmapHandle = const BitmapImage*;

}  // namespace fxsuite
