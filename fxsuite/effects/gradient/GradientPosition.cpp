#include "GradientPosition.h"

#include "effects/frame/KernelDither.h"

#include <algorithm>
#include <cmath>

namespace qvr3 {

GradientAngle GradientAngleOf(int32_t rotation, int32_t trigScale)
{
    // The last factor is the double nearest 1/15.
    const double angle = ((rotation - 50) * 0.26222222222222225 + 36.7) * 0.06666666666666667;
    return {static_cast<int32_t>(std::sin(angle) * trigScale), static_cast<int32_t>(std::cos(angle) * trigScale)};
}

void BuildBlendRamp(ToneCurve& ramp, int32_t shift, int32_t blend, const GradientVariant& variant)
{
    // Replayed values beyond the sliders act as their ends; a blend of -5
    // would divide by zero.
    shift = std::clamp(shift, 0, 100);
    blend = std::clamp(blend, 0, 100);
    ramp.Reset();
    ramp.SetLinear(variant.pivotTop - 20 * shift, variant.slopeNumerator / (blend + 5));
    ramp.Clamp();
    ramp.Smooth(30);
}

GradientPosition::GradientPosition(const GradientVariant& variant, int32_t rotation, const IPMImage& source,
                                   const IPMRect& rect)
    : variant_(variant),
      angle_(GradientAngleOf(rotation, variant.trigScale)),
      cx_((source.width - 1) / 2),
      cy_((source.height - 1) / 2),
      divisor_(cx_ + cy_),
      dither_(KernelDither(rect))
{
}

int32_t GradientPosition::Next(int32_t x, int32_t y)
{
    if (variant_.stepsPerPixel == 3)
        sharedDraw_ = dither_.NextTwo();
    const int32_t n = dither_.Next() % variant_.ditherModulus;
    // Wide enough for any image size; a source of at most 2 x 2 pixels has
    // no extent to project on and sits at the middle of the gradient.
    const int64_t proj = int64_t{y - cy_} * angle_.s + int64_t{x - cx_} * angle_.c;
    const int64_t along = divisor_ > 0 ? proj / divisor_ : 0;
    return static_cast<int32_t>(std::clamp<int64_t>(n + along + variant_.offset, 0, variant_.positionMax));
}

}  // namespace qvr3
