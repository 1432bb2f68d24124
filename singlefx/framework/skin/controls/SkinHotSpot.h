// An image button without images: an invisible area that fires on release.
#pragma once

#include "SkinImageButton.h"

namespace singlefx {

class SkinHotSpot : public SkinImageButton {
public:
    SkinHotSpot(const SkinPlace& place, SkinButtonCallback callback, void* user1, void* user2)
        : SkinImageButton({.place = place, .callback = callback, .user1 = user1, .user2 = user2})
    {
    }

    int32_t OnPaint(int32_t, int32_t, void*, int32_t) override { return 1; }
    int32_t OnKey(int32_t, int32_t, void*, int32_t) override { return 1; }
    int32_t OnMouseMove(int32_t, int32_t, void*, int32_t) override { return 1; }
};

}  // namespace singlefx
