// Descriptor of a block of interleaved 8-bit pixels: the host's tiles, the
// preview's working copy and the effects' own buffers.
#ifndef SINGLEFX_CORE_PLANEBUFFER_H
#define SINGLEFX_CORE_PLANEBUFFER_H

#include <cstdint>

#include "fxplugin.h"

namespace singlefx {

struct PlaneBuffer {
    // Image area whose pixels the buffer holds; for the tiles the filter
    // record's inRect or outRect, so each new request is seen at once.
    Rect* outerRectRef;
    Rect rect;                   // copy of the outer rectangle
    int32_t rectCorners[2];      // left * top, right * bottom (informational)
    Rect innerRect;              // the part to process
    int32_t innerCorners[2];
    int32_t step;                // image pixels per buffer pixel
    int16_t* imageModeRef;
    void** dataRef;              // cell holding the address of the outer rectangle's first byte
    int32_t bytesPerPixel;
    int32_t* rowBytesRef;
    Handle memory;               // the buffer's own pixels; empty for the tiles
};

// Address of image pixel (x, y), which must lie inside the buffer's rectangle.
inline uint8_t* PixelAddress(const PlaneBuffer& buffer, int32_t x, int32_t y)
{
    auto* base = static_cast<uint8_t*>(*buffer.dataRef);
    const int64_t row = (y - buffer.rect.top) / buffer.step;
    const int64_t column = (x - buffer.rect.left) / buffer.step;
    return base + row * *buffer.rowBytesRef + column * buffer.bytesPerPixel;
}

// Recomputes the informational corner products of both rectangles.
inline void UpdateCornerProducts(PlaneBuffer& buffer)
{
    buffer.rectCorners[0] = int32_t(buffer.rect.left) * buffer.rect.top;
    buffer.rectCorners[1] = int32_t(buffer.rect.right) * buffer.rect.bottom;
    buffer.innerCorners[0] = int32_t(buffer.innerRect.left) * buffer.innerRect.top;
    buffer.innerCorners[1] = int32_t(buffer.innerRect.right) * buffer.innerRect.bottom;
}

}  // namespace singlefx

#endif
