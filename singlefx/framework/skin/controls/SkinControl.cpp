/*
 * Delivers events to controls through a table of function pointers and supplies the shared
 * geometry. Dispatch looks up the entry for a code, and the default entries forward to virtual
 * methods, so a subclass can override a method while SetHandler can replace a single code on one
 * object. Positions are relative to the parent; absolute ones are summed up the parent chain with
 * wrapping arithmetic. OnInvalidate uses both to set the dirty mark.
 */
#include "SkinControl.h"

namespace singlefx {
namespace {

// The table needs plain functions; the virtual call inside finds the subclass's override when the
// event arrives, though the entry was stored by the base constructor.
int32_t PaintHandler(SkinControl* c, int32_t x, int32_t y, void* d, int32_t code) { return c->OnPaint(x, y, d, code); }
int32_t KeyHandler(SkinControl* c, int32_t x, int32_t y, void* d, int32_t code) { return c->OnKey(x, y, d, code); }
int32_t MoveHandler(SkinControl* c, int32_t x, int32_t y, void* d, int32_t code)
{
    return c->OnMouseMove(x, y, d, code);
}
int32_t UpHandler(SkinControl* c, int32_t x, int32_t y, void* d, int32_t code) { return c->OnButtonUp(x, y, d, code); }
int32_t DownHandler(SkinControl* c, int32_t x, int32_t y, void* d, int32_t code)
{
    return c->OnButtonDown(x, y, d, code);
}
int32_t FinishHandler(SkinControl* c, int32_t x, int32_t y, void* d, int32_t code)
{
    return c->OnFinish(x, y, d, code);
}
int32_t InvalidateHandler(SkinControl* c, int32_t x, int32_t y, void* d, int32_t code)
{
    return c->OnInvalidate(x, y, d, code);
}
int32_t OtherHandler(SkinControl* c, int32_t x, int32_t y, void* d, int32_t code) { return c->OnOther(x, y, d, code); }

// The code is used directly as an index into handlers, so both ends must be checked first.
bool ValidCode(int32_t code) { return code >= 0 && code < kSkinEventCount; }

}  // namespace

SkinControl::SkinControl(const SkinPlace& place)
    : x(place.x), y(place.y), width(place.width), height(place.height), parent(place.parent), flags(place.flags)
{
    handlers[kSkinPaint] = PaintHandler;
    // Three key codes share one handler; OnKey tells them apart by its code argument. Codes not
    // set here stay null and fall back to kSkinOther.
    handlers[kSkinKeyChar] = KeyHandler;
    handlers[kSkinKey] = KeyHandler;
    handlers[kSkinKeyOther] = KeyHandler;
    handlers[kSkinMouseMove] = MoveHandler;
    handlers[kSkinLeftUp] = UpHandler;
    handlers[kSkinRightUp] = UpHandler;
    handlers[kSkinLeftDown] = DownHandler;
    handlers[kSkinRightDown] = DownHandler;
    handlers[kSkinFinish] = FinishHandler;
    handlers[kSkinInvalidate] = InvalidateHandler;
    handlers[kSkinOther] = OtherHandler;
}

// By now the derived parts are gone, so only the base Reset can run; a subclass has to release its
// own things in its own destructor.
SkinControl::~SkinControl() { SkinControl::Reset(); }

// With kSkinOther emptied as well, Dispatch gives 0 for every code afterwards. Without a parent,
// the relative position also becomes the absolute one.
void SkinControl::Reset()
{
    for (SkinHandler& handler : handlers)
        handler = nullptr;
    parent = nullptr;
}

int32_t SkinControl::AbsoluteX() const { return parent != nullptr ? WrapAdd(parent->AbsoluteX(), x) : x; }

int32_t SkinControl::AbsoluteY() const { return parent != nullptr ? WrapAdd(parent->AbsoluteY(), y) : y; }

// Asks up the chain until a control overrides this with a real window; a chain without one gives
// null.
HWindow SkinControl::GetWindow() const { return parent != nullptr ? parent->GetWindow() : nullptr; }

int32_t SkinControl::OnPaint(int32_t, int32_t, void*, int32_t) { return 1; }
int32_t SkinControl::OnKey(int32_t, int32_t, void*, int32_t) { return 1; }
int32_t SkinControl::OnMouseMove(int32_t, int32_t, void*, int32_t) { return 1; }
int32_t SkinControl::OnButtonUp(int32_t, int32_t, void*, int32_t) { return 1; }
int32_t SkinControl::OnButtonDown(int32_t, int32_t, void*, int32_t) { return 1; }
int32_t SkinControl::OnFinish(int32_t, int32_t, void*, int32_t) { return 1; }
int32_t SkinControl::OnOther(int32_t, int32_t, void*, int32_t) { return 1; }

// Compares two opposite corners each way: the rectangle's against the control, then the control's
// against the rectangle. kSkinRectInside is returned only when both of the rectangle's corners lie
// in the control. Without a hit the dirty mark is cleared, not kept; a null rectangle leaves it
// alone.
int32_t SkinControl::OnInvalidate(int32_t, int32_t, void* data, int32_t)
{
    const auto* rect = static_cast<const SkinRect*>(data);
    if (rect == nullptr)
        return 0;
    // The parent's absolute position.
    const int32_t originX = WrapSub(AbsoluteX(), x);
    const int32_t originY = WrapSub(AbsoluteY(), y);
    // The rectangle is absolute but HitTest works in the parent's frame. With the parent at (100,
    // 50), the corner (112, 72) becomes (12, 22).
    const bool firstInside = HitTest(this, WrapSub(rect->left, originX), WrapSub(rect->top, originY));
    const bool secondInside = HitTest(this, WrapSub(rect->right, originX), WrapSub(rect->bottom, originY));
    if (firstInside || secondInside) {
        dirty = 1;
        return firstInside && secondInside ? kSkinRectInside : 0;
    }
    const int32_t left = AbsoluteX();
    const int32_t top = AbsoluteY();
    dirty = PointInRect(*rect, left, top) || PointInRect(*rect, WrapAdd(left, width), WrapAdd(top, height)) ? 1 : 0;
    return 0;
}

// Hands OnPaint the parent's absolute position and the window. It bypasses the table, so a handler
// set for kSkinPaint is not run, and the dirty mark stays as it is.
int32_t SkinControl::RepaintNow()
{
    return OnPaint(WrapSub(AbsoluteX(), x), WrapSub(AbsoluteY(), y), GetWindow(), kSkinPaint);
}

int32_t Dispatch(SkinControl* control, int32_t x, int32_t y, void* data, int32_t code)
{
    if (control == nullptr || !ValidCode(code))
        return 0;
    SkinHandler handler = control->handlers[code];
    if (handler == nullptr)
        handler = control->handlers[kSkinOther];
    return handler != nullptr ? handler(control, x, y, data, code) : 0;
}

// A null handler is accepted and empties the entry, which sends that code to kSkinOther.
int32_t SetHandler(SkinControl* control, int32_t code, SkinHandler handler)
{
    if (control == nullptr || !ValidCode(code))
        return 0;
    control->handlers[code] = handler;
    return 1;
}

// Children follow without being touched, because their absolute positions are summed through this
// one. Nothing is repainted, and control must not be null.
int32_t MoveBy(SkinControl* control, int32_t dx, int32_t dy)
{
    control->x = WrapAdd(control->x, dx);
    control->y = WrapAdd(control->y, dy);
    return 1;
}

int32_t SetSize(SkinControl* control, int32_t width, int32_t height)
{
    control->width = width;
    control->height = height;
    return 1;
}

// Since both edges count, x = 10 with width 30 accepts 10 to 40, which is 31 positions.
int32_t HitTest(const SkinControl* control, int32_t x, int32_t y)
{
    const SkinRect rect =
        MakeSkinRect(control->x, control->y, WrapAdd(control->x, control->width), WrapAdd(control->y, control->height));
    return PointInRect(rect, x, y);
}

// A rectangle whose left exceeds its right, or top its bottom, contains no point.
int32_t PointInRect(const SkinRect& rect, int32_t x, int32_t y)
{
    return rect.left <= x && x <= rect.right && rect.top <= y && y <= rect.bottom ? 1 : 0;
}

}  // namespace singlefx
