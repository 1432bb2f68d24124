// Push button drawn from two bitmaps: pressing shows the pressed look,
// releasing the left button over it fires the callback.
#pragma once

#include "SkinBitmap.h"

namespace singlefx {

// (user1, x, y, data, code, user2); x, y in the button's parent's frame,
// code 6 for a release and 8 for a press.
using SkinButtonCallback = int32_t (*)(void* user1, int32_t x, int32_t y, void* data, int32_t code, void* user2);

class SkinImageButton : public SkinBitmap {
public:
    SkinImageButton(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t flags, SkinControl* parent,
                    HBitmap normal, HBitmap pressedBitmap, SkinButtonCallback callback, void* user1, int32_t spare,
                    void* user2);

    void Reset() override;
    int32_t OnButtonUp(int32_t ex, int32_t ey, void* data, int32_t code) override;
    int32_t OnButtonDown(int32_t ex, int32_t ey, void* data, int32_t code) override;
    virtual void* GetData() const { return user2; }

    SkinButtonCallback callback;
    int32_t spare;  // carried for callers, never read
    void* user1;
    void* user2;
};

}  // namespace singlefx
