/*
 * Changes rects in place, one axis at a time. Inflation wraps on overflow, while clipping hands
 * each axis to ClipAxis as a range whose upper end is exclusive.
 */
#include "IPMRect.h"

namespace fxsuite {

namespace {

// Rect fields may hold anything a caller passes; wrap instead of overflowing.
int32_t Add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t Sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

// A range missed entirely leaves len at zero or below: pos 25, len 10 and hi 20 give -5, with pos
// unchanged.
void ClipAxis(int32_t& pos, int32_t& len, int64_t lo, int64_t hi)
{
    if (pos < lo) {
        len = static_cast<int32_t>(static_cast<int64_t>(len) - (lo - pos));
        pos = static_cast<int32_t>(lo);
    }
    if (static_cast<int64_t>(pos) + len > hi)
        len = static_cast<int32_t>(hi - pos);
}

}  // namespace

IPMRect* InflateRect(IPMRect* r, const IPMPoint* d)
{
    r->x = Sub(r->x, d->x);
    r->w = Add(r->w, Add(d->x, d->x));
    r->y = Sub(r->y, d->y);
    r->h = Add(r->h, Add(d->y, d->y));
    return r;
}

IPMRect* ClipRectToSize(IPMRect* r, const IPMSize* size)
{
    ClipAxis(r->x, r->w, 0, size->width);
    ClipAxis(r->y, r->h, 0, size->height);
    return r;
}

IPMRect* ClipRectToRect(IPMRect* r, const IPMRect* o)
{
    // The far edge is summed in 64 bits, since x + w may exceed the int32_t range.
    ClipAxis(r->x, r->w, o->x, static_cast<int64_t>(o->x) + o->w);
    ClipAxis(r->y, r->h, o->y, static_cast<int64_t>(o->y) + o->h);
    return r;
}

}  // namespace fxsuite
