#include "PlaneBuffer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <unordered_set>
#include <utility>

#include "ColorCache.h"
#include "fxcommon/Parallel.h"
#include "RectHelpers.h"

namespace singlefx {

namespace {

// A buffer made by Create: it owns the cells its references point at.
struct OwnedPlaneBuffer : PlaneBuffer {
    Rect ownRect;
    int16_t ownMode;
    void* ownData;
    int32_t ownRowBytes;
    int64_t ownCapacity;  // bytes of the memory of a copy, 0 for other buffers
};

OwnedPlaneBuffer* NewDescriptor()
{
    auto* buffer = new (std::nothrow) OwnedPlaneBuffer{};
    if (buffer != nullptr) {
        buffer->outerRectRef = &buffer->ownRect;
        buffer->imageModeRef = &buffer->ownMode;
        buffer->dataRef = &buffer->ownData;
        buffer->rowBytesRef = &buffer->ownRowBytes;
    }
    return buffer;
}

// The framework stores these words with wrapping 32-bit arithmetic.
inline int32_t Wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

inline bool FitsInt16(int64_t v)
{
    return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max();
}

// Rows of a copy of the source: its own plus one; 0 when it cannot be copied.
int64_t CopyRows(const PlaneBuffer& source)
{
    if (source.Data() == nullptr || source.step < 1 || source.RowBytes() <= 0 || source.Rows() < 0) {
        return 0;
    }
    return static_cast<int64_t>(source.Rows()) + 1;
}

// Rows of a band of a copy: about 64 KiB at most.
int64_t CopyBandRows(int64_t rows, int32_t rowBytes)
{
    return fxcommon::BalancedGrain(rows, std::max<int64_t>(1, (int64_t{1} << 16) / std::max(rowBytes, 1)));
}

// Gives the copy the source's geometry and, with `pixels`, its pixels; the
// row after them is cleared, as in new host memory. The copy's memory holds
// them.
void FillCopy(OwnedPlaneBuffer& copy, const PlaneBuffer& source, bool pixels)
{
    const int32_t rowBytes = source.RowBytes();
    const int32_t rows = source.Rows();
    copy.rect = source.rect;
    copy.rectCorners[0] = source.rectCorners[0];
    copy.rectCorners[1] = source.rectCorners[1];
    copy.innerRect = source.innerRect;
    copy.innerCorners[0] = source.innerCorners[0];
    copy.innerCorners[1] = source.innerCorners[1];
    copy.step = source.step;
    copy.bytesPerPixel = source.bytesPerPixel;
    copy.ownRect = source.rect;
    copy.ownMode = source.Mode();
    copy.ownRowBytes = rowBytes;
    const size_t pixelBytes = static_cast<size_t>(rows) * static_cast<size_t>(rowBytes);
    // Copied in bands of rows: a tile's copy is a large part of a pass that
    // the other threads would otherwise wait through.
    uint8_t* to = copy.Data();
    const uint8_t* from = source.Data();
    fxcommon::ForEachBand(pixels ? rows : 0, CopyBandRows(rows, rowBytes), [&](int64_t begin, int64_t end) {
        const size_t at = static_cast<size_t>(begin) * static_cast<size_t>(rowBytes);
        std::memcpy(to + at, from + at, static_cast<size_t>(end - begin) * static_cast<size_t>(rowBytes));
    });
    std::memset(copy.Data() + pixelBytes, 0, static_cast<size_t>(rowBytes));
}

PlaneBuffer* CopyOf(const ImagingContext& context, const PlaneBuffer& source, bool pixels = true)
{
    const int64_t rows = CopyRows(source);
    if (rows == 0) {
        return nullptr;
    }
    OwnedPlaneBuffer* copy = NewDescriptor();
    if (copy == nullptr) {
        return nullptr;
    }
    copy->ownCapacity = rows * source.RowBytes();
    copy->memory = HostMemoryNew(context.memory, copy->ownCapacity);
    if (copy->memory == nullptr) {
        delete copy;
        return nullptr;
    }
    PlaneBuffer::Lock(context, *copy);
    if (copy->Data() == nullptr) {
        PlaneBuffer::Destroy(context, copy);
        return nullptr;
    }
    FillCopy(*copy, source, pixels);
    PlaneBuffer::Unlock(context, *copy);
    return copy;
}

PlaneBuffer* CreateAt(const ImagingContext& context, const PlaneBuffer* source, int32_t width, int32_t height,
                      int32_t bytesPerPixel, int32_t border, int32_t step, int16_t mode, int32_t rowBytes, int32_t left,
                      int32_t top)
{
    if (source != nullptr) {
        return CopyOf(context, *source);
    }
    if (width < 0 || height < 0 || bytesPerPixel < 1 || border < 0 || step < 1 || rowBytes < 0 || !FitsInt16(left) ||
        !FitsInt16(top) || !FitsInt16(static_cast<int64_t>(left) + width) ||
        !FitsInt16(static_cast<int64_t>(top) + height)) {
        return nullptr;
    }
    const int64_t columns = width / step;
    const int64_t rows = height / step;
    // Rows shorter than their pixels would make neighbouring rows overlap.
    if (rowBytes != 0 && rowBytes < columns * bytesPerPixel) {
        return nullptr;
    }
    const int64_t actualRowBytes = rowBytes != 0 ? rowBytes : columns * bytesPerPixel;
    const int64_t pixelBytes = rowBytes != 0 ? rows * rowBytes : columns * rows * bytesPerPixel;
    if (actualRowBytes > std::numeric_limits<int32_t>::max() || pixelBytes > std::numeric_limits<int32_t>::max()) {
        return nullptr;
    }
    OwnedPlaneBuffer* buffer = NewDescriptor();
    if (buffer == nullptr) {
        return nullptr;
    }
    buffer->rect = Rect{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(top + height),
                        static_cast<int16_t>(left + width)};
    buffer->ownRect = buffer->rect;
    buffer->rectCorners[0] = 0;
    buffer->rectCorners[1] = static_cast<int32_t>(pixelBytes);
    buffer->innerRect = Rect{static_cast<int16_t>(top + border), static_cast<int16_t>(left + border),
                             static_cast<int16_t>(top + height - border), static_cast<int16_t>(left + width - border)};
    buffer->innerCorners[0] = Wrap32((columns + 1) * bytesPerPixel * border);
    buffer->innerCorners[1] = Wrap32(((rows - border) * columns - border) * bytesPerPixel);
    buffer->step = step;
    buffer->ownMode = mode;
    buffer->bytesPerPixel = bytesPerPixel;
    buffer->ownRowBytes = static_cast<int32_t>(actualRowBytes);
    buffer->memory = HostMemoryNew(context.memory, pixelBytes + pixelBytes % 4);
    if (buffer->memory == nullptr) {
        delete buffer;
        return nullptr;
    }
    return buffer;
}

// ---- colour conversion ---------------------------------------------------

struct PixelRun {
    const uint8_t* source;
    int32_t sourceBytesPerPixel;
    int32_t sourceRowBytes;
    uint8_t* destination;
    int32_t destinationBytesPerPixel;
    int32_t destinationRowBytes;
    int32_t rows;
    int32_t columns;
};

template <class Convert>
void ForEachPixel(const PixelRun& run, Convert convert)
{
    const uint8_t* sourceRow = run.source;
    uint8_t* destinationRow = run.destination;
    for (int32_t y = 0; y < run.rows; ++y) {
        const uint8_t* s = sourceRow;
        uint8_t* d = destinationRow;
        for (int32_t x = 0; x < run.columns; ++x) {
            convert(s, d);
            s += run.sourceBytesPerPixel;
            d += run.destinationBytesPerPixel;
        }
        sourceRow += run.sourceRowBytes;
        destinationRow += run.destinationRowBytes;
    }
}

// A cache is only used when it was made for these key and value sizes.
ColorCache* UsableCache(ColorCache* cache, int keySize, int valueSize)
{
    if (cache == nullptr || cache->KeySize() != keySize || cache->SlotSize() != keySize + valueSize) {
        return nullptr;
    }
    return cache;
}

// What a pixel the host cannot convert becomes: a new buffer receives its
// bytes as they are, an existing destination keeps what it held.
struct Unconverted {
    bool intoNewBuffer;
    int32_t sourceChannels;
    int32_t destinationChannels;
    void operator()(const uint8_t* s, uint8_t* d) const
    {
        if (!intoNewBuffer) {
            return;
        }
        const int32_t n = std::min(sourceChannels, destinationChannels);
        for (int32_t i = 0; i < destinationChannels; ++i) {
            d[i] = i < n ? s[i] : 0;
        }
    }
};

// The key bytes of a pixel as one word, byte i in bits 8i..8i+7.
template <size_t KeyBytes>
uint32_t KeyWord(const uint8_t* p)
{
    if constexpr (std::endian::native == std::endian::little && KeyBytes == 4) {
        uint32_t word;
        std::memcpy(&word, p, 4);
        return word;
    } else if constexpr (std::endian::native == std::endian::little && KeyBytes == 3) {
        uint16_t low;
        std::memcpy(&low, p, 2);
        return uint32_t{low} | uint32_t{p[2]} << 16;
    } else {
        uint32_t word = 0;
        for (size_t i = 0; i < KeyBytes; ++i) {
            word |= uint32_t{p[i]} << (8 * i);
        }
        return word;
    }
}

// The inverse of KeyWord: byte i of the word into p[i].
template <size_t Bytes>
void StoreWord(uint8_t* p, uint32_t word)
{
    if constexpr (std::endian::native == std::endian::little && Bytes == 4) {
        std::memcpy(p, &word, 4);
    } else if constexpr (std::endian::native == std::endian::little && Bytes == 3) {
        const auto low = static_cast<uint16_t>(word);
        std::memcpy(p, &low, 2);
        p[2] = static_cast<uint8_t>(word >> 16);
    } else {
        for (size_t i = 0; i < Bytes; ++i) {
            p[i] = static_cast<uint8_t>(word >> (8 * i));
        }
    }
}

// Answers pixels from the memo alone until one it does not hold, and says
// how many it answered. Steps given as template arguments are known to the
// compiler; 0 takes them from the arguments.
template <size_t KeyBytes, size_t ValueBytes, ptrdiff_t FixedSourceStep, ptrdiff_t FixedDestinationStep>
[[gnu::always_inline]] inline int32_t RememberedStretch(const ColorCache::RememberedView memo, const uint8_t* s,
                                                        uint8_t* d, int32_t count, ptrdiff_t sourceStep,
                                                        ptrdiff_t destinationStep)
{
    if constexpr (FixedSourceStep != 0) {
        sourceStep = FixedSourceStep;
    }
    if constexpr (FixedDestinationStep != 0) {
        destinationStep = FixedDestinationStep;
    }
    int32_t x = 0;
    for (; x < count; ++x, s += sourceStep, d += destinationStep) {
        uint32_t value;
        if (!memo.Find(KeyWord<KeyBytes>(s), value)) {
            break;
        }
        StoreWord<ValueBytes>(d, value);
    }
    return x;
}

// Cache and host, with the key and value sizes fixed so that the per-pixel
// copies and compares stay inline. The walk's state lives in locals that no
// pixel store can reach, and the walk is kept out of line, so that it stays
// in registers.
template <size_t KeyBytes, size_t ValueBytes>
[[gnu::noinline]] void CachedRun(const ImagingContext& context, int sourceMode, int destinationMode,
                                 const PixelRun& run, ColorCache& cache, const Unconverted& unconverted)
{
    static_assert(ValueBytes <= sizeof(uint32_t));
    const ptrdiff_t sourceStep = run.sourceBytesPerPixel;
    const ptrdiff_t destinationStep = run.destinationBytesPerPixel;
    const ptrdiff_t sourceRowBytes = run.sourceRowBytes;
    const ptrdiff_t destinationRowBytes = run.destinationRowBytes;
    const int32_t rows = run.rows;
    const int32_t columns = run.columns;
    // Pixels packed without other channels step by compile-time constants.
    const bool packed = sourceStep == ptrdiff_t{KeyBytes} && destinationStep == ptrdiff_t{ValueBytes};
    // Most pixels are answered by the memo alone, in stretches. Past a
    // miss, a pixel equal to the one before gets the answer the cache would
    // give it again (runs of a colour the cache could not store go to the
    // host once). A pixel the memo answered resets that: the memo answers
    // its repeat the same.
    // No key word reaches 2^32, so that value stands for "no pixel before".
    constexpr uint64_t kNoLastKey = uint64_t{1} << 32;
    uint64_t lastKey = kNoLastKey;
    uint32_t lastValue = 0;
    uint8_t converted[4] = {0, 0, 0, 0};
    ColorCache::RememberedView memo = cache.Remembered();
    const uint8_t* sourceRow = run.source;
    uint8_t* destinationRow = run.destination;
    for (int32_t y = 0; y < rows; ++y, sourceRow += sourceRowBytes, destinationRow += destinationRowBytes) {
        const uint8_t* s = sourceRow;
        uint8_t* d = destinationRow;
        for (int32_t x = 0;; ++x, s += sourceStep, d += destinationStep) {
            const int32_t answered =
                packed ? RememberedStretch<KeyBytes, ValueBytes, KeyBytes, ValueBytes>(memo, s, d, columns - x, 0, 0)
                       : RememberedStretch<KeyBytes, ValueBytes, 0, 0>(memo, s, d, columns - x, sourceStep,
                                                                       destinationStep);
            if (answered > 0) {
                lastKey = kNoLastKey;
                x += answered;
                s += answered * sourceStep;
                d += answered * destinationStep;
            }
            if (x >= columns) {
                break;
            }
            // The memo does not hold this pixel.
            const uint32_t key = KeyWord<KeyBytes>(s);
            if (key == lastKey) {
                StoreWord<ValueBytes>(d, lastValue);
                continue;
            }
            if (const uint8_t* hit = cache.LookupRemembered(s, key)) {
                memo = cache.Remembered();
                lastValue = KeyWord<ValueBytes>(hit);
                lastKey = key;
                StoreWord<ValueBytes>(d, lastValue);
                continue;
            }
            if (HostConvertColor(context, s, converted, sourceMode, destinationMode) != int32_t{ValueBytes}) {
                unconverted(s, d);
                lastKey = kNoLastKey;
                continue;
            }
            lastValue = KeyWord<ValueBytes>(converted);
            lastKey = key;
            // A repeat of this pixel gets what the cache would answer it. A
            // colour left out (no table, no free slot) would go to the host
            // again and be left out again: same bytes, nothing changed. A
            // stored one may lie where no lookup reaches it (past a slot that
            // looks empty, or where a free slot was before the table was
            // emptied): then its repeat misses and is stored again.
            if (cache.Insert(s, converted) == 1) {
                if (const uint8_t* again = cache.LookupRemembered(s, key)) {
                    lastValue = KeyWord<ValueBytes>(again);
                } else {
                    lastKey = kNoLastKey;
                }
            }
            memo = cache.Remembered();
            StoreWord<ValueBytes>(d, KeyWord<ValueBytes>(converted));
        }
    }
}

void ConvertRun(const ImagingContext& context, int sourceMode, int destinationMode, const PixelRun& run,
                bool intoNewBuffer)
{
    const int32_t sourceChannels = ModeChannels(context, sourceMode);
    const int32_t destinationChannels = ModeChannels(context, destinationMode);
    const Unconverted unconverted{intoNewBuffer, sourceChannels, destinationChannels};
    const bool hostCanConvert = context.colorServices != nullptr;

    if (sourceMode == destinationMode) {
        ForEachPixel(run,
                     [&](const uint8_t* s, uint8_t* d) { std::memcpy(d, s, static_cast<size_t>(sourceChannels)); });
        return;
    }
    if (destinationMode == plugInModeRGBColor && sourceMode == plugInModeGrayScale) {
        ForEachPixel(run, [](const uint8_t* s, uint8_t* d) { d[0] = d[1] = d[2] = s[0]; });
        return;
    }
    if (destinationMode == plugInModeGrayScale && sourceMode == plugInModeRGBColor) {
        ForEachPixel(run, [](const uint8_t* s, uint8_t* d) { d[0] = s[0]; });
        return;
    }
    // A sharpening plug-in's fast CMYK paths: cyan, magenta and black stand
    // for red, green and blue.
    if (context.sharpening && destinationMode == plugInModeRGBColor && sourceMode == plugInModeCMYKColor &&
        (context.scanning != 0 || context.acceleration != 0)) {
        ForEachPixel(run, [](const uint8_t* s, uint8_t* d) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[3];
        });
        return;
    }
    if (context.sharpening && destinationMode == plugInModeCMYKColor && sourceMode == plugInModeRGBColor &&
        context.acceleration != 0) {
        ForEachPixel(run, [](const uint8_t* s, uint8_t* d) {
            d[0] = s[0];
            d[1] = s[1];
            d[3] = s[2];
        });
        return;
    }
    if (!hostCanConvert) {
        ForEachPixel(run, unconverted);
        return;
    }
    ColorCache* cache = nullptr;
    if (destinationMode == plugInModeRGBColor && sourceMode == plugInModeCMYKColor) {
        cache = UsableCache(context.imageToRgb, sourceChannels, destinationChannels);
    } else if (destinationMode == plugInModeCMYKColor && sourceMode == plugInModeRGBColor) {
        cache = UsableCache(context.rgbToImage, sourceChannels, destinationChannels);
    }
    if (cache != nullptr && sourceChannels == 4 && destinationChannels == 3) {
        CachedRun<4, 3>(context, sourceMode, destinationMode, run, *cache, unconverted);
        return;
    }
    if (cache != nullptr && sourceChannels == 3 && destinationChannels == 4) {
        CachedRun<3, 4>(context, sourceMode, destinationMode, run, *cache, unconverted);
        return;
    }
    ForEachPixel(run, [&](const uint8_t* s, uint8_t* d) {
        uint8_t converted[4];
        if (HostConvertColor(context, s, converted, sourceMode, destinationMode) == destinationChannels) {
            std::memcpy(d, converted, static_cast<size_t>(destinationChannels));
        } else {
            unconverted(s, d);
        }
    });
}

void LockCaches(const ImagingContext& context)
{
    if (context.imageToRgb != nullptr) {
        context.imageToRgb->Lock();
    }
    if (context.rgbToImage != nullptr) {
        context.rgbToImage->Lock();
    }
}

void UnlockCaches(const ImagingContext& context)
{
    if (context.imageToRgb != nullptr) {
        context.imageToRgb->Unlock();
    }
    if (context.rgbToImage != nullptr) {
        context.rgbToImage->Unlock();
    }
}

bool ModeFits(const ImagingContext& context, int mode, int32_t bytesPerPixel)
{
    const int32_t channels = ModeChannels(context, mode);
    return channels >= 1 && channels <= 4 && bytesPerPixel >= channels;
}

}  // namespace

PlaneBuffer* PlaneBuffer::Create(const ImagingContext& context, const PlaneBuffer* source, int32_t width,
                                 int32_t height, int32_t bytesPerPixel, int32_t border, int32_t step, int16_t mode,
                                 int32_t rowBytes, int32_t left, int32_t top)
{
    return CreateAt(context, source, width, height, bytesPerPixel, border, step, mode, rowBytes, left, top);
}

void PlaneBuffer::Lock(const ImagingContext& context, PlaneBuffer& buffer)
{
    if (buffer.dataRef != nullptr && *buffer.dataRef == nullptr && buffer.memory != nullptr) {
        *buffer.dataRef = HostMemoryLock(context.memory, buffer.memory);
    }
}

void PlaneBuffer::Unlock(const ImagingContext& context, PlaneBuffer& buffer)
{
    // Only own memory: a tile buffer's cell is the host's and stays.
    if (buffer.dataRef != nullptr && *buffer.dataRef != nullptr && buffer.memory != nullptr) {
        HostMemoryUnlock(context.memory, buffer.memory);
        *buffer.dataRef = nullptr;
    }
}

namespace {

// The copies this process put in a context's places. The places live in the
// globals block a host hands back, which may come from elsewhere (a saved or
// damaged block): a pointer found there is used or freed only when it is one
// of these.
class HeldSpares {
public:
    void Hold(const PlaneBuffer* copy)
    {
        std::lock_guard lock(mutex_);
        held_.insert(copy);
    }
    // Whether the copy was held; it is not any more.
    bool Release(const PlaneBuffer* copy)
    {
        std::lock_guard lock(mutex_);
        return held_.erase(copy) != 0;
    }

private:
    std::mutex mutex_;
    std::unordered_set<const PlaneBuffer*> held_;
};

HeldSpares& Held()
{
    static HeldSpares held;
    return held;
}

// Empties place i and answers the copy it held, or null when it held none
// this process put there.
OwnedPlaneBuffer* TakePlace(const ImagingContext& context, int32_t i)
{
    PlaneBuffer* spare = std::exchange(context.spareCopies[i], nullptr);
    if (spare == nullptr || !Held().Release(spare)) {
        return nullptr;
    }
    return static_cast<OwnedPlaneBuffer*>(spare);
}

PlaneBuffer* TakeSpare(const ImagingContext& context, const PlaneBuffer& source, bool pixels)
{
    const int64_t rows = CopyRows(source);
    for (int32_t i = 0; i < context.spareCopyCount && rows != 0; ++i) {
        OwnedPlaneBuffer* spare = TakePlace(context, i);
        if (spare == nullptr) {
            continue;
        }
        // A spare too small goes: the tiles after an image's first ones are
        // no larger than the one it was made for.
        if (spare->ownCapacity >= rows * source.RowBytes()) {
            PlaneBuffer::Lock(context, *spare);
            if (spare->Data() != nullptr) {
                FillCopy(*spare, source, pixels);
                PlaneBuffer::Unlock(context, *spare);
                return spare;
            }
        }
        PlaneBuffer::Destroy(context, spare);
    }
    return CopyOf(context, source, pixels);
}

}  // namespace

PlaneBuffer* PlaneBuffer::TakeCopy(const ImagingContext& context, const PlaneBuffer& source)
{
    return TakeSpare(context, source, true);
}

PlaneBuffer* PlaneBuffer::TakeLike(const ImagingContext& context, const PlaneBuffer& source)
{
    return TakeSpare(context, source, false);
}

void PlaneBuffer::GiveBackCopy(const ImagingContext& context, PlaneBuffer* copy)
{
    if (copy == nullptr) {
        return;
    }
    Unlock(context, *copy);
    for (int32_t i = 0; i < context.spareCopyCount; ++i) {
        if (context.spareCopies[i] == nullptr) {
            Held().Hold(copy);
            context.spareCopies[i] = copy;
            return;
        }
    }
    Destroy(context, copy);
}

void PlaneBuffer::ReleaseSpareCopies(const ImagingContext& context)
{
    for (int32_t i = 0; i < context.spareCopyCount; ++i) {
        Destroy(context, TakePlace(context, i));
    }
}

void PlaneBuffer::Destroy(const ImagingContext& context, PlaneBuffer* buffer)
{
    if (buffer == nullptr) {
        return;
    }
    Unlock(context, *buffer);
    HostMemoryDispose(context.memory, buffer->memory);
    delete static_cast<OwnedPlaneBuffer*>(buffer);
}

void PlaneBuffer::MoveTo(PlaneBuffer& buffer, int32_t left, int32_t top)
{
    const int32_t inset = buffer.innerRect.left - buffer.rect.left;
    const int32_t width = buffer.rect.right - buffer.rect.left;
    const int32_t height = buffer.rect.bottom - buffer.rect.top;
    buffer.rect = Rect{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(top + height),
                       static_cast<int16_t>(left + width)};
    if (buffer.outerRectRef != nullptr) {
        *buffer.outerRectRef = buffer.rect;
    }
    buffer.innerRect = Rect{static_cast<int16_t>(top + inset), static_cast<int16_t>(left + inset),
                            static_cast<int16_t>(top + height - inset), static_cast<int16_t>(left + width - inset)};
}

Rect PlaneBuffer::GrowInnerRect(PlaneBuffer& buffer, int32_t dx, int32_t dy)
{
    const Rect previous = buffer.innerRect;
    int32_t left = previous.left - dx;
    int32_t top = previous.top - dy;
    int32_t right = previous.right + dx;
    int32_t bottom = previous.bottom + dy;
    RectExcess excess;
    ClampToRectInclusive(buffer.rect, left, top, excess);
    ClampToRectInclusive(buffer.rect, right, bottom, excess);
    buffer.innerRect = Rect{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
                            static_cast<int16_t>(right)};
    return previous;
}

void PlaneBuffer::CopyRegion(PlaneBuffer& destination, int32_t dx, int32_t dy, const PlaneBuffer& source, int32_t sx,
                             int32_t sy, Point regionTopLeft, Point regionBottomRight)
{
    if (source.bytesPerPixel != destination.bytesPerPixel || source.Data() == nullptr ||
        destination.Data() == nullptr || source.step < 1 || destination.step < 1) {
        return;
    }
    int32_t rows = (regionBottomRight.v - regionTopLeft.v) / source.step;
    int32_t columns = (regionBottomRight.h - regionTopLeft.h) / source.step;
    int32_t sourceColumn = (sx - source.rect.left) / source.step;
    int32_t sourceRow = (sy - source.rect.top) / source.step;
    int32_t destinationColumn = (dx - destination.rect.left) / destination.step;
    int32_t destinationRow = (dy - destination.rect.top) / destination.step;
    // Never outside either buffer.
    const int32_t skipColumns = std::max({0, -sourceColumn, -destinationColumn});
    const int32_t skipRows = std::max({0, -sourceRow, -destinationRow});
    sourceColumn += skipColumns;
    destinationColumn += skipColumns;
    sourceRow += skipRows;
    destinationRow += skipRows;
    columns =
        std::min({columns - skipColumns, source.Columns() - sourceColumn, destination.Columns() - destinationColumn});
    rows = std::min({rows - skipRows, source.Rows() - sourceRow, destination.Rows() - destinationRow});
    if (rows <= 0 || columns <= 0) {
        return;
    }
    const size_t rowLength = static_cast<size_t>(columns) * static_cast<size_t>(source.bytesPerPixel);
    const uint8_t* s = source.Data() + static_cast<intptr_t>(sourceRow) * source.RowBytes() +
                       static_cast<intptr_t>(sourceColumn) * source.bytesPerPixel;
    uint8_t* d = destination.Data() + static_cast<intptr_t>(destinationRow) * destination.RowBytes() +
                 static_cast<intptr_t>(destinationColumn) * destination.bytesPerPixel;
    for (int32_t y = 0; y < rows; ++y) {
        std::memmove(d, s, rowLength);
        s += source.RowBytes();
        d += destination.RowBytes();
    }
}

PlaneBuffer* PlaneBuffer::ConvertToRgb(int16_t targetMode, const ImagingContext& context, const PlaneBuffer& source,
                                       int32_t rowBytes)
{
    const int sourceMode = source.Mode();
    const int32_t bytesPerPixel = ModeChannels(context, targetMode);
    const int32_t columns = source.Columns();
    const int32_t rows = source.Rows();
    if (source.Data() == nullptr || !ModeFits(context, sourceMode, source.bytesPerPixel) ||
        !ModeFits(context, targetMode, bytesPerPixel) || rowBytes < 0 || columns < 0 || rows < 0) {
        return nullptr;
    }
    const int64_t actualRowBytes = rowBytes != 0 ? rowBytes : static_cast<int64_t>(bytesPerPixel) * columns;
    if (actualRowBytes < static_cast<int64_t>(bytesPerPixel) * columns) {
        return nullptr;
    }
    OwnedPlaneBuffer* result = NewDescriptor();
    if (result == nullptr) {
        return nullptr;
    }
    result->rect = source.rect;
    result->ownRect = source.rect;
    result->innerRect = source.innerRect;
    result->step = source.step;
    result->bytesPerPixel = bytesPerPixel;
    result->ownRowBytes = static_cast<int32_t>(actualRowBytes);
    result->ownMode = targetMode;
    const int64_t sourceRowBytes = source.RowBytes();
    for (int i = 0; i < 2; ++i) {
        result->rectCorners[i] =
            sourceRowBytes != 0 ? Wrap32(int64_t{source.rectCorners[i]} * actualRowBytes / sourceRowBytes) : 0;
        result->innerCorners[i] =
            sourceRowBytes != 0 ? Wrap32(int64_t{source.innerCorners[i]} * actualRowBytes / sourceRowBytes) : 0;
    }
    result->memory = HostMemoryNew(context.memory, static_cast<int64_t>(rows) * actualRowBytes);
    if (result->memory == nullptr) {
        delete result;
        return nullptr;
    }
    Lock(context, *result);
    if (result->Data() == nullptr) {
        Destroy(context, result);
        return nullptr;
    }
    LockCaches(context);
    const PixelRun run{
        source.Data(), source.bytesPerPixel, source.RowBytes(), result->Data(), bytesPerPixel, result->RowBytes(), rows,
        columns};
    ConvertRun(context, sourceMode, targetMode, run, true);
    UnlockCaches(context);
    Unlock(context, *result);
    return result;
}

OSErr PlaneBuffer::ConvertFromRgb(const ImagingContext& context, PlaneBuffer& destination, const PlaneBuffer& source)
{
    if (source.Data() == nullptr || destination.Data() == nullptr) {
        return memFullErr;
    }
    const int sourceMode = source.Mode();
    const int destinationMode = destination.Mode();
    if (!ModeFits(context, sourceMode, source.bytesPerPixel) ||
        !ModeFits(context, destinationMode, destination.bytesPerPixel) || source.step != destination.step) {
        return filterBadParameters;
    }
    const PixelRun run{source.Data(),
                       source.bytesPerPixel,
                       source.RowBytes(),
                       destination.Data(),
                       destination.bytesPerPixel,
                       destination.RowBytes(),
                       std::min(source.Rows(), destination.Rows()),
                       std::min(source.Columns(), destination.Columns())};
    LockCaches(context);
    ConvertRun(context, sourceMode, destinationMode, run, false);
    UnlockCaches(context);
    return noErr;
}

}  // namespace singlefx
