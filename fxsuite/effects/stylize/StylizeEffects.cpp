/*
 * Gathers the stylize effects' registrations into one list for callers to walk; an effect left out
 * of it is not reached through this function.
 */
#include "StylizeEffects.h"

#include "Ink.h"
#include "Midnight.h"
#include "MondayMorning.h"
#include "Pastel.h"
#include "PhotoStylizer.h"
#include "SaturationStylizer.h"

namespace qvr3 {

namespace {

const EffectRegistration* const kRegistrations[] = {
    &kInkRegistration,    &kMidnightRegistration,      &kMondayMorningRegistration,
    &kPastelRegistration, &kPhotoStylizerRegistration, &kSaturationStylizerRegistration,
};

}  // namespace

// The span stays valid because the array has static storage.
std::span<const EffectRegistration* const> StylizeEffectRegistrations() { return kRegistrations; }

}  // namespace qvr3
