#include "GradientEffects.h"

#include "BiColorFilters.h"
#include "BiColorUserDefined.h"
#include "DarkenLightenCenter.h"
#include "GraduatedFilters.h"
#include "GraduatedFog.h"
#include "GraduatedNeutralDensity.h"
#include "GraduatedUserDefined.h"
#include "Vignette.h"
#include "VignetteBlur.h"

namespace qvr3 {

namespace {

const EffectRegistration* const kRegistrations[] = {
    &kGraduatedNeutralDensityRegistration,
    &kDarkenLightenCenterRegistration,
    &kVignetteRegistration,
    &kVignetteBlurRegistration,
    &kGraduatedFogRegistration,
    &kGraduatedFiltersRegistration,
    &kGraduatedUserDefinedRegistration,
    &kBiColorFiltersRegistration,
    &kBiColorUserDefinedRegistration,
};

}  // namespace

std::span<const EffectRegistration* const> GradientEffectRegistrations() { return kRegistrations; }

}  // namespace qvr3
