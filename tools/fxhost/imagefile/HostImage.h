// An image as the host holds it: planes of host samples (8-bit 0..255,
// 16-bit 0..32768), colour planes first, then an optional transparency plane.
// A large store is mapped from the system, in huge pages only where the free
// lists hold them (HugePagesAtHand), and its writers ask for rows ahead
// (PrepareRows, PrepareAll) rather than fault a page at a time.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fxhost {

// The image modes the host can run a module on.
struct ModeInfo {
    int16_t mode;      // filter-record image mode
    const char* name;  // grey8, rgb8, ...
    int colourPlanes;
    int depth;            // 8 or 16
    int16_t colourSpace;  // colour-services space of the mode
};

// nullptr when the mode is not one the host runs.
const ModeInfo* FindMode(int16_t mode);
// Accepts a name (grey8, rgb16, ...) or the mode number; nullptr when unknown.
const ModeInfo* ParseMode(const std::string& text);
// The mode of the same colour model at another depth.
int16_t ModeWithDepth(int16_t mode, int depth);
const std::vector<ModeInfo>& AllModes();

// Photographs take hundreds of megabytes in a host image: large sample
// stores are mapped straight from the system, so pages never touched (the
// rows of a file cut short) take no memory and a store let go is given
// back at once.
struct SampleFree {
    size_t mappedBytes;  // 0: from the ordinary heap
    void operator()(unsigned char* store) const;
};

// An 8-bit image starts with one byte per sample, which is all a file or a
// module ever gives it. Plane() and At() hand out 16-bit samples: the first
// call turns the store into one of 16-bit samples for good. Code that reads
// or writes samples by rows (codecs, the filter host) works on either store
// through Narrow()/Bytes(), so a photograph read, filtered and written never
// takes the wider one. Widening is guarded, but must not meet readers of the
// byte store on another thread.
class HostImage {
public:
    HostImage() = default;
    // Every sample starts at 0.
    HostImage(int width, int height, int16_t mode, bool alpha);
    HostImage(const HostImage& other);
    HostImage& operator=(const HostImage& other);
    // A moved-from image is empty, never a size without samples.
    HostImage(HostImage&& other) noexcept { *this = std::move(other); }
    HostImage& operator=(HostImage&& other) noexcept
    {
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
        mode_ = other.mode_;
        alpha_ = other.alpha_;
        dpi_ = other.dpi_;
        store_ = std::move(other.store_);
        narrow_.store(other.narrow_.exchange(false, std::memory_order_acq_rel), std::memory_order_release);
        count_ = std::exchange(other.count_, 0);
        return *this;
    }

    int Width() const { return width_; }
    int Height() const { return height_; }
    int16_t Mode() const { return mode_; }
    int Depth() const;
    int ColourPlanes() const;
    bool HasAlpha() const { return alpha_; }
    int Planes() const { return ColourPlanes() + (alpha_ ? 1 : 0); }
    // Largest sample: 255 or 32768.
    uint16_t MaxSample() const { return Depth() == 16 ? 32768 : 255; }
    bool Empty() const { return width_ <= 0 || height_ <= 0; }

    uint16_t* Plane(int p) { return Wide() + static_cast<size_t>(p) * PlaneSize(); }
    const uint16_t* Plane(int p) const { return Wide() + static_cast<size_t>(p) * PlaneSize(); }
    uint16_t& At(int p, int x, int y) { return Plane(p)[static_cast<size_t>(y) * width_ + x]; }
    uint16_t At(int p, int x, int y) const { return Plane(p)[static_cast<size_t>(y) * width_ + x]; }
    size_t PlaneSize() const { return static_cast<size_t>(width_) * height_; }

    // Whether the samples are still held one byte each; Bytes() is then
    // their plane p (only then).
    bool Narrow() const { return narrow_.load(std::memory_order_acquire); }
    unsigned char* Bytes(int p) { return store_.get() + static_cast<size_t>(p) * PlaneSize(); }
    const unsigned char* Bytes(int p) const { return store_.get() + static_cast<size_t>(p) * PlaneSize(); }
    // A sample from either store, leaving the store as it is.
    uint16_t Sample(int p, int x, int y) const
    {
        const size_t i = static_cast<size_t>(p) * PlaneSize() + static_cast<size_t>(y) * width_ + x;
        return Narrow() ? store_[i] : reinterpret_cast<const uint16_t*>(store_.get())[i];
    }

    // Sets a sample in either store; a value beyond a byte widens the store
    // first, so nothing is cut that At() would have kept.
    void SetSample(int p, int x, int y, uint16_t v)
    {
        const size_t i = static_cast<size_t>(p) * PlaneSize() + static_cast<size_t>(y) * width_ + x;
        if (Narrow()) {
            if (v <= 0xff) {
                store_[i] = static_cast<unsigned char>(v);
                return;
            }
            Widen();
        }
        reinterpret_cast<uint16_t*>(store_.get())[i] = v;
    }

    // Asks for the pages of rows [top, bottom) of plane p ahead of their
    // first writes, in one call: a fresh page of a mapped store otherwise
    // costs a fault of its own. Only a hint; the samples stay as they are.
    void PrepareRows(int p, int64_t top, int64_t bottom);
    // The same for the whole store, in bands of 2 MiB on the pool: each
    // fresh page is zeroed by the system as it is taken, and a huge page's
    // zeroing in one band of a short round held the round's other threads.
    void PrepareAll();

    // Resolution in dots per inch; 0 when the file gave none.
    double Dpi() const { return dpi_; }
    void SetDpi(double dpi) { dpi_ = dpi; }

    bool operator==(const HostImage& o) const;

private:
    uint16_t* Wide() const
    {
        if (Narrow())
            Widen();
        return reinterpret_cast<uint16_t*>(store_.get());
    }
    void Widen() const;

    int width_ = 0;
    int height_ = 0;
    int16_t mode_ = 0;
    bool alpha_ = false;
    double dpi_ = 0;
    // Bytes of mutable: widening on a const reader's first call.
    mutable std::unique_ptr<unsigned char[], SampleFree> store_;
    mutable std::atomic<bool> narrow_{false};
    size_t count_ = 0;
};

// 16-bit samples cross between the host range 0..32768 and the file range
// 0..65535 with rounding to nearest both ways, so host values survive a round trip.
inline uint16_t HostToFile16(uint32_t h) { return static_cast<uint16_t>((h * 65535u + 16384u) / 32768u); }
inline uint16_t FileToHost16(uint32_t f) { return static_cast<uint16_t>((f * 32768u + 32767u) / 65535u); }
// 8-bit and 16-bit host samples, rounded to nearest.
inline uint16_t Host8To16(uint32_t v) { return static_cast<uint16_t>((v * 65536u + 255u) / 510u); }
inline uint8_t Host16To8(uint32_t v) { return static_cast<uint8_t>((v * 255u + 16384u) / 32768u); }

}  // namespace fxhost
