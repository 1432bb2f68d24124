// The effect classes the module registers.
#pragma once

#include "host/effect/EffectRegistry.h"

#include <vector>

namespace fxsuite {

std::vector<const EffectRegistration*> ModuleEffectRegistrations();

}  // namespace fxsuite
