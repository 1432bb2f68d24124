// Reading and writing at positions that jump about the image, without asking
// for a tile each step.
#pragma once

#include <cstdint>
#include <cstring>

#include "IPMImage.h"

namespace fxsuite {

// Random access to an image through an access window: keeps the current
// tile and requests a new one (covering the window) only when a position
// leaves it. Reads and writes go through Pointer() + k * PlaneStride().
//
// Precondition: the window, clamped to the image, has its origin inside a
// tile.
class TileCacheReader {
public:
    TileCacheReader(IPMImage* image, const IPMRect* window);
    ~TileCacheReader() { Release(); }
    TileCacheReader(const TileCacheReader&) = delete;
    TileCacheReader& operator=(const TileCacheReader&) = delete;

    // Position on (x, y) for 1-byte (Seek8) or 2-byte samples (Seek); window
    // is what to request when a new tile is needed. Returns the samples from
    // x to the right edge of the current tile. When no tile answers the
    // request, the pointer is null.
    int32_t Seek8(int32_t x, int32_t y, const IPMRect* window) { return SeekBytes(x, y, window, 1); }
    int32_t Seek(int32_t x, int32_t y, const IPMRect* window) { return SeekBytes(x, y, window, 2); }

    // Next sample of the row; at a tile's right edge inside the image the next
    // tile is fetched, past the image's last column the pointer stays.
    void Advance8() { AdvanceBytes(1); }
    void Advance() { AdvanceBytes(2); }

    // The first tile of the handle that contains (x, y), made current; null
    // when none.
    const TileInfo* FindTile(int32_t x, int32_t y);

    uint8_t* Pointer() const { return pointer_; }
    int32_t PlaneStride() const { return tile_.planeStride; }
    const TileInfo& Tile() const { return tile_; }
    int32_t Col() const { return col_; }
    int32_t Row() const { return row_; }

    void Release();

private:
    int32_t SeekBytes(int32_t x, int32_t y, const IPMRect* window, int32_t bps);
    void AdvanceBytes(int32_t bps)
    {
        ++col_;
        if (col_ < tile_.w) {
            pointer_ += bps;
        } else if (!inOneTile_ && int64_t{tile_.x} + tile_.w < image_->width) {
            const int32_t nx = tile_.x + tile_.w;
            const int32_t ny = tile_.y + row_;
            const IPMRect one{nx, ny, 1, 1};
            SeekBytes(nx, ny, &one, bps);
        }
    }

    IPMImage* image_;
    bool inOneTile_ = false;
    TileHandle handle_;
    TileInfo tile_{};
    uint8_t* pointer_ = nullptr;
    int32_t col_ = 0;
    int32_t row_ = 0;
};

}  // namespace fxsuite
