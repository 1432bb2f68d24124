#include "ColorCache.h"

#include <cstring>
#include <new>

namespace singlefx {

namespace {

// Key bytes count as signed; shifts of them are arithmetic.
inline int32_t Signed(uint8_t b) { return static_cast<int8_t>(b); }
inline uint32_t Term(int32_t v) { return static_cast<uint32_t>(v); }

inline bool AgreeAbove(uint8_t a, uint8_t b, uint8_t ignoredBits) {
    return ((a ^ b) & static_cast<uint8_t>(~ignoredBits)) == 0;
}

}  // namespace

ColorCache::ColorCache(const HandleProcs* procs, int32_t slots, int probes, int slotSize, int keySize)
    : keySize_(keySize), slotSize_(slotSize), probes_(probes), slots_(slots), procs_(procs) {
#if !SINGLEFX_SHARPENING
    limit_ = static_cast<int32_t>(static_cast<double>(slots) * 0.9);
#endif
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
        std::memset(table_, 0, static_cast<size_t>(slots) * static_cast<size_t>(slotSize));
    }
}

ColorCache::~ColorCache() { Release(); }

void ColorCache::Lock() {
    if (table_ == nullptr && memory_ != nullptr) {
        table_ = HostMemoryLock(procs_, memory_);
    }
}

void ColorCache::Unlock() {
    if (table_ != nullptr) {
        HostMemoryUnlock(procs_, memory_);
        table_ = nullptr;
    }
}

void ColorCache::Release() {
    Unlock();
    HostMemoryDispose(procs_, memory_);
    memory_ = nullptr;
}

void ColorCache::Clear() {
#if !SINGLEFX_SHARPENING
    count_ = 0;
#endif
    if (table_ != nullptr) {
        std::memset(table_, 0, static_cast<size_t>(slots_) * static_cast<size_t>(slotSize_));
    }
}

uint32_t ColorCache::Hash(const uint8_t* key) const {
    // Formed in 32-bit two's complement, then taken as unsigned.
    uint32_t h = 0;
#if SINGLEFX_SHARPENING
    for (int i = 0; i < keySize_; ++i) {
        h = h * 256u + Term(Signed(key[i]));
    }
#else
    if (keySize_ == 4) {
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
#endif
    return slots_ > 0 ? h % static_cast<uint32_t>(slots_) : 0;
}

bool ColorCache::KeysEqual(const uint8_t* key, const uint8_t* slot, int count) const {
#if SINGLEFX_SHARPENING
    return std::memcmp(key, slot, static_cast<size_t>(count)) == 0;
#else
    if (keySize_ == 4) {
        // Same comparison classes as the hash: a class never spans two hashes.
        if (reduced_) {
            return AgreeAbove(key[0], slot[0], 1) && AgreeAbove(key[1], slot[1], 1) &&
                   AgreeAbove(key[2], slot[2], 3) && AgreeAbove(key[3], slot[3], 1);
        }
        return AgreeAbove(key[0], slot[0], 1) && AgreeAbove(key[1], slot[1], 1) &&
               AgreeAbove(key[2], slot[2], 1) && key[3] == slot[3];
    }
    const uint8_t ignored = reduced_ ? 1 : 0;
    for (int i = 0; i < count; ++i) {
        if (!AgreeAbove(key[i], slot[i], ignored)) {
            return false;
        }
    }
    return true;
#endif
}

bool ColorCache::SlotLooksEmpty(const uint8_t* slot) const {
#if SINGLEFX_SHARPENING
    return slot[0] == 0;
#else
    static constexpr uint8_t kZero[8] = {};
    return KeysEqual(kZero, slot, keySize_ == 4 ? 4 : slotSize_);
#endif
}

int ColorCache::Insert(const uint8_t* key, const uint8_t* value) {
    if (table_ == nullptr) {
        return 0;
    }
    const uint32_t h = Hash(key);
    for (int i = 1; i <= probes_; ++i) {
        uint8_t* slot = table_ + static_cast<size_t>((static_cast<uint32_t>(i) * h) % static_cast<uint32_t>(slots_)) *
                                     static_cast<size_t>(slotSize_);
        if (slot[0] != 0) {
            continue;
        }
#if !SINGLEFX_SHARPENING
        if (count_ > limit_) {
            Clear();
        }
        ++count_;
#endif
        std::memcpy(slot, key, static_cast<size_t>(keySize_));
        std::memcpy(slot + keySize_, value, static_cast<size_t>(slotSize_ - keySize_));
        return 1;
    }
    return 0;
}

const uint8_t* ColorCache::Lookup(const uint8_t* key) const {
    if (table_ == nullptr) {
        return nullptr;
    }
    const uint32_t h = Hash(key);
    for (int i = 1; i <= probes_; ++i) {
        const uint8_t* slot = table_ + static_cast<size_t>((static_cast<uint32_t>(i) * h) %
                                                           static_cast<uint32_t>(slots_)) *
                                           static_cast<size_t>(slotSize_);
        if (KeysEqual(key, slot, keySize_)) {
            return slot + keySize_;
        }
        if (SlotLooksEmpty(slot)) {
            return nullptr;
        }
    }
    return nullptr;
}

bool CreateColorCachePair(const ImagingContext& context, int imageMode, ColorCache** imageToRgb,
                          ColorCache** rgbToImage) {
    *imageToRgb = nullptr;
    *rgbToImage = nullptr;
    const int channels = ModeChannels(context, imageMode);
    if (channels < 1 || channels > 4) {
        return true;
    }
    auto* toRgb = new (std::nothrow)
        ColorCache(context.memory, ColorCache::kSlotCount, ColorCache::kProbeCount, channels + 3, channels);
    auto* toImage = new (std::nothrow)
        ColorCache(context.memory, ColorCache::kSlotCount, ColorCache::kProbeCount, 3 + channels, 3);
    if (toRgb == nullptr || toImage == nullptr) {
        delete toRgb;
        delete toImage;
        return false;
    }
    // Priming: the zero colour's conversion must be in place before the
    // first lookup, since an empty slot compares equal to the zero key.
    // Nothing is stored for a colour the host could not convert.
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
    toRgb->Unlock();
    toImage->Unlock();
    *imageToRgb = toRgb;
    *rgbToImage = toImage;
    return true;
}

void DeleteColorCache(ColorCache** cache) {
    if (cache != nullptr && *cache != nullptr) {
        (*cache)->Release();
        delete *cache;
        *cache = nullptr;
    }
}

}  // namespace singlefx
