// What the parts of the filter host share: the host whose call is running,
// which the module's callbacks reach, the rectangle forms, how buffers are
// copied, and the delivery storage a finished host leaves for the next.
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

// Rows of one plane a thread copies at a time, at most, when a buffer is
// filled or written back: each row has its own bytes, so the result is the
// same for any number of threads.
inline constexpr int64_t kCopyBandRows = 32;

// Interleaved 8-bit RGB buffers are filled and written back a row at a
// time, the three planes in one pass: a pass a plane reads or writes each of
// the buffer's cache lines three times, a byte in three at a time.
inline constexpr int kFusedPlanes = 3;

// Whether a buffer holds the three planes side by side in a byte each.
inline bool FusedPlanes(int planes, int bps, int colBytes)
{
    return bps == 1 && planes == kFusedPlanes && colBytes == kFusedPlanes;
}

// Keeps a delivery block for a later host, or frees it.
void OfferSpareStorage(unsigned char* storage, size_t capacity);

}  // namespace fxhost::hostparts
