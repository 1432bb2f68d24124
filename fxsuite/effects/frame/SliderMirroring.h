// Keeps the two pairs of protect sliders ("slider1adv" with "slider1adv_2",
// "slider2adv" with "slider2adv_2") at one value, then runs the base
// handler. The ParameterChanged of every effect with the advanced block.
#pragma once

#include "host/effect/EffectBase.h"

#include <cstdint>

namespace qvr3 {

// The base handler's result.
int32_t MirrorProtectSliders(EffectBase& effect, ParameterChange* change);

}  // namespace qvr3
