/*
 * Draws an effect dialog's background beneath its controls. The skin bitmap is held apart from the
 * child list, so this code paints and releases it itself; when the root is dirty the skin goes
 * down first and the children are then marked stale, so that they are drawn again on top.
 */
#include "SkinWindow.h"

namespace singlefx {

SkinWindow::SkinWindow(const SkinPlace& place, HWindow window, HBitmap skinBitmap)
    : SkinPanel(place),
      skin(std::make_unique<SkinBitmap>(SkinPlace{.x = place.x,
                                                  .y = place.y,
                                                  .width = place.width,
                                                  .height = place.height,
                                                  .flags = kSkinActive | kSkinOwned,
                                                  .parent = this},
                                        skinBitmap, nullptr)),
      window(window)
{
}

SkinWindow::~SkinWindow() = default;

// Leaves skin null, which OnPaint allows for by testing it before drawing.
void SkinWindow::Reset()
{
    skin.reset();
    SkinPanel::Reset();
}

int32_t SkinWindow::OnPaint(int32_t ex, int32_t ey, void* data, int32_t code)
{
    int32_t result = 0;
    if (dirty != 0) {
        if (skin)
            result |= skin->OnPaint(AbsoluteX(), AbsoluteY(), data, code);
        // The skin covered everything: every child must be drawn again.
        const int32_t left = AbsoluteX();
        const int32_t top = AbsoluteY();
        // With the root at 0, 0 and a size of 400 by 300 this is the rectangle 0, 0, 400, 300.
        SkinRect whole = MakeSkinRect(left, top, WrapAdd(left, width), WrapAdd(top, height));
        result |= SkinPanel::OnInvalidate(0, 0, &whole, kSkinInvalidate);
    }
    result |= SkinPanel::OnPaint(ex, ey, data, code);
    return result;
}

}  // namespace singlefx
