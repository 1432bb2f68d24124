// Reports pointer movement during a drag to callbacks, relative to where
// the control was grabbed; the callbacks decide what moves. Left and right
// drags have a callback each (a sharpening plug-in's dialog passes on no
// right-button input, so only its left one is called).
#pragma once

#include "SkinBitmap.h"

namespace singlefx {

// (user, dx, dy, data, code): the control's new position would be its old
// one plus (dx, dy).
using SkinDragCallback = int32_t (*)(void* user, int32_t dx, int32_t dy, void* data, int32_t code);

class SkinDragTracker : public SkinBitmap {
public:
    SkinDragTracker(const SkinPlace& place, HBitmap bitmap, SkinDragCallback leftCallback,
                    SkinDragCallback rightCallback, void* user);
    void SetCallbacks(SkinDragCallback left, SkinDragCallback right, void* newUser);

    void Reset() override;
    int32_t OnMouseMove(int32_t ex, int32_t ey, void* data, int32_t code) override;
    int32_t OnButtonUp(int32_t ex, int32_t ey, void* data, int32_t code) override;
    int32_t OnButtonDown(int32_t ex, int32_t ey, void* data, int32_t code) override;

    int32_t grabX = 0;
    int32_t grabY = 0;
    int32_t leftPressed = 0;
    int32_t rightPressed = 0;
    SkinDragCallback leftCallback;
    SkinDragCallback rightCallback;
    void* user;

private:
    void Grab(int32_t ex, int32_t ey);
};

}  // namespace singlefx
