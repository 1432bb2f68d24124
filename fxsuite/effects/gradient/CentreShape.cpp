/*
 * Finds the centre in source coordinates and measures a pixel's distance from it as a circle, an
 * ellipse or a moved rectangle. The constructor works out everything that depends on the source,
 * and the distance methods only read it, so a frame fits one source size and scale.
 */
#include "CentreShape.h"

#include <algorithm>
#include <cmath>

namespace qvr3 {

CentrePoint CentreOf(const int32_t point[2], const IPMImage& source, double scale)
{
    if (point[0] == -1 && point[1] == -1)
        return {(source.width - 1) / 2, (source.height - 1) / 2};
    // A scale below 1 keeps the product inside 32 bits; the clamp holds a
    // larger one there.
    auto scaled = [scale](int32_t v) {
        const double p = std::trunc(v * scale);
        return static_cast<int32_t>(std::clamp(p, double{INT32_MIN}, double{INT32_MAX}));
    };
    return {scaled(point[0]), scaled(point[1])};
}

// Members initialise in declaration order; s_, ox_ and oy_ need those before them.
VignetteFrame::VignetteFrame(const int32_t point[2], const IPMImage& source, double scale)
    : centre_(CentreOf(point, source, scale)),
      w1_(source.width - 1),
      h1_(source.height - 1),
      s_((w1_ + h1_) / 2),
      ox_(centre_.x - w1_ / 2),
      oy_(centre_.y - h1_ / 2)
{
}

int32_t VignetteFrame::Circle(int32_t x, int32_t y) const
{
    return RadialDistance(AxisUnits(int64_t{centre_.x} - x, s_), AxisUnits(int64_t{centre_.y} - y, s_));
}

int32_t VignetteFrame::Ellipse(int32_t x, int32_t y) const
{
    return RadialDistance(AxisUnits(int64_t{centre_.x} - x, w1_), AxisUnits(int64_t{centre_.y} - y, h1_));
}

int32_t VignetteFrame::Rectangle(int32_t x, int32_t y) const
{
    // Distance to the nearer side, negative outside. With s_ = 100, 10 pixels inside gives 2048 -
    // 800 = 1248.
    const int64_t ex = std::min(x - ox_, w1_ + ox_ - x);
    const int64_t ey = std::min(y - oy_, h1_ + oy_ - y);
    const int64_t s = std::max<int64_t>(s_, 1);
    const int64_t d = std::max(2048 - ex * 8000 / s, 2048 - ey * 8000 / s);
    return static_cast<int32_t>(std::clamp(d, -kDistanceLimit, kDistanceLimit));
}

}  // namespace qvr3
