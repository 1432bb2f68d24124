#include "ColourEffects.h"

#include "BrillianceWarmth.h"
#include "BurntSienna.h"
#include "ReflectorEffects.h"
#include "RemoveColorCast.h"
#include "SkylightFilter.h"
#include "WhiteNeutralizer.h"
#include "BWConversion.h"
#include "ContrastColorRange.h"
#include "ContrastOnly.h"
#include "Foliage.h"
#include "IndianSummer.h"
#include "Polarization.h"
#include "Colorize.h"
#include "ColorStylizer.h"

namespace qvr3 {

namespace {

const EffectRegistration* const kRegistrations[] = {
    &kBrillianceWarmthRegistration,
    &kBurntSiennaRegistration,
    &kReflectorEffectsRegistration,
    &kRemoveColorCastRegistration,
    &kSkylightFilterRegistration,
    &kWhiteNeutralizerRegistration,
    &kBWConversionRegistration,
    &kContrastColorRangeRegistration,
    &kContrastOnlyRegistration,
    &kFoliageRegistration,
    &kIndianSummerRegistration,
    &kPolarizationRegistration,
    &kColorizeRegistration,
    &kColorStylizerRegistration,
};

}  // namespace

std::span<const EffectRegistration* const> ColourEffectRegistrations()
{
    return kRegistrations;
}

}  // namespace qvr3
