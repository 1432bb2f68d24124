/*
 * Gathers the registrations of the soft-focus effects into one list, from which the tests create
 * effects by class name.
 */
#include "SoftFocusEffects.h"

#include "ClassicalSoftFocus.h"
#include "DetailStylizer.h"
#include "Duplex.h"
#include "DynamicSkinSoftener.h"
#include "Flux.h"
#include "Fog.h"
#include "GlamourGlow.h"

namespace qvr3 {

namespace {

const EffectRegistration* const kRegistrations[] = {
    &kFogRegistration,    &kClassicalSoftFocusRegistration,  &kGlamourGlowRegistration, &kDetailStylizerRegistration,
    &kDuplexRegistration, &kDynamicSkinSoftenerRegistration, &kFluxRegistration,
};

}  // namespace

// The span views a static array, so callers own nothing.
std::span<const EffectRegistration* const> SoftFocusEffectRegistrations() { return kRegistrations; }

}  // namespace qvr3
