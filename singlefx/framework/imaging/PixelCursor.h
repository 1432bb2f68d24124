// A position in a PlaneBuffer that effects and the blur walk with the edges
// replicated: positions left of or above the buffer read its first column or
// row, positions beyond its right or bottom edge read its last.
#pragma once

#include <cstdint>

#include "PlaneBuffer.h"

namespace singlefx {

struct PixelCursor {
    uint8_t* channel0;  // addresses of the current pixel's first three bytes,
    uint8_t* channel1;  // null when the buffer has no locked memory
    uint8_t* channel2;
    int32_t bytesPerPixel;
    int32_t rowBytes;
    int32_t column;       // in buffer pixels
    int32_t columnsLeft;  // from the cursor (included) to the right edge
    int32_t row;
    int32_t rowsLeft;   // from the cursor (included) to the bottom edge
    int32_t excessTop;  // how far the requested position lay outside
    int32_t excessBottom;
    int32_t excessLeft;
    int32_t excessRight;

    // Places the cursor on image position (x, y) of the buffer.
    static PixelCursor& Init(PixelCursor& cursor, int32_t x, int32_t y, const PlaneBuffer& buffer);

    // One position to the right: counts off a left excess first; stays on
    // the last column.
    void StepRight()
    {
        if (columnsLeft > 1) {
            if (excessLeft > 0) {
                --excessLeft;
            } else {
                channel0 += bytesPerPixel;
                channel1 += bytesPerPixel;
                channel2 += bytesPerPixel;
                ++column;
                --columnsLeft;
            }
        }
    }

    // One position down, the same way with rows.
    void StepDown()
    {
        if (rowsLeft > 1) {
            if (excessTop > 0) {
                --excessTop;
            } else {
                channel0 += rowBytes;
                channel1 += rowBytes;
                channel2 += rowBytes;
                ++row;
                --rowsLeft;
            }
        }
    }
};

}  // namespace singlefx
