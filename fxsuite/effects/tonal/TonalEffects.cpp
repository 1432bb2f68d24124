/*
 * Gathers the registrations of the tonal effects into one static table and returns a span over it,
 * which stays valid as long as the module is loaded.
 */
#include "TonalEffects.h"

#include "HighKeyLowKey.h"
#include "ProContrast.h"
#include "Sunshine.h"
#include "TonalContrast.h"

namespace qvr3 {

namespace {

const EffectRegistration* const kRegistrations[] = {
    &kHighKeyRegistration,  &kLowKeyRegistration,        &kProContrastRegistration,
    &kSunshineRegistration, &kTonalContrastRegistration,
};

}  // namespace

std::span<const EffectRegistration* const> TonalEffectRegistrations() { return kRegistrations; }

}  // namespace qvr3
