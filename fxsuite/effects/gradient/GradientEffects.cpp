#include "GradientEffects.h"

#include "GraduatedFog.h"
#include "GraduatedNeutralDensity.h"

namespace qvr3 {

namespace {

const EffectRegistration* const kRegistrations[] = {
    &kGraduatedNeutralDensityRegistration,
    &kGraduatedFogRegistration,
};

}  // namespace

std::span<const EffectRegistration* const> GradientEffectRegistrations() { return kRegistrations; }

}  // namespace qvr3
