// The production module's effects: registered while the module loads,
// unregistered when it unloads.
#include "ModuleEffectList.h"

namespace fxsuite {

namespace {

const std::vector<const EffectRegistration*> gRegistrations = ModuleEffectRegistrations();
EffectRegistrar gRegistrar(gRegistrations);

}  // namespace

}  // namespace fxsuite
