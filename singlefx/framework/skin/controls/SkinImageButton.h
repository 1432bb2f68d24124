// Push button drawn from two bitmaps: pressing shows the pressed look,
// releasing the left button over it fires the callback.
#pragma once

#include "SkinBitmap.h"

namespace singlefx {

// (user1, x, y, data, code, user2); x, y in the button's parent's frame,
// code 6 for a release and 8 for a press.
using SkinButtonCallback = int32_t (*)(void* user1, int32_t x, int32_t y, void* data, int32_t code, void* user2);

struct SkinImageButtonSetup {
    SkinPlace place;
    HBitmap normalBitmap = nullptr;
    HBitmap pressedBitmap = nullptr;
    SkinButtonCallback callback = nullptr;
    void* user1 = nullptr;
    void* user2 = nullptr;
};

class SkinImageButton : public SkinBitmap {
public:
    explicit SkinImageButton(const SkinImageButtonSetup& setup);

    void Reset() override;
    int32_t OnButtonUp(int32_t ex, int32_t ey, void* data, int32_t code) override;
    int32_t OnButtonDown(int32_t ex, int32_t ey, void* data, int32_t code) override;
    virtual void* GetData() const { return user2; }

    SkinButtonCallback callback;
    void* user1;
    void* user2;
};

}  // namespace singlefx
