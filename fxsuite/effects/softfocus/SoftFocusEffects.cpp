#include "SoftFocusEffects.h"

#include "Fog.h"

namespace qvr3 {

namespace {

const EffectRegistration* const kRegistrations[] = {
    &kFogRegistration,
};

}  // namespace

std::span<const EffectRegistration* const> SoftFocusEffectRegistrations() { return kRegistrations; }

}  // namespace qvr3
