// How kernels read their source row by row, edges repeated, for a decrement
// and a pointer move a sample.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "IPMImage.h"
#include "StoreForm.h"

namespace fxsuite {

// Reads a source region row by row. Positions outside the image repeat the
// nearest edge sample; the repetition and tile changes are folded into the
// countdown `left_`, so a step costs a decrement and a pointer move.
//
// Path sets the prefetch distance (none, 64 or 128 bytes; ChosenStore's
// by its kind) used when a row or
// tile starts and after each bulk read; PrefetchPlanes is how many planes a
// prefetch covers. Neither changes what is read.
//
// Precondition: each row of the region, clamped to the image, lies inside
// one tile. A request that finds no tile reads zeros instead of crashing.
template <class Path = PlainStore, int PrefetchPlanes = 3>
class RegionReader {
public:
    RegionReader(IPMImage* image, const IPMRect* r, Path path = {})
        : path_(path), image_(image), bps_(BytesPerSample(image))
    {
        x_ = Clamp(r->x, 0, image->width - 1);
        y_ = Clamp(r->y, 0, image->height - 1);
        w_ = static_cast<int32_t>(
            std::clamp<int64_t>(int64_t{r->x} + r->w - x_, 1, std::max<int64_t>(1, image->width - x_)));
        h_ = static_cast<int32_t>(
            std::clamp<int64_t>(int64_t{r->y} + r->h - y_, 1, std::max<int64_t>(1, image->height - y_)));
        const IPMRect one{x_, y_, 1, 1};
        image->ops->RequestTile(image, &one, kTileModeRead, &handle_);
        // A handle of several tiles is walked row by row even when it covers the
        // region, so reads never run off the first tile.
        inOneTile_ = handle_.info && handle_.across * handle_.down == 1 && x_ >= handle_.x &&
                     int64_t{x_} + w_ <= int64_t{handle_.x} + handle_.w && y_ >= handle_.y &&
                     int64_t{y_} + h_ <= int64_t{handle_.y} + handle_.h;
        if (inOneTile_) {
            tile_ = handle_.info;
            tilesLeft_ = 0;
            planeStride_ = tile_->planeStride;
        } else {
            image->ops->ReleaseTile(image, &handle_);
        }
    }
    ~RegionReader() { Release(); }
    RegionReader(const RegionReader&) = delete;
    RegionReader& operator=(const RegionReader&) = delete;

    // Positions on the first sample of a row; rx is the unclamped start of the
    // region's rows, ry the unclamped row.
    void BeginRow(int32_t rx, int32_t ry)
    {
        if (!inOneTile_) {
            const int32_t cx = Clamp(rx, 0, image_->width - 1);
            const int32_t cy = Clamp(ry, 0, image_->height - 1);
            if (int64_t{cy} - handle_.y < 0 || int64_t{cy} - handle_.y >= handle_.h) {
                image_->ops->ReleaseTile(image_, &handle_);
                const IPMRect row{cx, cy, std::max(1, x_ + w_ - cx), 1};
                image_->ops->RequestTile(image_, &row, kTileModeRead, &handle_);
            }
            tile_ = handle_.info;
            if (!tile_) {
                // No tile: read zeros for the whole row.
                pointer_ = kZeros;
                planeStride_ = 0;
                step_ = 0;
                left_ = INT_MAX;
                return;
            }
            tilesLeft_ = handle_.across - 1;
            while (tilesLeft_ >= 1 && int64_t{cx} >= int64_t{tile_->x} + tile_->w) {
                ++tile_;
                --tilesLeft_;
            }
            planeStride_ = tile_->planeStride;
        }
        rowInTile_ = static_cast<int32_t>(std::clamp<int64_t>(int64_t{ry} - tile_->y, 0, std::max(0, tile_->h - 1)));
        const int64_t col = int64_t{rx} - tile_->x;
        pointer_ = tile_->data + static_cast<int64_t>(rowInTile_) * tile_->rowStride +
                   std::clamp<int64_t>(col, 0, std::max(0, tile_->w - 1)) * bps_;
        if (col < 0) {
            step_ = 0;
            left_ = static_cast<int32_t>(std::min<int64_t>(-col - 1, INT_MAX));
        } else if (col < tile_->w) {
            step_ = bps_;
            left_ = static_cast<int32_t>(tile_->w - col - 1);
        } else {
            step_ = 0;
            left_ = INT_MAX;
        }
        Prefetch(reinterpret_cast<uintptr_t>(pointer_));
    }

    // Moves to the next sample of the row.
    // No prefetch here: a test per sample costs more than the hardware's own
    // stream prefetch gains; rows and bulk reads prefetch instead.
    void Next()
    {
        if (--left_ >= 0) {
            pointer_ += step_;
        } else {
            EdgeEvent();
        }
    }

    uint8_t Sample8(int plane) const { return pointer_[plane * planeStride_]; }
    uint16_t Sample16(int plane) const
    {
        uint16_t v;
        std::memcpy(&v, pointer_ + plane * planeStride_, 2);
        return v;
    }
    template <class T>
    T Sample(int plane) const
    {
        if constexpr (sizeof(T) == 1)
            return Sample8(plane);
        else
            return Sample16(plane);
    }
    const uint8_t* Pointer() const { return pointer_; }
    int32_t PlaneStride() const { return planeStride_; }

    // Reads n samples of planes 0..planes-1 into out[k] and moves on by n, as
    // n calls of Next would. T must match the image's sample size.
    template <class T>
    void Read(T* const* out, int planes, int n)
    {
        int done = 0;
        while (done < n) {
            const int run = static_cast<int>(std::min<int64_t>(int64_t{left_} + 1, n - done));
            for (int k = 0; k < planes; ++k) {
                const uint8_t* src = pointer_ + k * planeStride_;
                T* dst = out[k] + done;
                if (step_ != 0) {
                    std::memcpy(dst, src, static_cast<size_t>(run) * sizeof(T));
                } else {
                    T v;
                    std::memcpy(&v, src, sizeof(T));
                    std::fill(dst, dst + run, v);
                }
            }
            done += run;
            Skip(run);
        }
    }

    // Samples from here on, up to the end of the row's run in this tile, that
    // lie side by side in each plane from Pointer() on, PlaneStride() apart;
    // 0 while an edge sample repeats. A caller may read them in place and
    // move on with Skip.
    int32_t Contiguous() const { return step_ != 0 ? left_ + 1 : 0; }

    // Moves on by n samples within the row's run in this tile (0 < n <=
    // left_ + 1), as n calls of Next would.
    void Skip(int n)
    {
        if (const int ahead = path_.PrefetchBytes(); ahead > 0 && step_ != 0)
            Prefetch(reinterpret_cast<uintptr_t>(pointer_) + static_cast<uintptr_t>(n * step_ + ahead));
        left_ -= n - 1;
        pointer_ += static_cast<int64_t>(n - 1) * step_;
        Next();
    }

    void Release()
    {
        if (handle_.info)
            image_->ops->ReleaseTile(image_, &handle_);
        tile_ = nullptr;
    }

    // The region clamped to the image.
    int32_t X() const { return x_; }
    int32_t Y() const { return y_; }
    int32_t W() const { return w_; }
    int32_t H() const { return h_; }

private:
    static int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

    // Addresses are computed as integers: a prefetch may point past the tile
    // and never faults.
    void Prefetch(uintptr_t p) const
    {
        if (path_.PrefetchBytes() > 0) {
            for (int k = 0; k < PrefetchPlanes; ++k)
                PrefetchLine(
                    reinterpret_cast<const void*>(p + static_cast<uintptr_t>(static_cast<intptr_t>(k) * planeStride_)));
        }
    }

    void EdgeEvent()
    {
        if (step_ != 0) {
            if (tilesLeft_ > 0) {
                --tilesLeft_;
                ++tile_;
                planeStride_ = tile_->planeStride;
                pointer_ = tile_->data + static_cast<int64_t>(rowInTile_) * tile_->rowStride;
                step_ = bps_;
                left_ = tile_->w - 1;
                Prefetch(reinterpret_cast<uintptr_t>(pointer_));
            } else {
                step_ = 0;
                left_ = INT_MAX;
            }
        } else {
            // The samples left of the tile are used up; column 0 comes next.
            step_ = bps_;
            left_ = tile_->w - 1;
        }
    }

    static constexpr uint8_t kZeros[16] = {};

    [[no_unique_address]] Path path_;
    IPMImage* image_;
    int32_t bps_;
    int32_t x_ = 0, y_ = 0, w_ = 1, h_ = 1;
    bool inOneTile_ = false;
    TileHandle handle_;
    const TileInfo* tile_ = nullptr;
    int32_t tilesLeft_ = 0;
    int32_t planeStride_ = 0;
    int32_t rowInTile_ = 0;
    int32_t step_ = 0;
    int32_t left_ = 0;
    const uint8_t* pointer_ = kZeros;
};

}  // namespace fxsuite
