// Rectangles, points and sizes in image samples, and their clipping.
#pragma once

#include <cstdint>

namespace fxsuite {

// Rectangle, point and size of the image model, in samples.
struct IPMRect {
    int32_t x, y, w, h;
};

struct IPMPoint {
    int32_t x, y;
};

struct IPMSize {
    int32_t width, height;
};

// x -= d.x, w += 2 d.x, and the same for y, h. Returns r.
IPMRect* InflateRect(IPMRect* r, const IPMPoint* d);
// Clips r to (0, 0, size.width, size.height); a rect wholly outside keeps a
// width or height of zero or less. Returns r.
IPMRect* ClipRectToSize(IPMRect* r, const IPMSize* size);
// Clips r to o. Returns r.
IPMRect* ClipRectToRect(IPMRect* r, const IPMRect* o);

}  // namespace fxsuite
