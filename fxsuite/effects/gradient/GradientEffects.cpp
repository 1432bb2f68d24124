#include "GradientEffects.h"

#include "GraduatedNeutralDensity.h"

namespace qvr3 {

namespace {

const EffectRegistration* const kRegistrations[] = {
    &kGraduatedNeutralDensityRegistration,
};

}  // namespace

std::span<const EffectRegistration* const> GradientEffectRegistrations() { return kRegistrations; }

}  // namespace qvr3
