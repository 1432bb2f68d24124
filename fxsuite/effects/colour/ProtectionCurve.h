// The shadows and highlights protection table that effects with the
// advanced block build from "slider1adv" and "slider2adv".
#pragma once

#include "imaging/tables/ToneCurve.h"

#include <cstdint>

namespace qvr3 {

// Per-effect constants: the slope falls by p1 / a and p2 / b, the shadows
// rise by c * p1 - d, and the midtone is pulled back by 1 / e of its shift.
struct ProtectionConstants {
    int32_t a, b, c, d, e;
};

// Rebuilds curve from the identity; p1 and p2 are the protections, taken
// into 0..100.
void BuildProtectionCurve(ToneCurve& curve, int32_t p1, int32_t p2, const ProtectionConstants& k);

}  // namespace qvr3
