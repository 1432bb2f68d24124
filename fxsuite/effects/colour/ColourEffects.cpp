#include "ColourEffects.h"

#include "BrillianceWarmth.h"

namespace qvr3 {

namespace {

const EffectRegistration* const kRegistrations[] = {
    &kBrillianceWarmthRegistration,
};

}  // namespace

std::span<const EffectRegistration* const> ColourEffectRegistrations()
{
    return kRegistrations;
}

}  // namespace qvr3
