#include "ColourEffects.h"

#include "BrillianceWarmth.h"
#include "BurntSienna.h"

namespace qvr3 {

namespace {

const EffectRegistration* const kRegistrations[] = {
    &kBrillianceWarmthRegistration,
    &kBurntSiennaRegistration,
};

}  // namespace

std::span<const EffectRegistration* const> ColourEffectRegistrations()
{
    return kRegistrations;
}

}  // namespace qvr3
