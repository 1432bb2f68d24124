/*
 * Turns pointer movement over an unpainted area into moves of a whole window. A press stores where
 * the area was grabbed, each move adds the pointer's offset from that point to the tracked window
 * position, and a release of either button ends the drag.
 */
#include "SkinDragArea.h"

#include <cstdlib>

#include "ModulePlatform.h"

namespace singlefx {

SkinDragArea::SkinDragArea(const SkinDragAreaSetup& setup)
    : SkinBitmap(setup.place, nullptr, nullptr),
      window(setup.window),
      windowX(setup.windowX),
      windowY(setup.windowY),
      windowWidth(setup.windowWidth),
      windowHeight(setup.windowHeight)
{
}

void SkinDragArea::Reset()
{
    window = nullptr;
    SkinBitmap::Reset();
}

int32_t SkinDragArea::OnButtonDown(int32_t ex, int32_t ey, void*, int32_t)
{
    if (pressed == 0) {
        pressed = 1;
        // Subtracted in 64 bits so that distant coordinates cannot overflow. With x = 5, a press
        // at 12 stores 7.
        grabX = static_cast<int32_t>(std::llabs(static_cast<int64_t>(ex) - x));
        grabY = static_cast<int32_t>(std::llabs(static_cast<int64_t>(ey) - y));
    }
    return 1;
}

int32_t SkinDragArea::OnMouseMove(int32_t ex, int32_t ey, void*, int32_t)
{
    if (pressed != 0) {
        // With x = 5 and grabX = 7, a pointer at 15 adds 3 to windowX. The area's own x stays
        // unchanged.
        windowX = WrapAdd(windowX, WrapSub(WrapSub(ex, grabX), x));
        windowY = WrapAdd(windowY, WrapSub(WrapSub(ey, grabY), y));
        ModulePlatform::Get().MoveWindow(window, windowX, windowY, windowWidth, windowHeight, true);
    }
    return 1;
}

int32_t SkinDragArea::OnButtonUp(int32_t, int32_t, void*, int32_t)
{
    pressed = 0;
    return 1;
}

}  // namespace singlefx
