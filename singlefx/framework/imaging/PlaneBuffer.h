// Descriptor of a block of interleaved 8-bit pixels: the host's tiles (whose
// cells point straight into the filter record, so every new tile is seen
// without copying), the preview's buffers and the effects' own buffers.
//
// The descriptor is a plain record so that the core can keep the two tile
// buffers inside its parameter block in host memory. Buffers made by Create
// own their cells and their pixel memory (a host handle) and are freed with
// Destroy; tile buffers own nothing.
#pragma once

#include <cstdint>
#include <type_traits>

#include "ImagingContext.h"
#include "fxplugin.h"

namespace singlefx {

// Parameters of GaussianBlur: the effect fills all three from its radius;
// the blur overwrites them with what its chosen path uses.
struct BlurParams {
    int32_t marginX;
    int32_t marginY;
    double radius;
};

// Byte weights of the small-radius blur: weights[i] for i = 0..reach.
struct GaussianKernel {
    static constexpr int kMaxReach = 300;
    int32_t weights[kMaxReach + 1];
    int reach;
};
GaussianKernel BuildGaussianKernel(double s);

struct PlaneBuffer {
    Rect* outerRectRef;      // image area of the pixels (for tiles the record's inRect/outRect)
    Rect rect;               // copy of it, used for addressing
    int32_t rectCorners[2];  // informational: corner products or byte offsets
    Rect innerRect;          // the part to process
    int32_t innerCorners[2];
    int32_t step;           // image pixels per buffer pixel, both directions
    int16_t* imageModeRef;  // image mode of the pixels
    void** dataRef;         // cell holding the address of the first pixel
    int32_t bytesPerPixel;
    int32_t* rowBytesRef;
    Handle memory;  // own pixel memory, null for the tiles

    int16_t Mode() const { return imageModeRef != nullptr ? *imageModeRef : static_cast<int16_t>(-1); }
    uint8_t* Data() const { return dataRef != nullptr ? static_cast<uint8_t*>(*dataRef) : nullptr; }
    int32_t RowBytes() const { return rowBytesRef != nullptr ? *rowBytesRef : 0; }
    // Size in buffer pixels.
    int32_t Columns() const { return step > 0 ? (rect.right - rect.left) / step : 0; }
    int32_t Rows() const { return step > 0 ? (rect.bottom - rect.top) / step : 0; }

    // A new buffer, unlocked, or null when its descriptor or its memory
    // cannot be had (the caller answers -108). With a source (locked), a
    // copy of it with memory for one row more, and the other arguments are
    // ignored. The memory of a new buffer is neither locked nor cleared.
    // Its rectangle's top-left corner is (left, top): a sharpening
    // plug-in's buffers all start at the image origin.
    static PlaneBuffer* Create(const ImagingContext& context, const PlaneBuffer* source, int32_t width, int32_t height,
                               int32_t bytesPerPixel, int32_t border, int32_t step, int16_t mode, int32_t rowBytes,
                               int32_t left, int32_t top);
    // A copy of the source as Create makes it (unlocked), in the memory of
    // a copy the context keeps for its run where one is large enough, so
    // that a run's tiles do not each fault in fresh memory; null when it
    // cannot be had. The source must be locked.
    static PlaneBuffer* TakeCopy(const ImagingContext& context, const PlaneBuffer& source);
    // The same buffer with the source's geometry only: its pixels are
    // whatever the memory held, for working buffers whose every pixel read
    // is written first.
    static PlaneBuffer* TakeLike(const ImagingContext& context, const PlaneBuffer& source);
    // Gives back a copy from TakeCopy: kept (unlocked) in the context's
    // places while one is free, otherwise destroyed.
    static void GiveBackCopy(const ImagingContext& context, PlaneBuffer* copy);
    // Destroys the copies the context keeps and empties their places.
    static void ReleaseSpareCopies(const ImagingContext& context);
    static void Lock(const ImagingContext& context, PlaneBuffer& buffer);
    static void Unlock(const ImagingContext& context, PlaneBuffer& buffer);
    static void Destroy(const ImagingContext& context, PlaneBuffer* buffer);
    // Moves the rectangle's top-left corner to (left, top); the inner
    // rectangle keeps the previous inner rectangle's left inset on all sides.
    static void MoveTo(PlaneBuffer& buffer, int32_t left, int32_t top);
    // Widens the inner rectangle by dx left and right and dy top and bottom,
    // clamped into the rectangle (edges included); answers the old one.
    static Rect GrowInnerRect(PlaneBuffer& buffer, int32_t dx, int32_t dy);
    // Copies the region (in the source's image coordinates) from the source
    // at (sx, sy) to the destination at (dx, dy). Nothing when the pixel
    // sizes differ. Both buffers locked.
    static void CopyRegion(PlaneBuffer& destination, int32_t dx, int32_t dy, const PlaneBuffer& source, int32_t sx,
                           int32_t sy, Point regionTopLeft, Point regionBottomRight);

    // A new buffer in the target mode with the source's geometry, unlocked,
    // or null when it cannot be made. The source must be locked.
    static PlaneBuffer* ConvertToRgb(int16_t targetMode, const ImagingContext& context, const PlaneBuffer& source,
                                     int32_t rowBytes);
    // Converts the source's pixels into the destination's mode, both locked.
    // Answers memFullErr when either has no pixel memory.
    static OSErr ConvertFromRgb(const ImagingContext& context, PlaneBuffer& destination, const PlaneBuffer& source);

    // Blurs the first three channels of the source into the destination
    // (same geometry, both locked) over the inner rectangles grown by
    // (growX, growY). Answers memFullErr when working memory is missing.
    static OSErr GaussianBlur(BlurParams& params, PlaneBuffer& source, PlaneBuffer& destination, int32_t growX,
                              int32_t growY, const ImagingContext& context);
    // How far, in image pixels, GaussianBlur at this radius on a buffer of
    // this step reads its source beyond the inner rectangle grown by the
    // outsets: what lies farther never reaches the destination.
    static int32_t GaussianBlurReach(double radius, int32_t step);
    static OSErr GaussianBlurSmall(BlurParams& params, PlaneBuffer& source, PlaneBuffer& destination, int32_t growX,
                                   int32_t growY, const ImagingContext& context);
    static OSErr GaussianBlurLarge(BlurParams& params, PlaneBuffer& source, PlaneBuffer& destination, int32_t growX,
                                   int32_t growY, const ImagingContext& context);
};

// The core keeps tile buffers inside its parameter block in host memory.
static_assert(std::is_trivially_copyable_v<PlaneBuffer> && std::is_standard_layout_v<PlaneBuffer>);

// Address of the buffer pixel that holds image position (x, y).
inline uint8_t* PixelAddress(const PlaneBuffer& buffer, int32_t x, int32_t y)
{
    const int64_t row = (y - buffer.rect.top) / buffer.step;
    const int64_t column = (x - buffer.rect.left) / buffer.step;
    return buffer.Data() + row * buffer.RowBytes() + column * buffer.bytesPerPixel;
}

// Recomputes the corner products of both rectangles that the tiling keeps.
inline void UpdateCornerProducts(PlaneBuffer& buffer)
{
    buffer.rectCorners[0] = int32_t(buffer.rect.left) * buffer.rect.top;
    buffer.rectCorners[1] = int32_t(buffer.rect.right) * buffer.rect.bottom;
    buffer.innerCorners[0] = int32_t(buffer.innerRect.left) * buffer.innerRect.top;
    buffer.innerCorners[1] = int32_t(buffer.innerRect.right) * buffer.innerRect.bottom;
}

}  // namespace singlefx
