// Rectangle arithmetic shared by the buffers, the cursor and the preview.
// Rectangles are (top, left, bottom, right), half-open unless said otherwise.
#pragma once

#include <cstdint>

#include "fxplugin.h"

namespace singlefx {

// How far a clamped position lay outside each side (0 when inside).
struct RectExcess {
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;
};

void ScaleDownRect(Rect& rect, int dh, int dv);
void ScaleUpRect(Rect& rect, int dh, int dv);
void OffsetRectBy(int dh, int dv, Rect& rect);
bool RectContains(const Rect& rect, int x, int y);
bool RectContainsInclusive(const Rect& rect, int x, int y);
// Clamps x to left..right-1 and y to top..bottom-1.
void ClampToRect(const Rect& rect, int32_t& x, int32_t& y, RectExcess& excess);
// Clamps x to left..right and y to top..bottom.
void ClampToRectInclusive(const Rect& rect, int32_t& x, int32_t& y, RectExcess& excess);

inline bool SameRect(const Rect& a, const Rect& b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

}  // namespace singlefx
