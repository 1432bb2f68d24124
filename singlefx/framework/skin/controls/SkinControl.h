// Base of every control of the skinned dialog: a rectangle in its parent's
// frame, flags, a dirty mark for the paint pass and a table of handlers,
// one per event code, through which all events are delivered.
#pragma once

#include "SkinTypes.h"

namespace singlefx {

class SkinControl {
public:
    explicit SkinControl(const SkinPlace& place);
    virtual ~SkinControl();
    SkinControl(const SkinControl&) = delete;
    SkinControl& operator=(const SkinControl&) = delete;

    // Empties every handler and forgets the parent.
    virtual void Reset();
    virtual int32_t AbsoluteX() const;
    virtual int32_t AbsoluteY() const;
    virtual HWindow GetWindow() const;
    virtual int32_t OnPaint(int32_t ex, int32_t ey, void* data, int32_t code);
    virtual int32_t OnKey(int32_t ex, int32_t ey, void* data, int32_t code);
    virtual int32_t OnMouseMove(int32_t ex, int32_t ey, void* data, int32_t code);
    virtual int32_t OnButtonUp(int32_t ex, int32_t ey, void* data, int32_t code);
    virtual int32_t OnButtonDown(int32_t ex, int32_t ey, void* data, int32_t code);
    virtual int32_t OnFinish(int32_t ex, int32_t ey, void* data, int32_t code);
    virtual int32_t OnOther(int32_t ex, int32_t ey, void* data, int32_t code);
    // Marks the control dirty when the update rectangle (data) touches it.
    virtual int32_t OnInvalidate(int32_t ex, int32_t ey, void* data, int32_t code);

    // Draws the control now, outside a paint message.
    int32_t RepaintNow();

    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    SkinControl* parent;
    uint32_t flags;
    int32_t dirty = 0;
    SkinHandler handlers[kSkinEventCount] = {};
};

// Runs the handler of the code, or that of kSkinOther when the code has
// none; codes outside 0..25 and controls without either handler give 0.
int32_t Dispatch(SkinControl* control, int32_t x, int32_t y, void* data, int32_t code);
// 1, or 0 for a code outside 0..25 (nothing stored).
int32_t SetHandler(SkinControl* control, int32_t code, SkinHandler handler);
int32_t MoveBy(SkinControl* control, int32_t dx, int32_t dy);
int32_t SetSize(SkinControl* control, int32_t width, int32_t height);
// (x, y) in the parent's frame; all four edges count as inside.
int32_t HitTest(const SkinControl* control, int32_t x, int32_t y);
int32_t PointInRect(const SkinRect& rect, int32_t x, int32_t y);

}  // namespace singlefx
