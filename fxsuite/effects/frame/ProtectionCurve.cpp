#include "ProtectionCurve.h"

#include <algorithm>

namespace qvr3 {

void BuildProtectionCurve(ToneCurve& curve, int32_t p1, int32_t p2, const ProtectionConstants& k)
{
    // Stored or replayed values outside the sliders' range would overflow
    // the offset.
    p1 = std::clamp(p1, 0, 100);
    p2 = std::clamp(p2, 0, 100);
    p1 -= k.shift;
    p2 -= k.shift;
    curve.Reset();
    // Each quotient truncates on its own.
    curve.SetLinear(0, 100 - p1 / k.a - p2 / k.b);
    curve.AddOffset(k.c * p1 / k.cDivisor - k.d);
    curve.AddMidtoneBend((1024 - curve[1024]) / k.e);
    curve.Clamp();
}

}  // namespace qvr3
