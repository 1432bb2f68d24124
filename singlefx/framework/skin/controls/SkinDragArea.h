// Invisible area that moves a whole window while the pointer drags it.
// The window's position is tracked here, never read back.
#pragma once

#include "SkinBitmap.h"

namespace singlefx {

struct SkinDragAreaSetup {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t flags = 0;
    SkinControl* parent = nullptr;
    // Where the window to move is when the area is made.
    int32_t windowX = 0;
    int32_t windowY = 0;
    int32_t windowWidth = 0;
    int32_t windowHeight = 0;
    HWindow window = nullptr;
    int32_t spare = 0;  // carried for callers, never read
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
    int32_t spare;  // carried for callers, never read
};

}  // namespace singlefx
