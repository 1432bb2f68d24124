/*
 * Collects the gradient effects' registrations in one static array, so the returned span stays
 * valid; an effect left out of the array is missing for callers.
 */
#include "GradientEffects.h"

#include "DarkenLightenCenter.h"
#include "GraduatedNeutralDensity.h"
#include "Vignette.h"
#include "VignetteBlur.h"

namespace qvr3 {

namespace {

const EffectRegistration* const kRegistrations[] = {
    &kGraduatedNeutralDensityRegistration,
    &kDarkenLightenCenterRegistration,
    &kVignetteRegistration,
    &kVignetteBlurRegistration,
};

}  // namespace

std::span<const EffectRegistration* const> GradientEffectRegistrations() { return kRegistrations; }

}  // namespace qvr3
