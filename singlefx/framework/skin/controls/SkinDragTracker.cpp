/*
 * Follows a left or right drag and reports it to that button's callback without moving anything
 * itself. A press stores the grab distance, moves are measured against it and the control's
 * current position, and the matching release ends the drag.
 */
#include "SkinDragTracker.h"

#include <cstdlib>

namespace singlefx {

SkinDragTracker::SkinDragTracker(const SkinPlace& place, HBitmap bitmap, SkinDragCallback leftCallback,
                                 SkinDragCallback rightCallback, void* user)
    : SkinBitmap(place, bitmap, nullptr), leftCallback(leftCallback), rightCallback(rightCallback), user(user)
{
}

// Does not end a running drag; the next move goes to the new callback.
void SkinDragTracker::SetCallbacks(SkinDragCallback left, SkinDragCallback right, void* newUser)
{
    leftCallback = left;
    rightCallback = right;
    user = newUser;
}

void SkinDragTracker::Reset()
{
    leftPressed = 0;
    rightPressed = 0;
    leftCallback = nullptr;
    rightCallback = nullptr;
    user = nullptr;
    SkinBitmap::Reset();
}

int32_t SkinDragTracker::OnButtonDown(int32_t ex, int32_t ey, void*, int32_t code)
{
    // The first button pressed owns the drag until its release.
    if (leftPressed != 0 || rightPressed != 0)
        return 1;
    if (code == kSkinLeftDown) {
        leftPressed = 1;
    } else if (code == kSkinRightDown) {
        rightPressed = 1;
    } else {
        return 1;
    }
    // Reached only when a press starts a drag, so a second button cannot shift the grab point.
    Grab(ex, ey);
    return 1;
}

int32_t SkinDragTracker::OnMouseMove(int32_t ex, int32_t ey, void* data, int32_t code)
{
    SkinDragCallback active = nullptr;
    if (leftPressed != 0)
        active = leftCallback;
    else if (rightPressed != 0)
        active = rightCallback;
    // With x = 40 and grabX = 5, a pointer at 52 reports dx = 7. If the callback moves the control
    // to 47, the next report holds only further movement; otherwise it is again the whole
    // distance. A null callback just ignores the drag.
    if (active != nullptr)
        active(user, WrapSub(WrapSub(ex, grabX), x), WrapSub(WrapSub(ey, grabY), y), data, code);
    return 1;
}

int32_t SkinDragTracker::OnButtonUp(int32_t, int32_t, void*, int32_t code)
{
    // Only the matching button's mark is cleared, so a right release leaves a left drag running.
    if (code == kSkinLeftUp)
        leftPressed = 0;
    if (code == kSkinRightUp)
        rightPressed = 0;
    return 0;
}

void SkinDragTracker::Grab(int32_t ex, int32_t ey)
{
    grabX = static_cast<int32_t>(std::llabs(static_cast<int64_t>(ex) - x));
    grabY = static_cast<int32_t>(std::llabs(static_cast<int64_t>(ey) - y));
}

}  // namespace singlefx
