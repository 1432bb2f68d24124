// The effect classes the module registers.
#pragma once

#include "host/effect/EffectRegistry.h"

#include <vector>

std::vector<const EffectRegistration*> ModuleEffectRegistrations();
