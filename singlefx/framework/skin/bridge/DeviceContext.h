// Drawing context of a window for the length of a scope, and the small
// drawing helpers the controls share.
#pragma once

#include "ModulePlatform.h"
#include "fxplatform/Canvas.h"

namespace singlefx {

class DeviceContext {
public:
    explicit DeviceContext(HWindow window) : window_(window), canvas_(ModulePlatform::Get().GetDC(window)) {}
    ~DeviceContext()
    {
        if (canvas_ != nullptr)
            ModulePlatform::Get().ReleaseDC(window_, canvas_);
    }
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    explicit operator bool() const { return canvas_ != nullptr; }
    Canvas* operator->() const { return canvas_; }
    Canvas& operator*() const { return *canvas_; }

private:
    HWindow window_;
    Canvas* canvas_;
};

// Copies the whole bitmap into the window's client area at (x, y).
void DrawBitmap(int32_t x, int32_t y, HBitmap bitmap, HWindow window);
// Width of the bitmap; both sizes through the out values.
int32_t GetBitmapSize(int32_t* width, int32_t* height, HBitmap bitmap);
// A line with the selected pen, the end point not drawn.
void DrawLine(Canvas& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

}  // namespace singlefx
