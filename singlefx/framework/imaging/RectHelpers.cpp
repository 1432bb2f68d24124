/*
 * Scales, shifts, tests and clamps integer rectangles, changing its arguments in place. The sums
 * run in int and are cut to 16 bits only when a side is stored, so a result outside -32768..32767
 * does not keep its value.
 */
#include "RectHelpers.h"

namespace singlefx {

namespace {
inline int16_t Narrow(int32_t v) { return static_cast<int16_t>(v); }
}  // namespace

void ScaleDownRect(Rect& rect, int dh, int dv)
{
    // One zero divisor leaves both axes unscaled. Otherwise division truncates toward zero: with
    // 2, sides 3 and 5 become 1 and 2, and -3 becomes -1.
    if (dh == 0 || dv == 0) {
        return;
    }
    rect.left = Narrow(rect.left / dh);
    rect.right = Narrow(rect.right / dh);
    rect.top = Narrow(rect.top / dv);
    rect.bottom = Narrow(rect.bottom / dv);
}

void ScaleUpRect(Rect& rect, int dh, int dv)
{
    rect.left = Narrow(rect.left * dh);
    rect.right = Narrow(rect.right * dh);
    rect.top = Narrow(rect.top * dv);
    rect.bottom = Narrow(rect.bottom * dv);
}

void OffsetRectBy(int dh, int dv, Rect& rect)
{
    rect.left = Narrow(rect.left + dh);
    rect.right = Narrow(rect.right + dh);
    rect.top = Narrow(rect.top + dv);
    rect.bottom = Narrow(rect.bottom + dv);
}

bool RectContains(const Rect& rect, int x, int y)
{
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

bool RectContainsInclusive(const Rect& rect, int x, int y)
{
    return x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom;
}

void ClampToRect(const Rect& rect, int32_t& x, int32_t& y, RectExcess& excess)
{
    // Cleared first so that a reused excess carries nothing over from an earlier call.
    excess = RectExcess{};
    if (x < rect.left) {
        excess.left = rect.left - x;
        x = rect.left;
    } else if (x > rect.right - 1) {
        // With right = 10, x = 12 gives an excess of 3 and ends at 9. The rectangle must not be
        // empty: with left = right = 5, x = 5 ends at 4.
        excess.right = x - rect.right + 1;
        x = rect.right - 1;
    }
    if (y < rect.top) {
        excess.top = rect.top - y;
        y = rect.top;
    } else if (y > rect.bottom - 1) {
        excess.bottom = y - rect.bottom + 1;
        y = rect.bottom - 1;
    }
}

void ClampToRectInclusive(const Rect& rect, int32_t& x, int32_t& y, RectExcess& excess)
{
    excess = RectExcess{};
    if (x < rect.left) {
        excess.left = rect.left - x;
        x = rect.left;
    } else if (x > rect.right) {
        // Here right itself is allowed, so x = 12 with right = 10 gives 2, not 3.
        excess.right = x - rect.right;
        x = rect.right;
    }
    if (y < rect.top) {
        excess.top = rect.top - y;
        y = rect.top;
    } else if (y > rect.bottom) {
        excess.bottom = y - rect.bottom;
        y = rect.bottom;
    }
}

}  // namespace singlefx
