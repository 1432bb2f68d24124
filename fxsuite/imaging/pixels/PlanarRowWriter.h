// How kernels write their output rows: staged and stored in batches, so that
// every CPU path writes the same bytes at its own speed.
#pragma once

#include <algorithm>
#include <cstdint>

#include "IPMImage.h"
#include "StoreForm.h"

namespace fxsuite {

// Writes destination rows through a staging area of one batch per plane.
// The first batch of a row ends at the next batch boundary of the
// destination address of plane 0, later batches are whole and aligned, so
// the store form (Path) can use aligned streaming stores. Nothing of a batch
// reaches the image before it is flushed; the whole row is there after the
// next Seek or Finish.
//
// One template serves all forms: Planes 3 (PlanarRowWriter) or 1 (RowWriter),
// Sample uint8_t or uint16_t, Path PlainStore, WideStore, XmmStore or
// ChosenStore.
//
// Precondition: the rect lies inside one tile of the destination.
template <int Planes, class Sample, class Path>
class BasicRowWriter {
public:
    static constexpr int kBatchSamples = Path::kBatch / static_cast<int>(sizeof(Sample));

    BasicRowWriter() = default;
    // A form with state (ChosenStore) comes with its value.
    explicit BasicRowWriter(Path path) : path_(path) {}
    BasicRowWriter(IPMImage* image, const IPMRect* r) { Begin(image, r); }
    ~BasicRowWriter() { Finish(); }
    BasicRowWriter(const BasicRowWriter&) = delete;
    BasicRowWriter& operator=(const BasicRowWriter&) = delete;

    void Begin(IPMImage* image, const IPMRect* r)
    {
        Finish();
        image_ = image;
        count_ = 0;
        room_ = kBatchSamples;  // staged samples go nowhere until the first Seek
        dest_ = nullptr;
        image->ops->RequestTile(image, r, kTileModeWrite, &handle_);
        tile_ = handle_.info ? handle_.info[0] : TileInfo{};
        planeAligned_ = tile_.planeStride % 16 == 0;
    }

    // Writes what is staged, then positions on (x, y).
    void Seek(int32_t x, int32_t y)
    {
        if (count_ > 0)
            Flush();
        count_ = 0;
        if (!tile_.data) {
            // No tile: keep staging but never store.
            dest_ = nullptr;
            room_ = kBatchSamples;
            return;
        }
        dest_ = tile_.data + (int64_t{y} - tile_.y) * tile_.rowStride +
                (int64_t{x} - tile_.x) * static_cast<int64_t>(sizeof(Sample));
        room_ = (Path::kBatch - static_cast<int>(reinterpret_cast<uintptr_t>(dest_) % Path::kBatch)) /
                static_cast<int>(sizeof(Sample));
        if (room_ == 0)
            room_ = kBatchSamples;  // only for odd addresses of 2-byte samples
    }

    // The count is read once: byte stores into the staging area may alias any
    // member, and rereading it after each would cost more than the store.
    void Put(Sample s0) requires(Planes == 1)
    {
        const int n = count_;
        const int room = room_;
        staging_[0][n] = s0;
        count_ = n + 1;
        if (n + 1 == room)
            Flush();
    }
    void Put(Sample s0, Sample s1, Sample s2) requires(Planes == 3)
    {
        const int n = count_;
        const int room = room_;
        staging_[0][n] = s0;
        staging_[1][n] = s1;
        staging_[2][n] = s2;
        count_ = n + 1;
        if (n + 1 == room)
            Flush();
    }

    // Puts n samples of every plane (in[k] for plane k); the same bytes as n
    // calls of Put, with whole batches stored straight from the input.
    // Always inlined: a kernel's output buffer handed to an out-of-line call
    // escapes, and the compiler then must assume the kernel's table lookups
    // may read it and leaves the pixel loop unvectorised.
    [[gnu::always_inline]] void PutRow(const Sample* const* in, int n)
    {
        int i = 0;
        while (i < n) {
            if (count_ == 0 && room_ == kBatchSamples && n - i >= kBatchSamples) {
                for (int k = 0; k < Planes; ++k)
                    StorePlane(k, in[k] + i, kBatchSamples);
                if (dest_)
                    dest_ += Path::kBatch;
                i += kBatchSamples;
                continue;
            }
            const int take = std::min(n - i, room_ - count_);
            for (int k = 0; k < Planes; ++k)
                std::copy(in[k] + i, in[k] + i + take, staging_[k] + count_);
            count_ += take;
            i += take;
            if (count_ == room_)
                Flush();
        }
    }

    // Stores count staged samples of every plane and moves on.
    void Flush()
    {
        for (int k = 0; k < Planes; ++k)
            StorePlane(k, staging_[k], count_);
        if (dest_)
            dest_ += static_cast<int64_t>(count_) * static_cast<int64_t>(sizeof(Sample));
        count_ = 0;
        room_ = kBatchSamples;
    }

    // Writes what is staged and gives the tile back; also run by the
    // destructor, so a kernel left early still leaves complete rows.
    int32_t Finish()
    {
        if (!image_)
            return 0;
        if (count_ > 0)
            Flush();
        path_.Fence();
        int32_t result = 0;
        if (handle_.info)
            result = image_->ops->ReleaseTile(image_, &handle_);
        image_ = nullptr;
        return result;
    }

    const TileInfo& Tile() const { return tile_; }
    int Room() const { return room_; }
    int Count() const { return count_; }

private:
    void StorePlane(int k, const Sample* src, int count)
    {
        if (!dest_ || count == 0)
            return;
        const bool full = count == kBatchSamples && reinterpret_cast<uintptr_t>(dest_) % Path::kBatch == 0;
        path_.Store(dest_ + static_cast<int64_t>(k) * tile_.planeStride, src, count, full, k == 0 || planeAligned_);
    }

    [[no_unique_address]] Path path_{};
    IPMImage* image_ = nullptr;
    TileHandle handle_;
    TileInfo tile_{};
    uint8_t* dest_ = nullptr;
    int room_ = kBatchSamples;
    int count_ = 0;
    bool planeAligned_ = true;
    alignas(16) Sample staging_[Planes][kBatchSamples];
};

template <class Sample, class Path = PlainStore>
using PlanarRowWriter = BasicRowWriter<3, Sample, Path>;

}  // namespace fxsuite
