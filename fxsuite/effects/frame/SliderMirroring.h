// Keeps each protection slider and its twin at one value: the pairs a table
// names, or the two fixed pairs ("slider1adv" with "slider1adv_2",
// "slider2adv" with "slider2adv_2").
#pragma once

#include "host/effect/EffectBase.h"
#include "ParameterTable.h"

#include <cstdint>

namespace qvr3 {

// Keeps each protection slider and its twin at one value.
void MirrorTableTwins(EffectBase& effect, const EffectParameters& table, const ParameterChange* change);

// The two fixed pairs, then the base handler, whose result it is.
int32_t MirrorProtectSliders(EffectBase& effect, ParameterChange* change);

}  // namespace qvr3
