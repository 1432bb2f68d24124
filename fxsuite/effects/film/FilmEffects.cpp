/*
 * Collects the addresses of the film effects' registration records in one constant array and hands
 * it out as a span, so an effect left out of the array stays out of that span.
 */
#include "FilmEffects.h"

#include "BleachBypass.h"
#include "CrossBalanceFT.h"
#include "CrossProcessingFT.h"
#include "FilmEffectsFT.h"
#include "FilmGrain.h"
#include "InfraredFilm.h"
#include "InfraredThermalCamera.h"
#include "OldPhoto.h"
#include "PaperToner.h"
#include "PolaroidTransfer.h"
#include "Solarization.h"

namespace qvr3 {

namespace {

const EffectRegistration* const kRegistrations[] = {
    &kInfraredFilmRegistration,
    &kOldPhotoRegistration,
    &kPaperTonerRegistration,
    &kFilmGrainRegistration,
    &kInfraredThermalCameraRegistration,
    &kSolarizationRegistration,
    &kBleachBypassRegistration,
    &kPolaroidTransferRegistration,
    &kFilmEffectsFTRegistration,
    &kCrossBalanceFTRegistration,
    &kCrossProcessingFTRegistration,
};

}  // namespace

// The span views static storage, so it stays valid.
std::span<const EffectRegistration* const> FilmEffectRegistrations() { return kRegistrations; }

}  // namespace qvr3
