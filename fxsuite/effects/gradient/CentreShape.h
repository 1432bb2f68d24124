// What the centre effects share: the centre the user places in the preview
// and the distances of a pixel from it. Distances are in units of 3000 per
// divisor (circle and ellipse) or fall by 8000 per divisor inwards from the
// image's sides (rectangle). Every divisor is at least 1 and every product
// is formed in 64 bits, so a centre far outside the image (a replayed point,
// or one picked on another image) and a source one pixel wide or high give
// defined distances; they are limited to +-kDistanceLimit, far beyond what
// any ramp reads.
#pragma once

#include "host/effect/EffectBase.h"
#include "imaging/pixels/IPMImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qvr3 {

inline constexpr int64_t kDistanceLimit = int64_t{1} << 24;

struct CentrePoint {
    int32_t x, y;
};

// The stored point (full-size pixels) in the coordinates of a source at
// scale; the pair (-1, -1) alone means the middle of the source.
CentrePoint CentreOf(const int32_t point[2], const IPMImage& source, double scale);

// a = |dx| x 3000 / divisor, limited. Inline, as the two below: the
// centre effects ask for them at every pixel.
inline int64_t AxisUnits(int64_t delta, int64_t divisor)
{
    const int64_t units = (delta < 0 ? -delta : delta) * 3000 / std::max<int64_t>(divisor, 1);
    return std::min(units, kDistanceLimit);
}

// The nearest integer to sqrt(a x a + b x b) of two axis distances, halves
// up, as llround gives it for a root. The root minus its whole part is
// exact in double precision, so the half is decided exactly, without a
// call into the maths library.
inline int32_t RadialDistance(int64_t a, int64_t b)
{
    const double root = std::sqrt(static_cast<double>(a * a + b * b));
    const auto whole = static_cast<int64_t>(root);
    return static_cast<int32_t>(whole + (root - static_cast<double>(whole) >= 0.5 ? 1 : 0));
}

// The shape frame of the vignettes over one source: the centre, the image's
// last column and row, the mean divisor and the centre's offset from the
// middle.
class VignetteFrame {
public:
    VignetteFrame(const int32_t point[2], const IPMImage& source, double scale);

    int32_t Circle(int32_t x, int32_t y) const;
    int32_t Ellipse(int32_t x, int32_t y) const;
    // The image-sized rectangle moved by the centre's offset: 2048 on its
    // sides, lower inwards.
    int32_t Rectangle(int32_t x, int32_t y) const;

    CentrePoint Centre() const { return centre_; }

private:
    CentrePoint centre_;
    int64_t w1_, h1_, s_, ox_, oy_;
};

}  // namespace qvr3
