/*
 * Moves a pointer about an image while asking for as few tiles as possible. The constructor takes
 * the tile at the window's origin and notes whether it covers the whole window; if so, later seeks
 * only do arithmetic. Otherwise SeekBytes tries the current tile, then the others of the handle,
 * and only then releases the handle and requests the window.
 */
#include "TileCacheReader.h"

#include <algorithm>

namespace fxsuite {

namespace {

// Takes 64 bits so that callers can add an origin and a size without overflow.
int32_t Clamp(int64_t v, int32_t lo, int32_t hi) { return static_cast<int32_t>(v < lo ? lo : (v > hi ? hi : v)); }

bool Holds(const TileInfo& t, int32_t x, int32_t y)
{
    return t.data && x >= t.x && int64_t{x} < int64_t{t.x} + t.w && y >= t.y && int64_t{y} < int64_t{t.y} + t.h;
}

}  // namespace

TileCacheReader::TileCacheReader(IPMImage* image, const IPMRect* window) : image_(image)
{
    const int32_t x = Clamp(window->x, 0, image->width - 1);
    const int32_t y = Clamp(window->y, 0, image->height - 1);
    // Measured from the clamped origin, so the right edge stays put: x -3 with width 6 becomes x 0
    // with width 3.
    const int32_t w = Clamp(int64_t{window->x} + window->w - x, 1, std::max(1, image->width - x));
    const int32_t h = Clamp(int64_t{window->y} + window->h - y, 1, std::max(1, image->height - y));
    const IPMRect one{x, y, 1, 1};
    image->ops->RequestTile(image, &one, kTileModeWindow, &handle_);
    if (handle_.info)
        tile_ = handle_.info[0];
    inOneTile_ = handle_.info && handle_.across * handle_.down == 1 && x >= handle_.x &&
                 int64_t{x} + w <= int64_t{handle_.x} + handle_.w && y >= handle_.y &&
                 int64_t{y} + h <= int64_t{handle_.y} + handle_.h;
    // This is the tile's first sample, not the window's origin, so seek before reading.
    pointer_ = tile_.data;
}

const TileInfo* TileCacheReader::FindTile(int32_t x, int32_t y)
{
    if (!handle_.info)
        return nullptr;
    const int32_t n = handle_.across * handle_.down;
    for (int32_t i = 0; i < n; ++i) {
        if (Holds(handle_.info[i], x, y)) {
            // tile_ is a copy, but its data pointer is valid only while the handle is held.
            tile_ = handle_.info[i];
            return &tile_;
        }
    }
    return nullptr;
}

int32_t TileCacheReader::SeekBytes(int32_t x, int32_t y, const IPMRect* window, int32_t bps)
{
    if (!inOneTile_) {
        // Only the search uses the clamped position, so a place outside the image finds the edge
        // tile.
        const int32_t cx = Clamp(x, 0, image_->width - 1);
        const int32_t cy = Clamp(y, 0, image_->height - 1);
        if (!Holds(tile_, cx, cy) && !FindTile(cx, cy)) {
            image_->ops->ReleaseTile(image_, &handle_);
            const int32_t x0 = Clamp(window->x, 0, image_->width - 1);
            const int32_t y0 = Clamp(window->y, 0, image_->height - 1);
            const int32_t x1 = Clamp(int64_t{window->x} + window->w - 1, 0, image_->width - 1);
            const int32_t y1 = Clamp(int64_t{window->y} + window->h - 1, 0, image_->height - 1);
            const IPMRect rect{x0, y0, std::max(1, x1 - x0 + 1), std::max(1, y1 - y0 + 1)};
            image_->ops->RequestTile(image_, &rect, kTileModeWindow, &handle_);
            // The tile held before was released: without a new one there
            // is nothing to point into.
            if (!FindTile(cx, cy))
                tile_ = TileInfo{};
        }
    }
    // Not clamped: for a tile at 40, 100 wide, x = 38 gives column -2 and returns 102, while the
    // pointer stays at column 0.
    col_ = static_cast<int32_t>(int64_t{x} - tile_.x);
    row_ = static_cast<int32_t>(int64_t{y} - tile_.y);
    if (!tile_.data) {
        pointer_ = nullptr;
        return 0;
    }
    pointer_ = tile_.data + static_cast<int64_t>(Clamp(row_, 0, std::max(0, tile_.h - 1))) * tile_.rowStride +
               static_cast<int64_t>(Clamp(col_, 0, std::max(0, tile_.w - 1))) * bps;
    return tile_.w - col_;
}

void TileCacheReader::Release()
{
    if (handle_.info)
        image_->ops->ReleaseTile(image_, &handle_);
}

}  // namespace fxsuite
