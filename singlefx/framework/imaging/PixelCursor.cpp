/*
 * Turns an image position into a clamped place in a buffer, with the counts that later steps rely
 * on. Init records how far outside the position lay, and StepRight and StepDown use up a left or
 * top excess before they move the addresses.
 */
#include "PixelCursor.h"

#include "RectHelpers.h"

namespace singlefx {

PixelCursor& PixelCursor::Init(PixelCursor& cursor, int32_t x, int32_t y, const PlaneBuffer& buffer)
{
    // Clearing first means both early returns leave null addresses and zero counts, on which the
    // step methods do nothing.
    cursor = PixelCursor{};
    cursor.bytesPerPixel = buffer.bytesPerPixel;
    cursor.rowBytes = buffer.RowBytes();
    if (buffer.step < 1) {
        return cursor;
    }
    // Division truncates toward zero, so with step 2 a position one pixel left of the buffer is
    // column 0 without excess.
    int32_t column = (x - buffer.rect.left) / buffer.step;
    int32_t row = (y - buffer.rect.top) / buffer.step;
    // Bounds in buffer pixels, counted from the buffer's own first pixel, so
    // that a buffer anywhere in the image is addressed within its memory.
    const Rect bounds{0, 0, static_cast<int16_t>(buffer.Rows()), static_cast<int16_t>(buffer.Columns())};
    uint8_t* data = buffer.Data();
    if (data == nullptr || bounds.right <= 0 || bounds.bottom <= 0) {
        cursor.column = column;
        cursor.row = row;
        return cursor;
    }
    RectExcess excess;
    ClampToRect(bounds, column, row, excess);
    cursor.excessTop = excess.top;
    cursor.excessBottom = excess.bottom;
    cursor.excessLeft = excess.left;
    cursor.excessRight = excess.right;
    cursor.column = column;
    cursor.row = row;
    cursor.columnsLeft = bounds.right - column;
    cursor.rowsLeft = bounds.bottom - row;
    uint8_t* pixel =
        data + static_cast<intptr_t>(row) * cursor.rowBytes + static_cast<intptr_t>(column) * cursor.bytesPerPixel;
    cursor.channel0 = pixel;
    cursor.channel1 = pixel + 1;
    cursor.channel2 = pixel + 2;
    return cursor;
}

}  // namespace singlefx
