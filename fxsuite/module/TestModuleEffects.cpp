// The test variant's effects: the module's own and the pass-through effect.
#include "ModuleEffectList.h"
#include "TestPassThroughEffect.h"

namespace {

std::vector<const EffectRegistration*> TestRegistrations()
{
    std::vector<const EffectRegistration*> list = ModuleEffectRegistrations();
    list.push_back(&qvr3::kTestPassThroughRegistration);
    return list;
}

const std::vector<const EffectRegistration*> gRegistrations = TestRegistrations();
EffectRegistrar gRegistrar(gRegistrations);

}  // namespace
