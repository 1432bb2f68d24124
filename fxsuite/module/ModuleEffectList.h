// The effect classes the module registers.
#pragma once

#include "EffectRegistry.h"

#include <vector>

std::vector<const EffectRegistration*> ModuleEffectRegistrations();
