// The filter host serving a run's requests: the buffers it delivers for
// the module's rectangles, filled from the image and written back.
#include "FilterHost.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "FilterHostParts.h"
#include "fxcommon/HugePageBlock.h"
#include "fxcommon/Parallel.h"
#include "imagefile/SampleRows.h"

namespace fxhost {

using namespace hostparts;

namespace {

// How many rows ahead a tile's source rows are asked into the cache.
constexpr int kPrefetchRows = 2;

// Rows of one plane a thread copies at a time, at most, when a buffer is
// filled or written back: each row has its own bytes, so the result is the
// same for any number of threads.
constexpr int64_t kCopyBandRows = 32;

// Buffers larger than this answer out of memory.
constexpr int64_t kMaxBufferBytes = int64_t(1) << 31;

// Storage of a delivered buffer, freed with free(); tile-sized buffers come
// in huge pages where the system offers them.
unsigned char* AllocateBufferStorage(size_t size)
{
    return static_cast<unsigned char*>(fxcommon::AllocateHugePageBlock(size));
}

// What storage for `size` bytes can hold: from a few megabytes on, whole
// huge pages. Tiles with margins on more sides ask for a little more than
// the first did; they fit the rounded storage instead of taking fresh
// memory, whose first touch is slow.
size_t StorageCapacityFor(size_t size)
{
    constexpr size_t kPage = fxcommon::kHugePageBytes;
    if (size < 2 * kPage || size > SIZE_MAX - kPage)
        return size;
    return (size + kPage - 1) / kPage * kPage;
}

// Delivery storage a finished host left for the next one in the process:
// fresh memory costs a fault per page, many times the cost of filling it.
// One block is kept, the largest offered up to kSpareLimit.
constexpr size_t kSpareLimit = size_t{32} << 20;

struct SpareStorage {
    std::mutex lock;
    unsigned char* storage = nullptr;
    size_t capacity = 0;
    ~SpareStorage() { std::free(storage); }
};

SpareStorage& Spare()
{
    static SpareStorage spare;
    return spare;
}

// The spare block when it holds `size` bytes, else null.
unsigned char* TakeSpareStorage(size_t size, size_t* capacity)
{
    SpareStorage& spare = Spare();
    std::lock_guard<std::mutex> hold(spare.lock);
    if (!spare.storage || spare.capacity < size)
        return nullptr;
    *capacity = spare.capacity;
    spare.capacity = 0;
    return std::exchange(spare.storage, nullptr);
}

// The integer step of a 16.16 rate; below 1.0 counts as 1.
int RateStep(Fixed rate) { return rate < 0x10000 ? 1 : rate >> 16; }

void PutSample(unsigned char* d, int bps, uint16_t v)
{
    if (bps == 2)
        std::memcpy(d, &v, 2);
    else
        *d = static_cast<unsigned char>(v);
}

uint32_t LoadSample(const unsigned char* s, int bps)
{
    if (bps == 1)
        return *s;
    uint16_t w;
    std::memcpy(&w, s, 2);
    return w;
}

// n image samples, every step-th of s, into buffer samples colBytes apart.
void LoadRow(unsigned char* d, int colBytes, int bps, const uint16_t* s, int step, int64_t n)
{
    if (bps == 2) {
        if (step == 1 && colBytes == 2) {
            std::memcpy(d, s, static_cast<size_t>(n) * 2);
            return;
        }
        for (int64_t i = 0; i < n; ++i)
            std::memcpy(d + i * colBytes, s + i * step, 2);
    } else if (step == 1 && colBytes == 1) {
        for (int64_t i = 0; i < n; ++i)
            d[i] = static_cast<unsigned char>(s[i]);
    } else {
        for (int64_t i = 0; i < n; ++i)
            d[i * colBytes] = static_cast<unsigned char>(s[i * step]);
    }
}

// n buffer samples colBytes apart into consecutive image samples.
void StoreRow(uint16_t* d, const unsigned char* s, int colBytes, int bps, int64_t n)
{
    if (bps == 2) {
        if (colBytes == 2) {
            std::memcpy(d, s, static_cast<size_t>(n) * 2);
            return;
        }
        for (int64_t i = 0; i < n; ++i)
            std::memcpy(d + i, s + i * colBytes, 2);
    } else if (colBytes == 1) {
        for (int64_t i = 0; i < n; ++i)
            d[i] = s[i];
    } else {
        for (int64_t i = 0; i < n; ++i)
            d[i] = s[i * colBytes];
    }
}

// Asks for the cache lines of n samples of `size` bytes from s on. A tile's
// rows are short and a whole image row apart, which the processor's own
// prefetch follows poorly; asked for a few rows ahead, they are in the cache
// by the time they are copied.
void PrefetchSamples(const void* s, size_t size, int64_t n)
{
    const auto* p = static_cast<const unsigned char*>(s);
    const size_t bytes = static_cast<size_t>(n) * size;
    for (size_t i = 0; i < bytes; i += 64)
        __builtin_prefetch(p + i);
}

// The same for an image held in bytes, whose buffers are 8-bit too.
void LoadRow(unsigned char* d, int colBytes, int, const unsigned char* s, int step, int64_t n)
{
    if (step == 1 && colBytes == 1) {
        std::memcpy(d, s, static_cast<size_t>(n));
        return;
    }
    for (int64_t i = 0; i < n; ++i)
        d[i * colBytes] = s[i * step];
}

void StoreRow(unsigned char* d, const unsigned char* s, int colBytes, int, int64_t n)
{
    if (colBytes == 1) {
        std::memcpy(d, s, static_cast<size_t>(n));
        return;
    }
    for (int64_t i = 0; i < n; ++i)
        d[i] = s[i * colBytes];
}

// Interleaved 8-bit RGB buffers are filled and written back a row at a
// time, the three planes in one pass: a pass a plane reads or writes each of
// the buffer's cache lines three times, a byte in three at a time.
constexpr int kFusedPlanes = 3;

// Whether a buffer holds the three planes side by side in a byte each.
bool FusedPlanes(int planes, int bps, int colBytes)
{
    return bps == 1 && planes == kFusedPlanes && colBytes == kFusedPlanes;
}

}  // namespace

void hostparts::OfferSpareStorage(unsigned char* storage, size_t capacity)
{
    if (storage && capacity <= kSpareLimit) {
        SpareStorage& spare = Spare();
        std::lock_guard<std::mutex> hold(spare.lock);
        if (capacity > spare.capacity) {
            std::swap(storage, spare.storage);
            spare.capacity = capacity;
        }
    }
    std::free(storage);
}

uint16_t FilterHost::PadValue(int16_t padding) const
{
    if (padding < 0)
        return 0;
    uint16_t v = static_cast<uint16_t>(std::min<int16_t>(padding, 255));
    return source_.Depth() == 16 ? Host8To16(v) : v;
}

OSErr FilterHost::Allocate(Buffer& b, const VRect& r, int lo, int hi, int layout)
{
    b.rect = r;
    b.lo = lo;
    b.hi = hi;
    // Computed wide: a module may ask for any 32-bit rectangle.
    const int64_t w = int64_t(r.right) - r.left, h = int64_t(r.bottom) - r.top;
    if (w > INT32_MAX / 8 || h > INT32_MAX / 8)
        return memFullErr;
    b.width = static_cast<int>(w);
    b.height = static_cast<int>(h);
    const int n = hi - lo + 1;
    int64_t rowBytes, colBytes, planeBytes, total;
    if (layout == piLayoutRowsPlanesColumns) {
        colBytes = b.bps;
        planeBytes = w * b.bps;
        rowBytes = n * w * b.bps + options_.rowPad;
        total = rowBytes * h;
    } else if (layout == piLayoutPlanesRowsColumns) {
        colBytes = b.bps;
        rowBytes = w * b.bps + options_.rowPad;
        planeBytes = rowBytes * h;
        total = planeBytes * n;
    } else {
        colBytes = static_cast<int64_t>(n) * b.bps;
        planeBytes = b.bps;
        rowBytes = w * n * b.bps + options_.rowPad;
        total = rowBytes * h;
    }
    if (total > kMaxBufferBytes || rowBytes > INT32_MAX || planeBytes > INT32_MAX)
        return memFullErr;
    const size_t size = static_cast<size_t>(total) + 128;
    // Storage is kept across deliveries and not cleared: filling writes every
    // sample, and only the bytes around them are zeroed here.
    if (!b.storage || b.capacity < size) {
        OfferSpareStorage(b.storage.release(), b.capacity);
        b.capacity = 0;
        size_t capacity = 0;
        b.storage.reset(TakeSpareStorage(size, &capacity));
        if (!b.storage) {
            capacity = StorageCapacityFor(size);
            b.storage.reset(AllocateBufferStorage(capacity));
            if (!b.storage)
                return memFullErr;
        }
        b.capacity = capacity;
    }
    unsigned char* const start = b.storage.get();
    uintptr_t base = reinterpret_cast<uintptr_t>(start);
    base = (base + 63) & ~uintptr_t(63);
    b.data = reinterpret_cast<unsigned char*>(base) + options_.misalign;
    std::memset(start, 0, static_cast<size_t>(b.data - start));
    std::memset(b.data + total, 0, static_cast<size_t>(start + size - (b.data + total)));
    if (options_.rowPad > 0) {
        const int64_t rows = layout == piLayoutPlanesRowsColumns ? h * n : h;
        for (int64_t r = 0; r < rows; ++r)
            std::memset(b.data + r * rowBytes + (rowBytes - options_.rowPad), 0, static_cast<size_t>(options_.rowPad));
    }
    b.rowBytes = static_cast<int32_t>(rowBytes);
    b.colBytes = static_cast<int32_t>(colBytes);
    b.planeBytes = static_cast<int32_t>(planeBytes);
    b.active = true;
    return noErr;
}

void FilterHost::Recycle(Buffer& b)
{
    // The storage stays for the next request of the same size.
    Buffer kept;
    kept.storage = std::move(b.storage);
    kept.capacity = b.capacity;
    b = std::move(kept);
}

void FilterHost::ReleaseInputs()
{
    Recycle(in_);
    Recycle(mask_buffer_);
    record_.inData = nullptr;
    record_.maskData = nullptr;
}

void FilterHost::StartResult()
{
    dest_ = HostImage(source_.Width(), source_.Height(), source_.Mode(), source_.HasAlpha());
    dest_.SetDpi(source_.Dpi());
    destHeld_.assign(static_cast<size_t>(std::max(0, dest_.Height())), 0);
    destHeldRows_ = 0;
    sideBySide_ = HostImage();
    // An 8-bit source already widened is copied whole, in its own store.
    if (source_.Narrow() != dest_.Narrow()) {
        dest_ = source_;
        std::fill(destHeld_.begin(), destHeld_.end(), 1);
        destHeldRows_ = dest_.Height();
    }
}

void FilterHost::HoldResultRows(int64_t top, int64_t bottom)
{
    const int64_t height = dest_.Height();
    if (destHeldRows_ >= height)
        return;
    top = std::clamp<int64_t>(top, 0, height);
    bottom = std::clamp<int64_t>(bottom, top, height);
    const bool narrow = dest_.Narrow();
    const size_t rowBytes = static_cast<size_t>(dest_.Width()) * (narrow ? 1 : 2);
    auto planeOf = [narrow](const HostImage& img, int p) {
        return narrow ? img.Bytes(p) : reinterpret_cast<const unsigned char*>(img.Plane(p));
    };
    const bool sideBySide = sideBySide_.Width() > 0;
    // The result's pages all at once when it first takes rows: it will
    // hold every row by the end, and a result never reached stays unmapped.
    // Not on one thread: there the copies take each page as they reach it,
    // zeroed while it is still in the cache, where taking all first zeroed
    // the whole result through memory (12-15 ms of a 60-100 ms run).
    if (destHeldRows_ == 0 && top < bottom && fxcommon::ThreadBudget() > 1)
        (sideBySide ? sideBySide_ : dest_).PrepareAll();
    const int planes = dest_.Planes();
    for (int64_t y = top; y < bottom;) {
        if (destHeld_[static_cast<size_t>(y)]) {
            ++y;
            continue;
        }
        int64_t end = y;
        while (end < bottom && !destHeld_[static_cast<size_t>(end)])
            destHeld_[static_cast<size_t>(end++)] = 1;
        const int64_t rows = end - y;
        destHeldRows_ += rows;
        if (sideBySide) {
            const size_t w = static_cast<size_t>(dest_.Width());
            fxcommon::ForEachBand(rows, fxcommon::BalancedGrain(rows, kCopyBandRows), [&](int64_t begin, int64_t last) {
                for (int64_t k = begin; k < last; ++k) {
                    const size_t at = static_cast<size_t>(y + k) * w;
                    JoinRgb(source_.Bytes(0) + at, source_.Bytes(1) + at, source_.Bytes(2) + at,
                            sideBySide_.Bytes(0) + 3 * at, w);
                }
            });
            y = end;
            continue;
        }
        fxcommon::ForEachBand(
            rows * planes, fxcommon::BalancedGrain(rows * planes, kCopyBandRows), [&](int64_t begin, int64_t last) {
                for (int64_t k = begin; k < last; ++k) {
                    const int p = static_cast<int>(k / rows);
                    const size_t at = static_cast<size_t>(y + k % rows) * rowBytes;
                    std::memcpy(const_cast<unsigned char*>(planeOf(dest_, p)) + at, planeOf(source_, p) + at, rowBytes);
                }
            });
        y = end;
    }
}

bool FilterHost::InsideResult(const VRect& out) const
{
    return out.left >= std::max(0, filterRect_.left) && out.top >= std::max(0, filterRect_.top) &&
           out.right <= std::min(dest_.Width(), filterRect_.right) &&
           out.bottom <= std::min(dest_.Height(), filterRect_.bottom);
}

unsigned char* FilterHost::SideBySidePlace(const VRect& out, int layout)
{
    // Every plane of an 8-bit RGB image asked for side by side, inside the
    // image and the filter rectangle, with no selection to blend through and
    // no odd steps asked for.
    const bool fits = layout == piLayoutTraditional && !haveMask_ && options_.rowPad == 0 && options_.misalign == 0 &&
                      !options_.zeroStrides && source_.Planes() == 3 && record_.outLoPlane == 0 &&
                      record_.outHiPlane == 2 && source_.Narrow() && dest_.Narrow() && InsideResult(out) &&
                      int64_t{dest_.Width()} * 3 <= INT32_MAX;
    if (!fits) {
        LeaveSideBySide();
        return nullptr;
    }
    if (sideBySide_.Width() == 0) {
        // Taken up only while the planes hold nothing and nothing waits to
        // go back to them: once used, they stay the result.
        if (destHeldRows_ > 0 || !pendingBack_.Empty())
            return nullptr;
        try {
            sideBySide_ = HostImage(dest_.Width() * 3, dest_.Height(), plugInModeGrayScale, false);
        } catch (const std::bad_alloc&) {
            return nullptr;  // no room: the request is copied, as any other is
        }
    }
    HoldResultRows(out.top, out.bottom);
    const size_t at = static_cast<size_t>(out.top) * static_cast<size_t>(dest_.Width()) + static_cast<size_t>(out.left);
    return sideBySide_.Bytes(0) + 3 * at;
}

void FilterHost::SplitSideBySide(HostImage& to, int64_t y0, int64_t y1)
{
    const size_t w = static_cast<size_t>(to.Width());
    fxcommon::ForEachBand(y1 - y0, fxcommon::BalancedGrain(y1 - y0, kCopyBandRows), [&](int64_t begin, int64_t end) {
        for (int64_t y = y0 + begin; y < y0 + end; ++y) {
            if (!destHeld_[static_cast<size_t>(y)])
                continue;
            const size_t at = static_cast<size_t>(y) * w;
            SplitRgb(sideBySide_.Bytes(0) + 3 * at, to.Bytes(0) + at, to.Bytes(1) + at, to.Bytes(2) + at, w, 0);
        }
    });
}

void FilterHost::LeaveSideBySide()
{
    if (sideBySide_.Width() == 0)
        return;
    if (destHeldRows_ > 0) {
        dest_.PrepareAll();
        SplitSideBySide(dest_, 0, dest_.Height());
    }
    sideBySide_ = HostImage();
}

const HostImage& FilterHost::Result()
{
    LeaveSideBySide();
    HoldResultRows(0, dest_.Height());
    return dest_;
}

HostImage FilterHost::TakeResult(HostImage* source)
{
    FinishWriteBack();
    if (destHeldRows_ == 0) {
        dest_ = HostImage();
        destHeld_.clear();
        return std::move(source_);
    }
    if (sideBySide_.Width() > 0) {
        // Nothing reads the source any more: its planes take the rows the
        // module reached, and the others are the source's already. No fresh
        // pages, and one image fewer at the peak.
        SplitSideBySide(source_, 0, source_.Height());
        sideBySide_ = HostImage();
        dest_ = HostImage();
        destHeld_.clear();
        destHeldRows_ = 0;
        return std::move(source_);
    }
    HoldResultRows(0, dest_.Height());
    if (source)
        *source = std::move(source_);
    source_ = HostImage();
    destHeld_.clear();
    destHeldRows_ = 0;
    return std::move(dest_);
}

FilterHost::WriteBack FilterHost::WriteBackOf(const Buffer& out) const
{
    // Only the part inside both the image and the filter rectangle is written.
    WriteBack area;
    area.y0 = std::max<int64_t>(out.rect.top, std::max(0, filterRect_.top));
    area.y1 = std::min<int64_t>(int64_t(out.rect.top) + out.height, std::min(dest_.Height(), filterRect_.bottom));
    area.x0 = std::max<int64_t>(out.rect.left, std::max(0, filterRect_.left));
    area.x1 = std::min<int64_t>(int64_t(out.rect.left) + out.width, std::min(dest_.Width(), filterRect_.right));
    area.masked = haveMask_ && record_.autoMask;
    return area;
}

void FilterHost::WriteBackRows(const Buffer& out, const WriteBack& area, int64_t yBegin, int64_t yEnd)
{
    const int bps = out.bps;
    const int64_t n = area.x1 - area.x0;
    const int i0 = static_cast<int>(area.x0 - out.rect.left);
    const size_t w = static_cast<size_t>(dest_.Width());
    const int planes = out.hi - out.lo + 1;
    const bool fused = !area.masked && dest_.Narrow() && FusedPlanes(planes, bps, out.colBytes);
    if (fused) {
        for (int64_t y = yBegin; y < yEnd; ++y) {
            const size_t at = static_cast<size_t>(y) * w + static_cast<size_t>(area.x0);
            const int j = static_cast<int>(y - out.rect.top);
            unsigned char* d[kFusedPlanes];
            for (int k = 0; k < planes; ++k)
                d[k] = dest_.Bytes(out.lo + k) + at;
            SplitRgb(out.At(0, i0, j), d[0], d[1], d[2], static_cast<size_t>(n), 0);
        }
        return;
    }
    // A plane at a time, as the buffers are filled.
    for (int p = out.lo; p <= out.hi; ++p)
        for (int64_t y = yBegin; y < yEnd; ++y) {
            const size_t at = static_cast<size_t>(y) * w + static_cast<size_t>(area.x0);
            const int j = static_cast<int>(y - out.rect.top);
            const unsigned char* s = out.At(p - out.lo, i0, j);
            if (area.masked) {
                const int xi = static_cast<int>(area.x0), yi = static_cast<int>(y);
                for (int64_t i = 0; i < n; ++i) {
                    const uint32_t v = LoadSample(s + i * out.colBytes, bps);
                    const uint32_t m = mask_.Sample(0, xi + static_cast<int>(i), yi);
                    const uint32_t o = source_.Sample(p, xi + static_cast<int>(i), yi);
                    const uint32_t blended = (v * m + o * (255u - m) + 127) / 255;
                    if (dest_.Narrow())
                        dest_.Bytes(p)[at + i] = static_cast<unsigned char>(blended);
                    else
                        dest_.Plane(p)[at + i] = static_cast<uint16_t>(blended);
                }
            } else if (dest_.Narrow()) {
                StoreRow(dest_.Bytes(p) + at, s, out.colBytes, bps, n);
            } else {
                StoreRow(dest_.Plane(p) + at, s, out.colBytes, bps, n);
            }
        }
}

void FilterHost::FinishWriteBack()
{
    if (!pendingBack_.Empty())
        fxcommon::ForEachBand(pendingBack_.y1 - pendingBack_.y0,
                              fxcommon::BalancedGrain(pendingBack_.y1 - pendingBack_.y0, kCopyBandRows),
                              [&](int64_t begin, int64_t end) {
                                  WriteBackRows(written_, pendingBack_, pendingBack_.y0 + begin, pendingBack_.y0 + end);
                              });
    pendingBack_ = WriteBack{};
    Recycle(written_);
}

void FilterHost::SetOutputAside()
{
    // An output served in place is already where it belongs; one set aside
    // earlier stays aside for the next round.
    if (out_.active) {
        FinishWriteBack();
        std::swap(out_, written_);
        pendingBack_ = WriteBackOf(written_);
        if (!pendingBack_.Empty())
            HoldResultRows(pendingBack_.y0, pendingBack_.y1);
    }
    record_.outData = nullptr;
}

void FilterHost::FlushOutput()
{
    SetOutputAside();
    FinishWriteBack();
    // The storage just written back serves the next request: with no round
    // to share, one buffer is enough.
    std::swap(out_, written_);
}

OSErr FilterHost::Deliver(bool fromModule)
{
    ++deliveries_;
    // The last output goes back before anything is served. It is held aside
    // so that the round of bands that fills the next buffers writes it back
    // too: a round costs the workers a wake-up, more than a tile's copy.
    SetOutputAside();
    const OSErr err = ServeRequests(fromModule);
    // Whatever no round took goes back now, error or not.
    FinishWriteBack();
    return err;
}

OSErr FilterHost::ServeRequests(bool fromModule)
{
    ReleaseInputs();

    const bool use32 = record_.bigDocumentData && record_.bigDocumentData->PluginUsing32BitCoordinates;
    VRect in = use32 ? bigDocument_.inRect32 : FromRect(record_.inRect);
    VRect out = use32 ? bigDocument_.outRect32 : FromRect(record_.outRect);
    VRect mask = use32 ? bigDocument_.maskRect32 : FromRect(record_.maskRect);
    const bool alternate = record_.supportsAlternateLayouts && !options_.zeroStrides;
    int layout = record_.wantLayout;
    if (!alternate || (layout != piLayoutRowsPlanesColumns && layout != piLayoutPlanesRowsColumns))
        layout = piLayoutTraditional;
    const int planes = source_.Planes();
    const int inStep = RateStep(record_.inputRate);
    const int maskStep = RateStep(record_.maskRate);

    // A module asks for hundreds of blocks; their texts are made only for a log.
    auto logLine = [&](OSErr result) {
        if (!log_.Enabled())
            return result;
        log_.Line(
            "%s in=%s out=%s mask=%s inRate=%d maskRate=%d inPlanes=%d-%d outPlanes=%d-%d layout=%d "
            "coords=%d result=%d",
            fromModule ? "advance" : "deliver", RectText(in).c_str(), RectText(out).c_str(), RectText(mask).c_str(),
            record_.inputRate, record_.maskRate, record_.inLoPlane, record_.inHiPlane, record_.outLoPlane,
            record_.outHiPlane, layout, use32 ? 32 : 16, result);
        return result;
    };

    if (options_.failAdvance != 0 && deliveries_ == options_.failAdvance)
        return logLine(memFullErr);
    auto badPlanes = [&](int lo, int hi) { return lo < 0 || hi < lo || hi >= planes; };
    if (!Empty(in) && badPlanes(record_.inLoPlane, record_.inHiPlane))
        return logLine(filterBadParameters);
    if (!Empty(out) && badPlanes(record_.outLoPlane, record_.outHiPlane))
        return logLine(filterBadParameters);

    // Bounds of the image in a subsampled grid.
    auto gridBounds = [&](int step) {
        return VRect{0, 0, (source_.Height() + step - 1) / step, (source_.Width() + step - 1) / step};
    };
    auto inside = [](const VRect& r, const VRect& bounds) {
        return r.left >= bounds.left && r.top >= bounds.top && r.right <= bounds.right && r.bottom <= bounds.bottom;
    };
    if (record_.inputPadding == plugInWantsErrorOnBoundsException && !Empty(in) && !inside(in, gridBounds(inStep)))
        return logLine(filterBadParameters);
    if (record_.outputPadding == plugInWantsErrorOnBoundsException && !Empty(out) && !inside(out, gridBounds(1)))
        return logLine(filterBadParameters);
    if (record_.maskPadding == plugInWantsErrorOnBoundsException && !Empty(mask) && !inside(mask, gridBounds(maskStep)))
        return logLine(filterBadParameters);

    const int bps = source_.Depth() == 16 ? 2 : 1;
    // Sample of an image at grid position (gx, gy) of a grid with `step`,
    // with the padding rule for positions outside it.
    auto fetch = [&](const HostImage& img, int plane, int64_t gx, int64_t gy, int step, int16_t padding) -> uint16_t {
        int64_t x = gx * step, y = gy * step;
        if (x >= 0 && y >= 0 && x < img.Width() && y < img.Height())
            return img.Sample(plane, static_cast<int>(x), static_cast<int>(y));
        if (padding == plugInWantsEdgeReplication) {
            x = std::clamp<int64_t>(x, 0, img.Width() - 1);
            y = std::clamp<int64_t>(y, 0, img.Height() - 1);
            return img.Sample(plane, static_cast<int>(x), static_cast<int>(y));
        }
        if (&img == &mask_)
            return padding < 0 ? 0 : static_cast<uint16_t>(std::min<int16_t>(padding, 255));
        return PadValue(padding);
    };
    // Rows [jBegin, jEnd) of a buffer, every plane.
    auto fillRows = [&](Buffer& b, const HostImage& img, int step, int16_t padding, int64_t jBegin, int64_t jEnd) {
        // Buffer columns [iA, iB) fall on image columns; the others take the padding rule.
        const int64_t left = b.rect.left;
        const int64_t iA = std::clamp<int64_t>(-left, 0, b.width);
        const int64_t iB =
            img.Width() > 0 ? std::clamp<int64_t>((int64_t(img.Width()) - 1) / step - left + 1, iA, b.width) : iA;
        const int planes = b.hi - b.lo + 1;
        const bool fused = step == 1 && img.Narrow() && FusedPlanes(planes, b.bps, b.colBytes);
        // Row j of plane p; with `image` false only the samples beyond the
        // image's columns, which the fused rows leave.
        auto planeRow = [&](int p, int j, bool image) {
            const int64_t gy = int64_t(b.rect.top) + j;
            const int64_t y = gy * step;
            const bool inImage = y >= 0 && y < img.Height();
            unsigned char* d = b.At(p - b.lo, 0, j);
            auto pad = [&](int64_t from, int64_t to) {
                for (int64_t i = from; i < to; ++i)
                    PutSample(d + i * b.colBytes, b.bps, fetch(img, p, left + i, gy, step, padding));
            };
            if (!inImage) {
                pad(0, b.width);
                return;
            }
            pad(0, iA);
            pad(iB, b.width);
            if (!image)
                return;
            const size_t from = static_cast<size_t>(y * img.Width() + (left + iA) * step);
            // Rows a tile will use next; whole rows are contiguous and need no help.
            const bool prefetch =
                step == 1 && iB - iA < img.Width() && j + kPrefetchRows < b.height && y + kPrefetchRows < img.Height();
            const size_t later = size_t{kPrefetchRows} * static_cast<size_t>(img.Width());
            if (img.Narrow()) {
                if (prefetch)
                    PrefetchSamples(img.Bytes(p) + from + later, 1, iB - iA);
                LoadRow(d + iA * b.colBytes, b.colBytes, b.bps, img.Bytes(p) + from, step, iB - iA);
            } else {
                if (prefetch)
                    PrefetchSamples(img.Plane(p) + from + later, 2, iB - iA);
                LoadRow(d + iA * b.colBytes, b.colBytes, b.bps, img.Plane(p) + from, step, iB - iA);
            }
        };
        if (!fused) {
            // A plane at a time: its rows ahead are the ones asked into the cache.
            for (int p = b.lo; p <= b.hi; ++p)
                for (int64_t j = jBegin; j < jEnd; ++j)
                    planeRow(p, static_cast<int>(j), true);
            return;
        }
        {
            for (int64_t k = jBegin; k < jEnd; ++k) {
                const int j = static_cast<int>(k);
                const int64_t y = int64_t(b.rect.top) + j;
                const bool inImage = y >= 0 && y < img.Height();
                if (!inImage || iA > 0 || iB < b.width)
                    for (int p = b.lo; p <= b.hi; ++p)
                        planeRow(p, j, false);
                if (!inImage || iA >= iB)
                    continue;
                const size_t from = static_cast<size_t>(y * img.Width() + left + iA);
                const unsigned char* s[kFusedPlanes];
                for (int q = 0; q < planes; ++q) {
                    s[q] = img.Bytes(b.lo + q) + from;
                    if (iB - iA < img.Width() && j + kPrefetchRows < b.height && y + kPrefetchRows < img.Height())
                        PrefetchSamples(s[q] + size_t{kPrefetchRows} * static_cast<size_t>(img.Width()), 1, iB - iA);
                }
                JoinRgb(s[0], s[1], s[2], b.At(0, static_cast<int>(iA), j), static_cast<size_t>(iB - iA));
            }
        }
    };

    // The buffers this delivery fills, filled at its end in one round.
    struct Fill {
        Buffer* buffer;
        const HostImage* image;
        int step;
        int16_t padding;
    };
    std::array<Fill, 3> fills{};
    int fillCount = 0;
    auto fill = [&](Buffer& b, const HostImage& img, int step, int16_t padding) {
        fills[static_cast<size_t>(fillCount++)] = Fill{&b, &img, step, padding};
    };
    // One round of bands fills every buffer and writes the last output back.
    // A buffer of the result read in rows that are all the image's takes,
    // row by row, what the write-back put there: each band writes a row back
    // before it reads it. Rows padded beyond the image's top or bottom repeat
    // another band's rows, so the write-back then goes first, alone.
    auto fillAll = [&] {
        const Fill* outFill = nullptr;
        for (int f = 0; f < fillCount; ++f)
            if (fills[static_cast<size_t>(f)].image == &dest_)
                outFill = &fills[static_cast<size_t>(f)];
        WriteBack back = pendingBack_;
        if (outFill && !back.Empty() &&
            (outFill->buffer->rect.top < 0 ||
             int64_t(outFill->buffer->rect.top) + outFill->buffer->height > dest_.Height())) {
            FinishWriteBack();
            back = WriteBack{};
        }
        // The first stretch runs over the image's rows that the write-back
        // or the result's buffer covers; each other buffer has its own.
        int64_t top = 0, bottom = 0;
        if (!back.Empty()) {
            top = back.y0;
            bottom = back.y1;
        }
        if (outFill) {
            const int64_t outTop = outFill->buffer->rect.top, outBottom = outTop + outFill->buffer->height;
            top = bottom > top ? std::min(top, outTop) : outTop;
            bottom = std::max(bottom, outBottom);
        }
        std::array<int64_t, 4> start{};
        start[0] = 0;
        int64_t total = bottom - top;
        std::array<const Fill*, 3> others{};
        int otherCount = 0;
        for (int f = 0; f < fillCount; ++f) {
            const Fill& each = fills[static_cast<size_t>(f)];
            if (&each == outFill)
                continue;
            start[static_cast<size_t>(otherCount + 1)] = total;
            others[static_cast<size_t>(otherCount++)] = &each;
            total += each.buffer->height;
        }
        fxcommon::ForEachBand(total, fxcommon::BalancedGrain(total, kCopyBandRows), [&](int64_t begin, int64_t end) {
            // The image's rows first: write back, then read.
            const int64_t rowsEnd = std::min(end, bottom - top);
            if (begin < rowsEnd) {
                const int64_t y0 = top + begin, y1 = top + rowsEnd;
                if (!back.Empty() && std::max(y0, back.y0) < std::min(y1, back.y1))
                    WriteBackRows(written_, back, std::max(y0, back.y0), std::min(y1, back.y1));
                if (outFill) {
                    const int64_t outTop = outFill->buffer->rect.top;
                    const int64_t j0 = std::max<int64_t>(y0 - outTop, 0);
                    const int64_t j1 = std::min<int64_t>(y1 - outTop, outFill->buffer->height);
                    if (j0 < j1)
                        fillRows(*outFill->buffer, *outFill->image, outFill->step, outFill->padding, j0, j1);
                }
            }
            for (int o = 0; o < otherCount; ++o) {
                const int64_t s0 = start[static_cast<size_t>(o + 1)];
                const int64_t j0 = std::max(begin, s0) - s0;
                const int64_t j1 = std::min(end, s0 + others[static_cast<size_t>(o)]->buffer->height) - s0;
                if (j0 < j1) {
                    const Fill& each = *others[static_cast<size_t>(o)];
                    fillRows(*each.buffer, *each.image, each.step, each.padding, j0, j1);
                }
            }
        });
        if (!back.Empty())
            pendingBack_ = WriteBack{};
    };

    OSErr err = noErr;
    if (!Empty(in)) {
        in_.bps = bps;
        err = Allocate(in_, in, record_.inLoPlane, record_.inHiPlane, layout);
        if (err != noErr)
            return logLine(err);
        fill(in_, source_, inStep, record_.inputPadding);
        record_.inData = in_.data;
        record_.inRowBytes = in_.rowBytes;
        record_.inColumnBytes = options_.zeroStrides ? 0 : in_.colBytes;
        record_.inPlaneBytes = options_.zeroStrides ? 0 : in_.planeBytes;
    }
    // A planar output request that lies inside the image and the filter
    // rectangle, with no selection to blend through and no odd steps asked
    // for, is served from the result image itself: the module writes where
    // the samples end up, and nothing is copied in or out.
    auto resultInPlace = [&]() -> unsigned char* {
        if (layout != piLayoutPlanesRowsColumns || haveMask_ || options_.rowPad != 0 || options_.misalign != 0)
            return nullptr;
        if (!InsideResult(out))
            return nullptr;
        // The store must hold samples of the buffer's width: not an 8-bit image widened.
        if ((bps == 1) != dest_.Narrow())
            return nullptr;
        const int64_t planeBytes = static_cast<int64_t>(dest_.PlaneSize()) * bps;
        if (planeBytes > INT32_MAX)
            return nullptr;
        HoldResultRows(out.top, out.bottom);
        const size_t at = static_cast<size_t>(out.top) * static_cast<size_t>(dest_.Width()) + out.left;
        if (bps == 1)
            return dest_.Bytes(record_.outLoPlane) + at;
        return reinterpret_cast<unsigned char*>(dest_.Plane(record_.outLoPlane) + at);
    };
    if (!Empty(out)) {
        if (unsigned char* place = SideBySidePlace(out, layout)) {
            record_.outData = place;
            record_.outRowBytes = dest_.Width() * 3;
            record_.outColumnBytes = 3;
            record_.outPlaneBytes = 1;
        } else if (unsigned char* place = resultInPlace()) {
            record_.outData = place;
            record_.outRowBytes = dest_.Width() * bps;
            record_.outColumnBytes = bps;
            record_.outPlaneBytes = static_cast<int32_t>(static_cast<int64_t>(dest_.PlaneSize()) * bps);
        } else {
            out_.bps = bps;
            err = Allocate(out_, out, record_.outLoPlane, record_.outHiPlane, layout);
            if (err != noErr) {
                ReleaseInputs();
                return logLine(err);
            }
            // Every row the buffer reads, edges replicated included.
            const int64_t last = int64_t{dest_.Height()} - 1;
            HoldResultRows(std::clamp<int64_t>(out.top, 0, last),
                           std::clamp<int64_t>(int64_t{out.bottom} - 1, 0, last) + 1);
            fill(out_, dest_, 1, record_.outputPadding);
            record_.outData = out_.data;
            record_.outRowBytes = out_.rowBytes;
            record_.outColumnBytes = options_.zeroStrides ? 0 : out_.colBytes;
            record_.outPlaneBytes = options_.zeroStrides ? 0 : out_.planeBytes;
        }
        ++tiles_;
    }
    if (!Empty(mask) && haveMask_) {
        mask_buffer_.bps = 1;
        err = Allocate(mask_buffer_, mask, 0, 0, piLayoutTraditional);
        if (err != noErr) {
            ReleaseInputs();
            out_ = Buffer{};
            record_.outData = nullptr;
            return logLine(err);
        }
        fill(mask_buffer_, mask_, maskStep, record_.maskPadding);
        record_.maskData = mask_buffer_.data;
        record_.maskRowBytes = mask_buffer_.rowBytes;
    }
    fillAll();
    return logLine(noErr);
}

}  // namespace fxhost
