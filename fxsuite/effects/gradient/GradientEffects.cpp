#include "GradientEffects.h"

#include "BiColorFilters.h"
#include "BiColorUserDefined.h"
#include "GraduatedFilters.h"
#include "GraduatedNeutralDensity.h"
#include "GraduatedUserDefined.h"

namespace qvr3 {

namespace {

const EffectRegistration* const kRegistrations[] = {
    &kGraduatedNeutralDensityRegistration, &kGraduatedFiltersRegistration,   &kGraduatedUserDefinedRegistration,
    &kBiColorFiltersRegistration,          &kBiColorUserDefinedRegistration,
};

}  // namespace

std::span<const EffectRegistration* const> GradientEffectRegistrations() { return kRegistrations; }

}  // namespace qvr3
