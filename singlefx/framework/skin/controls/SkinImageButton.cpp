#include "SkinImageButton.h"

namespace singlefx {

SkinImageButton::SkinImageButton(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t flags,
                                 SkinControl* parent, HBitmap normal, HBitmap pressedBitmap,
                                 SkinButtonCallback callback, void* user1, int32_t spare, void* user2)
    : SkinBitmap(x, y, width, height, flags, parent, normal, pressedBitmap),
      callback(callback),
      spare(spare),
      user1(user1),
      user2(user2)
{
}

void SkinImageButton::Reset()
{
    callback = nullptr;
    spare = 0;
    user1 = nullptr;
    user2 = nullptr;
    SkinBitmap::Reset();
}

int32_t SkinImageButton::OnButtonUp(int32_t ex, int32_t ey, void* data, int32_t code)
{
    int32_t result = 0;
    if (code == kSkinLeftUp && HitTest(this, ex, ey) && callback != nullptr)
        result = callback(user1, ex, ey, data, kSkinLeftUp, user2);
    Release();
    return result | 1;
}

int32_t SkinImageButton::OnButtonDown(int32_t, int32_t, void*, int32_t) { return Press(); }

}  // namespace singlefx
