// A bitmap with a normal and a pressed look. The bitmaps belong to the
// dialog's bitmap list, never to the control.
#pragma once

#include "SkinControl.h"

namespace singlefx {

class SkinBitmap : public SkinControl {
public:
    SkinBitmap(const SkinPlace& place, HBitmap normal, HBitmap pressedBitmap);

    int32_t OnPaint(int32_t ex, int32_t ey, void* data, int32_t code) override;
    int32_t OnButtonUp(int32_t ex, int32_t ey, void* data, int32_t code) override;
    int32_t OnButtonDown(int32_t ex, int32_t ey, void* data, int32_t code) override;
    // Both store the bitmap and repaint at once.
    virtual void SetBitmap(HBitmap bitmap);
    virtual void SetPressedBitmap(HBitmap bitmap);

    int32_t Press();
    int32_t Release();

    HBitmap normalBitmap;
    HBitmap pressedBitmap;
    int32_t pressed = 0;
};

}  // namespace singlefx
