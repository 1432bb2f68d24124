// An image button without images: an invisible area that fires on release.
#pragma once

#include "SkinImageButton.h"

namespace singlefx {

class SkinHotSpot : public SkinImageButton {
public:
    SkinHotSpot(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t flags, SkinControl* parent,
                SkinButtonCallback callback, void* user1, int32_t spare, void* user2)
        : SkinImageButton({.x = x,
                           .y = y,
                           .width = width,
                           .height = height,
                           .flags = flags,
                           .parent = parent,
                           .callback = callback,
                           .user1 = user1,
                           .spare = spare,
                           .user2 = user2})
    {
    }

    int32_t OnPaint(int32_t, int32_t, void*, int32_t) override { return 1; }
    int32_t OnKey(int32_t, int32_t, void*, int32_t) override { return 1; }
    int32_t OnMouseMove(int32_t, int32_t, void*, int32_t) override { return 1; }
};

}  // namespace singlefx
