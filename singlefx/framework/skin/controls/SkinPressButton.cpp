#include "SkinPressButton.h"

namespace singlefx {

int32_t SkinPressButton::OnButtonUp(int32_t, int32_t, void*, int32_t) { return Release(); }

int32_t SkinPressButton::OnButtonDown(int32_t ex, int32_t ey, void* data, int32_t code)
{
    Press();
    // The callback may run a whole popup and rebuild this button's owner, so
    // nothing of this control is touched after it.
    if (code == kSkinLeftDown && HitTest(this, ex, ey) && callback != nullptr)
        return callback(user1, ex, ey, data, kSkinLeftDown, user2);
    return 1;
}

}  // namespace singlefx
