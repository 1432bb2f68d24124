// Open-addressing cache of colour conversions between an image's mode and
// RGB, kept in host memory: each slot holds a key colour followed by its
// converted value. The host converts one colour per call, so remembering
// conversions is what makes CMYK images affordable.
//
// A general plug-in's cache can compare keys with reduced precision
// (acceleration), so that nearby colours share an entry, and empties the
// table when it runs above 90 % full. A sharpening plug-in's cache is exact:
// whole keys only, no fill count, and a slot whose first byte is 0 ends a
// lookup.
#pragma once

#include <cstdint>
#include <memory>

#include "ImagingContext.h"
#include "fxplugin.h"

namespace singlefx {

struct ColorCache {
private:
    // Lookup's hits by key class, one word each, small enough that the memo
    // stays in the first-level data cache: the class in bits 0..31, the
    // value bytes from bit 32 and the epoch in the one byte neither uses
    // (bits 24..31 for keys under four bytes, else bits 56..63).
    static constexpr int kMemoBits = 12;
    static constexpr uint32_t kLastEpoch = 255;
    static const uint64_t kNothingRemembered[size_t{1} << kMemoBits];

public:
    static constexpr int32_t kSlotCount = 200007;
    static constexpr int kProbeCount = 7;

    // Allocates and zeroes the table through the host; the new cache is
    // locked. A table that cannot be had leaves a cache that always misses.
    ColorCache(const HandleProcs* procs, int32_t slots, int probes, int slotSize, int keySize, bool exact = false);
    ~ColorCache();
    ColorCache(const ColorCache&) = delete;
    ColorCache& operator=(const ColorCache&) = delete;

    void Lock();
    void Unlock();
    void Clear();
    // 1 stored, 0 not stored (no free slot among the probes, or no table).
    int Insert(const uint8_t* key, const uint8_t* value);
    // The value bytes of the matching slot, or null.
    const uint8_t* Lookup(const uint8_t* key) const;
    // What Lookup answers, through a small memo of its earlier hits by key
    // class (the hash and the comparison see only the class). A hit stays
    // the answer until the table is emptied, an occupied slot is written
    // over or the precision changes; then the memo forgets. The value bytes
    // answered are valid until the next call.
    const uint8_t* LookupRemembered(const uint8_t* key) { return LookupRemembered(key, LoadKey(key)); }
    // The same, with the key bytes already read: byte i in bits 8i..8i+7,
    // bytes past the key size 0.
    const uint8_t* LookupRemembered(const uint8_t* key, uint32_t keyWord)
    {
        uint32_t value = 0;
        if (Remembered().Find(keyWord, value)) {
            for (int i = 0; i < 4; ++i) {
                answer_[i] = static_cast<uint8_t>(value >> (8 * i));
            }
            return answer_;
        }
        if (!Rememberable()) {
            return Lookup(key);
        }
        return LookupAndRemember(key, keyWord & keyMask_);
    }

    // What the memo holds, copied out for a walk that asks on every pixel,
    // so that the walk's stores cannot make the compiler read it again.
    // Other calls on the cache may change the memo: take a new view after
    // each.
    class RememberedView {
    public:
        // True with the remembered value bytes (byte i in bits 8i..8i+7,
        // bits past the value size unspecified) when the memo holds the key
        // word's class; false when LookupRemembered must answer.
        bool Find(uint32_t keyWord, uint32_t& value) const
        {
            const uint32_t keyClass = keyWord & keyMask_;
            const uint64_t entry = memo_[(keyClass * 0x9E3779B1u) >> (32 - kMemoBits)];
            if ((entry & checkMask_) != (keyClass | tag_)) {
                return false;
            }
            value = static_cast<uint32_t>(entry >> 32);
            return true;
        }

    private:
        friend struct ColorCache;
        // Without a memo, entries that never match (epoch 0).
        const uint64_t* memo_ = kNothingRemembered;
        uint64_t checkMask_ = ~uint64_t{0};
        uint64_t tag_ = ~uint64_t{0};
        uint32_t keyMask_ = 0;
    };
    RememberedView Remembered() const
    {
        RememberedView view;
        if (Rememberable() && memo_ != nullptr) {
            view.memo_ = memo_.get();
        }
        view.checkMask_ = 0xFFFFFFFFu | uint64_t{0xFF} << TagShift();
        view.tag_ = uint64_t{epoch_} << TagShift();
        view.keyMask_ = keyMask_;
        return view;
    }
    // Unlocks and gives the table back to the host.
    void Release();

    // Slot index the probes start from.
    uint32_t Hash(const uint8_t* key) const;

    // An exact cache keeps its keys whole whatever it is asked.
    void SetReducedPrecision(bool reduced)
    {
        reduced_ = reduced && !exact_;
        UpdateMasks();
        Forget();
    }
    bool ReducedPrecision() const { return reduced_; }
    bool Exact() const { return exact_; }
    // Keys stored since the table was last emptied; an exact cache counts none.
    int32_t Count() const { return count_; }
    int32_t Limit() const { return limit_; }

    bool HasTable() const { return memory_ != nullptr; }
    bool IsLocked() const { return table_ != nullptr; }
    int KeySize() const { return keySize_; }
    int SlotSize() const { return slotSize_; }
    int32_t Slots() const { return slots_; }

private:
    friend ColorCache* NewListedColorCache(const HandleProcs* procs, int slotSize, int keySize, bool exact);
    friend struct LiveCaches;
    friend void DeleteColorCache(ColorCache** cache);

    void UpdateMasks();
    void Unlist();
    void Forget();
    const uint8_t* LookupAndRemember(const uint8_t* key, uint32_t keyClass);
    // Only a locked table whose key, value and epoch fit one word is
    // remembered.
    bool Rememberable() const
    {
        const int valueSize = slotSize_ - keySize_;
        return table_ != nullptr && valueSize <= 4 && (keySize_ < 4 || valueSize < 4);
    }
    int TagShift() const { return keySize_ < 4 ? 24 : 56; }
    uint32_t HashKey(const uint8_t* key) const;
    uint32_t LoadKey(const uint8_t* p) const
    {
        switch (keySize_) {
        case 4: return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
        case 3: return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
        case 2: return uint32_t{p[0]} | uint32_t{p[1]} << 8;
        default: return p[0];
        }
    }
    bool SlotLooksEmpty(const uint8_t* slot) const;
    bool Occupied(uint32_t position) const { return (occupied_[position >> 3] >> (position & 7u) & 1u) != 0; }
    // h mod slots by multiplication: exact for every 32-bit h.
    uint32_t Modulo(uint32_t h) const
    {
        return static_cast<uint32_t>(
            (static_cast<unsigned __int128>(reciprocal_ * h) * static_cast<uint32_t>(slots_)) >> 64);
    }

    bool exact_ = false;
    bool reduced_ = false;
    int32_t count_ = 0;
    int32_t limit_ = 0;
    uint32_t keyMask_ = 0;   // compared bits of the key bytes
    uint8_t otherMask_ = 0;  // compared bits of the value bytes (empty test)
    uint64_t reciprocal_ = 0;
    uint8_t* table_ = nullptr;
    // One bit per slot, set when a key is stored there: an empty slot's zero
    // bytes would otherwise compare equal to the all-zero key.
    uint8_t* occupied_ = nullptr;
    int keySize_ = 0;
    int slotSize_ = 0;
    int probes_ = 0;
    int32_t slots_ = 0;
    const HandleProcs* procs_ = nullptr;
    Handle memory_ = nullptr;
    // Chain of the caches made by CreateColorCachePair and not yet deleted.
    ColorCache* previous_ = nullptr;
    ColorCache* next_ = nullptr;
    bool listed_ = false;
    // Lookup's hits by key class, valid while their epoch is the cache's
    // (1..kLastEpoch; a wiped entry's 0 never matches).
    std::unique_ptr<uint64_t[]> memo_;
    uint32_t epoch_ = 1;
    uint8_t answer_[4] = {0, 0, 0, 0};
};

// Creates the image-to-RGB and RGB-to-image caches for an image mode, primes
// them with the zero colours and leaves them unlocked. A mode without
// channels gets no caches (both null). Answers false when a cache object
// could not be made at all; caches without a table are kept (they miss).
// A sharpening plug-in's context gets exact caches.
bool CreateColorCachePair(const ImagingContext& context, int imageMode, ColorCache** imageToRgb,
                          ColorCache** rgbToImage);
// Empties both caches in place and primes them again: as CreateColorCachePair
// leaves new ones (keys compared whole), each still locked or unlocked as it
// was. Takes no memory.
void ClearColorCachePair(const ImagingContext& context, int imageMode, ColorCache* imageToRgb, ColorCache* rgbToImage);
// Releases a cache, frees the object and empties the pointer. A pointer to
// no cache of this module is only emptied.
void DeleteColorCache(ColorCache** cache);

}  // namespace singlefx
