#include "FilmEffects.h"

#include "FilmGrain.h"
#include "InfraredThermalCamera.h"
#include "PaperToner.h"
#include "Solarization.h"

namespace qvr3 {

namespace {

const EffectRegistration* const kRegistrations[] = {
    &kPaperTonerRegistration,
    &kFilmGrainRegistration,
    &kInfraredThermalCameraRegistration,
    &kSolarizationRegistration,
};

}  // namespace

std::span<const EffectRegistration* const> FilmEffectRegistrations() { return kRegistrations; }

}  // namespace qvr3
