/*
 * Builds and frees records that describe an image as a set of tiles, and finds the tile that holds
 * a given rectangle. The creation helpers all end in CreateImage, which fills parallel arrays
 * indexed by tile and installs the request, release and lookup functions in a table owned by the
 * image. Lookups go through FindTileForRect and succeed only if a single tile holds the whole
 * rectangle. A successful request allocates a TileInfo that stays with the handle until
 * ImageReleaseTile frees it.
 */
#include "IPMImage.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "fxcommon/HugePageBlock.h"

namespace fxsuite {

// Blocks of whole-image buffers are hundreds of megabytes.
void* AllocateImageBlock(size_t size) { return fxcommon::AllocateHugePageBlock(size); }

namespace {

// A null source leaves the new array uninitialised, so the caller must fill it. Returns null when
// memory runs out.
template <class T>
T* CopyArray(const T* src, int32_t n)
{
    T* dst = static_cast<T*>(std::malloc(sizeof(T) * static_cast<size_t>(n)));
    if (dst && src)
        std::memcpy(dst, src, sizeof(T) * static_cast<size_t>(n));
    return dst;
}

// Adds 15, then clears the low four bits: 0x1008 becomes 0x1010, while 0x1010 stays. The result
// can lie up to 15 bytes into the block, so an unaligned block needs that much slack.
uint8_t* AlignUp16(void* p)
{
    return reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(p) + 15) & ~static_cast<uintptr_t>(15));
}

bool Contains(const IPMRect& t, const IPMRect& r)
{
    // The sums are 64-bit because x + w may exceed 32 bits. Far edges may touch: a tile covering x
    // 0 to 3 holds x = 2, w = 2 but not w = 3.
    return r.x >= t.x && int64_t{r.x} + r.w <= int64_t{t.x} + t.w && r.y >= t.y &&
           int64_t{r.y} + r.h <= int64_t{t.y} + t.h;
}

// Reports the tile's full rectangle and its first aligned byte, not the part that was asked for.
void FillInfo(const IPMImage* image, int32_t i, TileInfo* out)
{
    const IPMRect& r = image->rects[i];
    *out = TileInfo{image->data[i], image->planeStride[i], image->rowStride[i], r.x, r.y, r.w, r.h};
}

void MakeEmpty(TileHandle* h, int32_t mode)
{
    *h = TileHandle{};
    h->mode = mode;
}

// Frees the arrays but not the tile memory they point to. After a partial creation some are null,
// which free ignores.
void FreeArrays(IPMImage* image)
{
    std::free(image->rowStride);
    std::free(image->planeStride);
    std::free(image->external);
    std::free(image->rects);
    std::free(image->data);
    std::free(image->raw);
}

}  // namespace

int32_t ChannelsOfType(int32_t type)
{
    switch (type) {
    case kIPMImageRGB:
    case kIPMImageLab: return 3;
    case kIPMImageSingle: return 1;
    case kIPMImageCMYK: return 4;
    default: return 0;
    }
}

int32_t BytesPerSample(const IPMImage* image)
{
    // 48 bits over 3 channels gives 2. No channels, or under 8 bits per channel, falls back to 1
    // so callers never get 0.
    const int32_t bps = image->channels > 0 ? image->bitsPerPixel / 8 / image->channels : 0;
    return bps == 0 ? 1 : bps;
}

IPMImage* CreateImage(int32_t tileCount, int32_t width, int32_t height, int32_t type, int32_t bytesPerSample,
                      const IPMRect rects[], const int32_t rowStrides[], const int32_t planeStrides[],
                      void* const raw[], const uint8_t external[])
{
    const int32_t channels = ChannelsOfType(type);
    if (channels == 0)
        return nullptr;
    // Zeroed memory keeps the array pointers null for an image without tiles, which returns before
    // they are set.
    auto* image = static_cast<IPMImage*>(std::calloc(1, sizeof(IPMImage)));
    if (!image)
        return nullptr;
    image->ops = static_cast<IPMImageOps*>(std::malloc(sizeof(IPMImageOps)));
    if (!image->ops) {
        std::free(image);
        return nullptr;
    }
    *image->ops = IPMImageOps{ImageRequestTile, ImageReleaseTile, ImageGetTileAt};
    image->version = 1;
    image->width = width;
    image->height = height;
    image->channels = channels;
    image->type = type;
    image->bitsPerPixel = bytesPerSample * channels * 8;
    image->tileCount = tileCount;
    if (tileCount < 1)
        return image;

    image->rowStride = CopyArray(rowStrides, tileCount);
    image->planeStride = CopyArray(planeStrides, tileCount);
    // Not copied, because the caller's flags are bytes and these are 32-bit; the loop below fills
    // them with 0 or 1.
    image->external = CopyArray<int32_t>(nullptr, tileCount);
    image->rects = CopyArray(rects, tileCount);
    image->data = CopyArray<uint8_t*>(nullptr, tileCount);
    image->raw = CopyArray(raw, tileCount);
    if (!image->rowStride || !image->planeStride || !image->external || !image->rects || !image->data || !image->raw) {
        // The caller still owns the tile memory when creation fails.
        FreeArrays(image);
        std::free(image->ops);
        std::free(image);
        return nullptr;
    }
    for (int32_t i = 0; i < tileCount; ++i) {
        image->external[i] = external[i] ? 1 : 0;
        // Pixels are reached through the aligned pointer, while raw keeps the original address
        // that free needs.
        image->data[i] = AlignUp16(raw[i]);
    }
    return image;
}

void FreeImage(IPMImage* image)
{
    if (!image)
        return;
    if (image->tileCount > 0) {
        // Tiles marked external belong to someone else and are left alone; the rest must have come
        // from memory that std::free accepts.
        for (int32_t i = 0; i < image->tileCount; ++i)
            if (image->external[i] == 0)
                std::free(image->raw[i]);
        FreeArrays(image);
    }
    std::free(image->ops);
    std::free(image);
}

IPMImage* CreateSingleTileImage(int32_t width, int32_t height, IPMRect rect, int32_t type, int32_t bytesPerSample,
                                int32_t rowStride, int32_t planeStride, void* data, uint8_t external)
{
    // Addresses of the parameters suffice, since CreateImage copies what they point to.
    return CreateImage(1, width, height, type, bytesPerSample, &rect, &rowStride, &planeStride, &data, &external);
}

IPMImage* CreateSingleTileImageFromRect(int32_t x0, int32_t y0, int32_t width, int32_t height, int32_t x, int32_t y,
                                        int32_t w, int32_t h, int32_t type, int32_t bytesPerSample, int32_t rowStride,
                                        int32_t planeStride, void* data, uint8_t external)
{
    // Makes the tile's position relative to (x0, y0): x = 110 with x0 = 100 gives 10. Unsigned
    // subtraction wraps where signed overflow would be undefined.
    const IPMRect rect{static_cast<int32_t>(static_cast<uint32_t>(x) - static_cast<uint32_t>(x0)),
                       static_cast<int32_t>(static_cast<uint32_t>(y) - static_cast<uint32_t>(y0)), w, h};
    return CreateSingleTileImage(width, height, rect, type, bytesPerSample, rowStride, planeStride, data, external);
}

IPMImage* CreateBufferImage(const IPMImage* ref, const IPMRect* r)
{
    const int32_t bps = BytesPerSample(ref);
    if (bps != 1 && bps != 2)
        return nullptr;
    const int64_t perBlock = 16 / bps;
    const int64_t w = r->w > 0 ? r->w : 0;
    const int64_t h = r->h > 0 ? r->h : 0;
    // Rounds each row up to whole 16-byte blocks, so rows stay aligned once the first is. A width
    // of 10 in 2-byte samples becomes 16 samples, 32 bytes.
    const int64_t rowSamples = perBlock * ((w + perBlock - 1) / perBlock);
    const int64_t planeSamples = rowSamples * h;
    const int64_t planeBytes = planeSamples * bps;
    // Strides are 32-bit fields; a buffer beyond them cannot be described.
    if (planeBytes > INT32_MAX)
        return nullptr;
    // Planes lie one after another, and the extra bytes leave room for AlignUp16. With 2-byte
    // samples 14 are enough if the block starts at an even address, as the shift is then at most
    // 14.
    const int64_t size = bps == 1 ? ref->channels * planeSamples + 15 : 2 * ref->channels * planeSamples + 14;
    void* block = AllocateImageBlock(static_cast<size_t>(size));
    if (!block)
        return nullptr;
    IPMImage* image =
        CreateSingleTileImage(ref->width, ref->height, *r, ref->type, bps, static_cast<int32_t>(rowSamples * bps),
                              static_cast<int32_t>(planeBytes), block, 0);
    // On success the image owns the block, as external is 0; on failure it is still ours to free.
    if (!image)
        std::free(block);
    return image;
}

void FreeBufferImage(IPMImage* image) { FreeImage(image); }

int32_t FindTileForRect(const IPMImage* image, const IPMRect* rect)
{
    // Where tiles overlap, the lowest index wins.
    for (int32_t i = 0; i < image->tileCount; ++i)
        if (Contains(image->rects[i], *rect))
            return i;
    return -1;
}

void ImageRequestTile(IPMImage* image, const IPMRect* rect, int32_t mode, TileHandle* out)
{
    // Emptied first, so both early returns leave a null info for the caller to detect.
    MakeEmpty(out, mode);
    const int32_t i = FindTileForRect(image, rect);
    if (i < 0)
        return;
    auto* info = static_cast<TileInfo*>(std::malloc(sizeof(TileInfo)));
    if (!info)
        return;  // out of memory: the caller sees an empty handle
    FillInfo(image, i, info);
    const IPMRect& t = image->rects[i];
    *out = TileHandle{t.x, t.y, t.w, t.h, 1, 1, mode, info};
}

int32_t ImageReleaseTile(IPMImage*, TileHandle* handle)
{
    // Freeing null does nothing, so an empty handle may be released too, and emptying it keeps a
    // second release from freeing twice.
    std::free(handle->info);
    MakeEmpty(handle, handle->mode);
    return 0;
}

int32_t ImageGetTileAt(IPMImage* image, int32_t x, int32_t y, TileInfo* out)
{
    const IPMRect one{x, y, 1, 1};
    const int32_t i = FindTileForRect(image, &one);
    // Here out is left untouched, so callers must check for 0 before reading it.
    if (i < 0)
        return 2;
    FillInfo(image, i, out);
    return 0;
}

}  // namespace fxsuite
