// Invisible area that moves a whole window while the pointer drags it.
// The window's position is tracked here, never read back.
#pragma once

#include "SkinBitmap.h"

namespace singlefx {

class SkinDragArea : public SkinBitmap {
public:
    SkinDragArea(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t flags, SkinControl* parent,
                 int32_t windowX, int32_t windowY, int32_t windowWidth, int32_t windowHeight, HWindow window,
                 int32_t spare);

    void Reset() override;
    HWindow GetWindow() const override { return window; }
    int32_t OnPaint(int32_t, int32_t, void*, int32_t) override { return 1; }
    // Never painted, whatever the rectangle.
    int32_t OnInvalidate(int32_t, int32_t, void*, int32_t) override { return 0; }
    int32_t OnMouseMove(int32_t ex, int32_t ey, void* data, int32_t code) override;
    int32_t OnButtonUp(int32_t ex, int32_t ey, void* data, int32_t code) override;
    int32_t OnButtonDown(int32_t ex, int32_t ey, void* data, int32_t code) override;

    int32_t grabX = 0;
    int32_t grabY = 0;
    HWindow window;
    int32_t windowX;
    int32_t windowY;
    int32_t windowWidth;
    int32_t windowHeight;
    int32_t spare;  // carried for callers, never read
};

}  // namespace singlefx
