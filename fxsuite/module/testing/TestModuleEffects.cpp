// The test variant's effects: the module's own, the pass-through effect
// and an inverting one whose output shows where it ran.
#include "ModuleEffectList.h"
#include "testing/TestInvertEffect.h"
#include "host/effect/testing/TestPassThroughEffect.h"

namespace fxsuite {

namespace {

std::vector<const EffectRegistration*> TestRegistrations()
{
    std::vector<const EffectRegistration*> list = ModuleEffectRegistrations();
    list.push_back(&qvr3::kTestPassThroughRegistration);
    list.push_back(&qvr3::kTestInvertRegistration);
    return list;
}

const std::vector<const EffectRegistration*> gRegistrations = TestRegistrations();
EffectRegistrar gRegistrar(gRegistrations);

}  // namespace

}  // namespace fxsuite
