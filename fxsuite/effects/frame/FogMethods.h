// The fog methods that Fog and Graduated Fog share: each method's blur
// radius and base level, the flat veil of the fourth, and their protection
// curve.
#pragma once

#include "ProtectionCurve.h"

#include <cstdint>

namespace qvr3 {

struct FogMethod {
    int32_t radius;  // of the box blur, in full-size pixels
    int32_t level;   // lifts half the blurred value
    bool flat;       // no blur: the veil is kFlatFog in every channel
};

inline constexpr int32_t kFogMethodCount = 4;
inline constexpr int32_t kFlatFog = 2000;

// A stored method outside the list acts as the third.
constexpr FogMethod FogMethodOf(int32_t method)
{
    switch (method) {
    case 0: return {30, 1523, false};
    case 1: return {30, 1000, false};
    case 3: return {0, 0, true};
    default: return {15, 1300, false};
    }
}

inline constexpr ProtectionConstants kFogProtection{4, 2, 5, 0, 2};

}  // namespace qvr3
