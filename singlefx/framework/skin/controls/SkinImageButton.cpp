/*
 * Fires a callback when the left button is released inside the control. Pressing and releasing go
 * through the bitmap base's Press and Release.
 */
#include "SkinImageButton.h"

namespace singlefx {

SkinImageButton::SkinImageButton(const SkinImageButtonSetup& setup)
    : SkinBitmap(setup.place, setup.normalBitmap, setup.pressedBitmap),
      callback(setup.callback),
      user1(setup.user1),
      user2(setup.user2)
{
}

void SkinImageButton::Reset()
{
    callback = nullptr;
    user1 = nullptr;
    user2 = nullptr;
    SkinBitmap::Reset();
}

int32_t SkinImageButton::OnButtonUp(int32_t ex, int32_t ey, void* data, int32_t code)
{
    int32_t result = 0;
    // The callback must not destroy the button, because Release still runs on it afterwards.
    if (code == kSkinLeftUp && HitTest(this, ex, ey) && callback != nullptr)
        result = callback(user1, ex, ey, data, kSkinLeftUp, user2);
    Release();
    // Keeps the answer nonzero: a callback's 0 becomes 1.
    return result | 1;
}

int32_t SkinImageButton::OnButtonDown(int32_t, int32_t, void*, int32_t) { return Press(); }

}  // namespace singlefx
