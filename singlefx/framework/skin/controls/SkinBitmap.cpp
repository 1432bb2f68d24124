/*
 * Shows one of two bitmaps according to a pressed flag that the button messages set and clear.
 * Changes to the flag or a bitmap made through the methods repaint at once, while assigning the
 * fields directly does not.
 */
#include "SkinBitmap.h"

#include "DeviceContext.h"

namespace singlefx {

SkinBitmap::SkinBitmap(const SkinPlace& place, HBitmap normal, HBitmap pressedBitmap)
    : SkinControl(place), normalBitmap(normal), pressedBitmap(pressedBitmap)
{
}

int32_t SkinBitmap::OnPaint(int32_t ex, int32_t ey, void* data, int32_t)
{
    // Without a pressed bitmap the normal one stays visible while pressed; if that is null too,
    // DrawBitmap draws nothing.
    const HBitmap shown = pressed != 0 && pressedBitmap != nullptr ? pressedBitmap : normalBitmap;
    DrawBitmap(WrapAdd(ex, x), WrapAdd(ey, y), shown, static_cast<HWindow>(data));
    return 1;
}

int32_t SkinBitmap::OnButtonUp(int32_t, int32_t, void*, int32_t) { return Release(); }
int32_t SkinBitmap::OnButtonDown(int32_t, int32_t, void*, int32_t) { return Press(); }

void SkinBitmap::SetBitmap(HBitmap bitmap)
{
    normalBitmap = bitmap;
    RepaintNow();
}

void SkinBitmap::SetPressedBitmap(HBitmap bitmap)
{
    pressedBitmap = bitmap;
    RepaintNow();
}

int32_t SkinBitmap::Press()
{
    pressed = 1;
    RepaintNow();
    return 1;
}

int32_t SkinBitmap::Release()
{
    pressed = 0;
    RepaintNow();
    return 1;
}

}  // namespace singlefx
