/*
 * Gathers the registrations of the colour effects, each defined beside its own effect, into one
 * fixed list that callers read as a span.
 */
#include "ColourEffects.h"

#include "BrillianceWarmth.h"
#include "BurntSienna.h"
#include "BWConversion.h"
#include "Colorize.h"
#include "ColorStylizer.h"
#include "ReflectorEffects.h"
#include "RemoveColorCast.h"
#include "SkylightFilter.h"
#include "WhiteNeutralizer.h"
#include "ContrastColorRange.h"
#include "ContrastOnly.h"
#include "Foliage.h"
#include "IndianSummer.h"
#include "Polarization.h"

namespace qvr3 {

namespace {

// A new effect needs its include and an entry here. The entries are addresses, so the list is
// ready before dynamic initialisation begins.
const EffectRegistration* const kRegistrations[] = {
    &kBrillianceWarmthRegistration,   &kBurntSiennaRegistration,    &kBWConversionRegistration,
    &kColorizeRegistration,           &kColorStylizerRegistration,  &kReflectorEffectsRegistration,
    &kRemoveColorCastRegistration,    &kSkylightFilterRegistration, &kWhiteNeutralizerRegistration,
    &kContrastColorRangeRegistration, &kContrastOnlyRegistration,   &kFoliageRegistration,
    &kIndianSummerRegistration,       &kPolarizationRegistration,
};

}  // namespace

std::span<const EffectRegistration* const> ColourEffectRegistrations() { return kRegistrations; }

}  // namespace qvr3
