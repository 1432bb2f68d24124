/*
 * Paints a white box with a black frame into the list's own window, then lets the column paint its
 * entries over it.
 */
#include "SkinPopupList.h"

#include "DeviceContext.h"

namespace singlefx {

int32_t SkinPopupList::OnPaint(int32_t ex, int32_t ey, void* data, int32_t code)
{
    {
        DeviceContext dc(ownWindow);
        // Without a canvas the box is skipped, yet the column below is still asked to paint.
        if (dc) {
            const int32_t left = AbsoluteX();
            const int32_t top = AbsoluteY();
            const int32_t right = left + width;
            const int32_t bottom = top + height;
            dc->FillRect({left, top, right, bottom}, kWhite);
            dc->SetPen(kBlack);
            DrawLine(*dc, left, top, right, top);
            DrawLine(*dc, left, bottom, right, bottom);
            DrawLine(*dc, left, top, left, bottom);
            DrawLine(*dc, right, top, right, bottom);
        }
    }
    return SkinPopupColumn::OnPaint(ex, ey, data, code);
}

}  // namespace singlefx
