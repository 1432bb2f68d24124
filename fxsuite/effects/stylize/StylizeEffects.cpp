#include "StylizeEffects.h"

#include "Ink.h"
#include "PhotoStylizer.h"
#include "SaturationStylizer.h"

namespace qvr3 {

namespace {

const EffectRegistration* const kRegistrations[] = {
    &kInkRegistration,
    &kPhotoStylizerRegistration,
    &kSaturationStylizerRegistration,
};

}  // namespace

std::span<const EffectRegistration* const> StylizeEffectRegistrations() { return kRegistrations; }

}  // namespace qvr3
