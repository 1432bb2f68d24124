// What the three parts of the filter host share: the host whose call is
// running, which the module's callbacks reach, the rectangle forms, and
// the delivery storage a finished host leaves for the next.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FilterHost.h"

namespace fxhost::hostparts {

inline FilterHost* gHost = nullptr;

inline bool Empty(const VRect& r) { return r.right <= r.left || r.bottom <= r.top; }

inline VRect FromRect(const Rect& r) { return VRect{r.top, r.left, r.bottom, r.right}; }

inline int16_t Clamp16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

inline Rect ToRect(const VRect& r)
{
    return Rect{Clamp16(r.top), Clamp16(r.left), Clamp16(r.bottom), Clamp16(r.right)};
}

inline std::string RectText(const VRect& r)
{
    char buf[80];
    std::snprintf(buf, sizeof buf, "%d,%d,%d,%d", r.left, r.top, r.right, r.bottom);
    return buf;
}

// Keeps a delivery block for a later host, or frees it.
void OfferSpareStorage(unsigned char* storage, size_t capacity);

}  // namespace fxhost::hostparts
