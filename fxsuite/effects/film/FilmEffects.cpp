#include "FilmEffects.h"

#include "FilmGrain.h"
#include "PaperToner.h"
#include "Solarization.h"

namespace qvr3 {

namespace {

const EffectRegistration* const kRegistrations[] = {
    &kPaperTonerRegistration,
    &kFilmGrainRegistration,
    &kSolarizationRegistration,
};

}  // namespace

std::span<const EffectRegistration* const> FilmEffectRegistrations() { return kRegistrations; }

}  // namespace qvr3
