// The shadows and highlights protection table that effects with the
// advanced block build from "slider1adv" and "slider2adv".
#pragma once

#include "host/effect/EffectBase.h"
#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

// Per-effect constants: the slope falls by p1 / a and p2 / b, the shadows
// rise by c * p1 / cDivisor - d, and the midtone is pulled back by 1 / e of
// its shift. Some effects first lower both protections by shift, so that
// at 0 they steepen the curve instead.
struct ProtectionConstants {
    int32_t a, b, c, d, e;
    int32_t shift = 0;
    int32_t cDivisor = 1;
};

// Rebuilds curve from the identity; p1 and p2 are the protections, taken
// into 0..100 before the shift.
void BuildProtectionCurve(ToneCurve& curve, int32_t p1, int32_t p2, const ProtectionConstants& k);

}  // namespace qvr3
