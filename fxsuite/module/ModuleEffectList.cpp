#include "ModuleEffectList.h"

// The families this build makes, listed by fxsuite/effects/CMakeLists.txt.
#include "EffectFamilies.h"

namespace fxsuite {

std::vector<const EffectRegistration*> ModuleEffectRegistrations()
{
    // The registrar puts them in the module's fixed order.
    std::vector<const EffectRegistration*> list;
    for (EffectFamilyList family : kEffectFamilies) {
        const std::span<const EffectRegistration* const> registrations = family();
        list.insert(list.end(), registrations.begin(), registrations.end());
    }
    return list;
}

}  // namespace fxsuite
