/*
 * Draws and measures for the controls, doing nothing for a null bitmap or a window that yields no
 * drawing context.
 */
#include "DeviceContext.h"

namespace singlefx {

void DrawBitmap(int32_t x, int32_t y, HBitmap bitmap, HWindow window)
{
    if (bitmap == nullptr)
        return;
    DeviceContext dc(window);
    if (dc)
        dc->DrawBitmap(x, y, bitmap);
}

int32_t GetBitmapSize(int32_t* width, int32_t* height, HBitmap bitmap)
{
    // A null bitmap measures 0 x 0, so the out values are still written.
    const PixelSize size = bitmap != nullptr ? ModulePlatform::Get().BitmapSize(bitmap) : PixelSize{0, 0};
    if (width != nullptr)
        *width = size.width;
    if (height != nullptr)
        *height = size.height;
    return size.width;
}

void DrawLine(Canvas& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
}

}  // namespace singlefx
