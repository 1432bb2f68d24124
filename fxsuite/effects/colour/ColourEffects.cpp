#include "ColourEffects.h"

#include "BrillianceWarmth.h"
#include "BurntSienna.h"
#include "RemoveColorCast.h"
#include "BWConversion.h"

namespace qvr3 {

namespace {

const EffectRegistration* const kRegistrations[] = {
    &kBrillianceWarmthRegistration,
    &kBurntSiennaRegistration,
    &kRemoveColorCastRegistration,
    &kBWConversionRegistration,
};

}  // namespace

std::span<const EffectRegistration* const> ColourEffectRegistrations()
{
    return kRegistrations;
}

}  // namespace qvr3
