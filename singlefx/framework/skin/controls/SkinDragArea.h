// Invisible area that moves a whole window while the pointer drags it.
// The window's position is tracked here, never read back.
#pragma once

#include "SkinBitmap.h"

namespace singlefx {

struct SkinDragAreaSetup {
    SkinPlace place;
    // Where the window to move is when the area is made.
    int32_t windowX = 0;
    int32_t windowY = 0;
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    HWindow window = nullptr;
};

class SkinDragArea : public SkinBitmap {
public:
    explicit SkinDragArea(const SkinDragAreaSetup& setup);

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
};

}  // namespace singlefx
