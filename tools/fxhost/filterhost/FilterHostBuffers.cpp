// The filter host's delivery buffers: their storage, kept from request to
// request and from one host to the next, and laid out as the module asks.
#include <cstring>
#include <mutex>
#include <utility>

#include "FilterHost.h"
#include "FilterHostParts.h"
#include "fxcommon/HugePageBlock.h"

namespace fxhost {

using namespace hostparts;

namespace {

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

}  // namespace fxhost
