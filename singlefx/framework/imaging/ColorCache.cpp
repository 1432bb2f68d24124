#include "ColorCache.h"

#include <cstring>
#include <new>

namespace singlefx {

namespace {

// Key bytes count as signed; shifts of them are arithmetic.
inline int32_t Signed(uint8_t b) { return static_cast<int8_t>(b); }
inline uint32_t Term(int32_t v) { return static_cast<uint32_t>(v); }
inline size_t OccupiedBytes(int32_t slots) { return (static_cast<size_t>(slots) + 7) / 8; }

}  // namespace

const uint64_t ColorCache::kNothingRemembered[size_t{1} << ColorCache::kMemoBits] = {};

ColorCache::ColorCache(const HandleProcs* procs, int32_t slots, int probes, int slotSize, int keySize, bool exact)
    : exact_(exact), keySize_(keySize), slotSize_(slotSize), probes_(probes), slots_(slots), procs_(procs)
{
    if (!exact) {
        limit_ = static_cast<int32_t>(static_cast<double>(slots) * 0.9);
    }
    UpdateMasks();
    if (slots > 0) {
        reciprocal_ = ~uint64_t{0} / static_cast<uint64_t>(slots) + 1;
    }
    if (slots < 1 || probes < 1 || keySize < 1 || keySize > 4 || slotSize <= keySize) {
        return;
    }
    memory_ = HostMemoryNew(procs, static_cast<int64_t>(slots) * slotSize);
    table_ = HostMemoryLock(procs, memory_);
    if (memory_ != nullptr && table_ == nullptr) {
        HostMemoryDispose(procs, memory_);
        memory_ = nullptr;
    }
    if (table_ != nullptr) {
        occupied_ = new (std::nothrow) uint8_t[OccupiedBytes(slots)]();
        if (occupied_ == nullptr) {
            Release();
            return;
        }
        std::memset(table_, 0, static_cast<size_t>(slots) * static_cast<size_t>(slotSize));
    }
}

ColorCache::~ColorCache()
{
    Release();
    Unlist();
    delete[] occupied_;
}

void ColorCache::Lock()
{
    if (table_ == nullptr && memory_ != nullptr) {
        table_ = HostMemoryLock(procs_, memory_);
    }
}

void ColorCache::Unlock()
{
    if (table_ != nullptr) {
        HostMemoryUnlock(procs_, memory_);
        table_ = nullptr;
    }
}

void ColorCache::Release()
{
    Unlock();
    HostMemoryDispose(procs_, memory_);
    memory_ = nullptr;
}

void ColorCache::Clear()
{
    count_ = 0;
    Forget();
    if (table_ != nullptr) {
        std::memset(table_, 0, static_cast<size_t>(slots_) * static_cast<size_t>(slotSize_));
        std::memset(occupied_, 0, OccupiedBytes(slots_));
    }
}

// Used on every pixel: kept inline in this file.
inline uint32_t ColorCache::HashKey(const uint8_t* key) const
{
    // Formed in 32-bit two's complement, then taken as unsigned.
    uint32_t h = 0;
    // An exact cache hashes every key as the whole-key loop below does.
    if (keySize_ == 4 && !exact_) {
        const int32_t b0 = Signed(key[0]), b1 = Signed(key[1]), b2 = Signed(key[2]), b3 = Signed(key[3]);
        if (reduced_) {
            h = ((Term(b0 >> 1) * 256u + Term(b1 >> 1)) * 256u + Term(b2 >> 2)) * 256u + Term(b3 >> 1);
        } else {
            h = ((Term(b0 >> 1) * 256u + Term(b1 >> 1)) * 256u + Term(b2 >> 1)) * 256u + Term(b3);
        }
    } else {
        for (int i = 0; i < keySize_; ++i) {
            const int32_t b = Signed(key[i]);
            h = h * 256u + Term(reduced_ ? (b >> 1) : b);
        }
    }
    return slots_ > 0 ? Modulo(h) : 0;
}

uint32_t ColorCache::Hash(const uint8_t* key) const { return HashKey(key); }

void ColorCache::UpdateMasks()
{
    // Bits that take part in a comparison, key byte i in bits 8i..8i+7.
    if (keySize_ == 4 && !exact_) {
        // Same comparison classes as the hash: a class never spans two hashes.
        keyMask_ = reduced_ ? 0xFEFCFEFEu : 0xFFFEFEFEu;
    } else {
        keyMask_ = reduced_ ? 0xFEFEFEFEu : 0xFFFFFFFFu;
    }
    otherMask_ = reduced_ ? 0xFE : 0xFF;
}

bool ColorCache::SlotLooksEmpty(const uint8_t* slot) const
{
    if (exact_) {
        return slot[0] == 0;
    }
    // An empty slot compares equal to the all-zero key: four-byte keys by
    // their key bytes, other keys over the whole slot.
    if ((LoadKey(slot) & keyMask_) != 0) {
        return false;
    }
    if (keySize_ == 4) {
        return true;
    }
    for (int i = keySize_; i < slotSize_; ++i) {
        if ((slot[i] & otherMask_) != 0) {
            return false;
        }
    }
    return true;
}

int ColorCache::Insert(const uint8_t* key, const uint8_t* value)
{
    if (table_ == nullptr) {
        return 0;
    }
    const uint32_t h = HashKey(key);
    const uint32_t slots = static_cast<uint32_t>(slots_);
    uint32_t position = 0;
    for (int i = 1; i <= probes_; ++i) {
        // (i * h) mod slots, one step at a time.
        position += h;
        if (position >= slots) {
            position -= slots;
        }
        uint8_t* slot = table_ + static_cast<size_t>(position) * static_cast<size_t>(slotSize_);
        if (slot[0] != 0) {
            continue;
        }
        if (!exact_) {
            if (count_ > limit_) {
                Clear();
            }
            ++count_;
        }
        // Only a slot that held a key can lie on another key's probe path
        // before an empty slot: writing into a never-used one changes no hit.
        if (Occupied(position)) {
            Forget();
        }
        std::memcpy(slot, key, static_cast<size_t>(keySize_));
        std::memcpy(slot + keySize_, value, static_cast<size_t>(slotSize_ - keySize_));
        occupied_[position >> 3] |= static_cast<uint8_t>(1u << (position & 7u));
        return 1;
    }
    return 0;
}

const uint8_t* ColorCache::Lookup(const uint8_t* key) const
{
    if (table_ == nullptr) {
        return nullptr;
    }
    const uint32_t h = HashKey(key);
    const uint32_t wanted = LoadKey(key) & keyMask_;
    const uint32_t slots = static_cast<uint32_t>(slots_);
    uint32_t position = 0;
    for (int i = 1; i <= probes_; ++i) {
        position += h;
        if (position >= slots) {
            position -= slots;
        }
        const uint8_t* slot = table_ + static_cast<size_t>(position) * static_cast<size_t>(slotSize_);
        if ((LoadKey(slot) & keyMask_) == wanted && Occupied(position)) {
            return slot + keySize_;
        }
        if (SlotLooksEmpty(slot)) {
            return nullptr;
        }
    }
    return nullptr;
}

void ColorCache::Forget()
{
    if (++epoch_ > kLastEpoch) {
        // Entries of an epoch this old could match again: wipe them.
        if (memo_ != nullptr) {
            std::memset(static_cast<void*>(memo_.get()), 0, sizeof(uint64_t) << kMemoBits);
        }
        epoch_ = 1;
    }
}

const uint8_t* ColorCache::LookupAndRemember(const uint8_t* key, uint32_t keyClass)
{
    const uint8_t* hit = Lookup(key);
    if (hit == nullptr) {
        // A miss may turn into a hit with any insertion: never remembered.
        return nullptr;
    }
    if (memo_ == nullptr) {
        memo_.reset(new (std::nothrow) uint64_t[size_t{1} << kMemoBits]());
        if (memo_ == nullptr) {
            return hit;
        }
    }
    uint64_t value = 0;
    for (int i = 0; i < slotSize_ - keySize_; ++i) {
        value |= uint64_t{hit[i]} << (8 * i);
    }
    memo_[(keyClass * 0x9E3779B1u) >> (32 - kMemoBits)] = keyClass | value << 32 | uint64_t{epoch_} << TagShift();
    return hit;
}

// Caches a host never asked to release (it ended a run without Finish) are
// freed when the module goes away; their tables are the host's to reclaim.
struct LiveCaches {
    ColorCache* first = nullptr;
    ~LiveCaches();
};

namespace {

LiveCaches& Live()
{
    static LiveCaches live;
    return live;
}

}  // namespace

ColorCache* NewListedColorCache(const HandleProcs* procs, int slotSize, int keySize, bool exact)
{
    auto* cache =
        new (std::nothrow) ColorCache(procs, ColorCache::kSlotCount, ColorCache::kProbeCount, slotSize, keySize, exact);
    if (cache != nullptr) {
        LiveCaches& live = Live();
        cache->next_ = live.first;
        if (live.first != nullptr) {
            live.first->previous_ = cache;
        }
        live.first = cache;
        cache->listed_ = true;
    }
    return cache;
}

LiveCaches::~LiveCaches()
{
    while (first != nullptr) {
        ColorCache* cache = first;
        first = cache->next_;
        // The host may be gone: its memory is not touched any more.
        cache->table_ = nullptr;
        cache->memory_ = nullptr;
        cache->listed_ = false;
        cache->previous_ = nullptr;
        delete cache;
    }
}

namespace {

// The zero colours converted before the first run, into locked caches.
// Nothing is stored for a colour the host could not convert.
void PrimeColorCachePair(const ImagingContext& context, int imageMode, int channels, ColorCache* toRgb,
                         ColorCache* toImage)
{
    const uint8_t zeroPixel[4] = {0, 0, 0, 0};
    uint8_t rgb[4] = {0, 0, 0, 0};
    if (HostConvertColor(context, zeroPixel, rgb, imageMode, plugInModeRGBColor) == 3) {
        toRgb->Insert(zeroPixel, rgb);
    }
    const uint8_t rgbKey[3] = {0, 0, static_cast<uint8_t>(imageMode == plugInModeCMYKColor ? 1 : 0)};
    uint8_t pixel[4] = {0, 0, 0, 0};
    if (HostConvertColor(context, rgbKey, pixel, plugInModeRGBColor, imageMode) == channels) {
        toImage->Insert(rgbKey, pixel);
    }
}

}  // namespace

bool CreateColorCachePair(const ImagingContext& context, int imageMode, ColorCache** imageToRgb,
                          ColorCache** rgbToImage)
{
    *imageToRgb = nullptr;
    *rgbToImage = nullptr;
    const int channels = ModeChannels(context, imageMode);
    if (channels < 1 || channels > 4) {
        return true;
    }
    ColorCache* toRgb = NewListedColorCache(context.memory, channels + 3, channels, context.sharpening);
    ColorCache* toImage = NewListedColorCache(context.memory, 3 + channels, 3, context.sharpening);
    if (toRgb == nullptr || toImage == nullptr) {
        DeleteColorCache(&toRgb);
        DeleteColorCache(&toImage);
        return false;
    }
    PrimeColorCachePair(context, imageMode, channels, toRgb, toImage);
    toRgb->Unlock();
    toImage->Unlock();
    *imageToRgb = toRgb;
    *rgbToImage = toImage;
    return true;
}

void ClearColorCachePair(const ImagingContext& context, int imageMode, ColorCache* imageToRgb, ColorCache* rgbToImage)
{
    if (imageToRgb == nullptr || rgbToImage == nullptr) {
        return;
    }
    const bool locked[2] = {imageToRgb->IsLocked(), rgbToImage->IsLocked()};
    for (ColorCache* cache : {imageToRgb, rgbToImage}) {
        cache->SetReducedPrecision(false);
        cache->Lock();
        cache->Clear();
    }
    PrimeColorCachePair(context, imageMode, ModeChannels(context, imageMode), imageToRgb, rgbToImage);
    if (!locked[0]) {
        imageToRgb->Unlock();
    }
    if (!locked[1]) {
        rgbToImage->Unlock();
    }
}

void ColorCache::Unlist()
{
    if (!listed_) {
        return;
    }
    if (previous_ != nullptr) {
        previous_->next_ = next_;
    } else {
        Live().first = next_;
    }
    if (next_ != nullptr) {
        next_->previous_ = previous_;
    }
    listed_ = false;
}

void DeleteColorCache(ColorCache** cache)
{
    if (cache == nullptr || *cache == nullptr)
        return;
    // The pointers live in the data block a host hands back; one this module
    // did not make (a stale or damaged block) is dropped, never freed.
    for (ColorCache* live = Live().first; live != nullptr; live = live->next_) {
        if (live == *cache) {
            delete live;
            break;
        }
    }
    *cache = nullptr;
}

}  // namespace singlefx
