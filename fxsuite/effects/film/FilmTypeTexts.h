// The one text the film-type effects share across groups: Film Effects
// hands it with its "FilmSimulation" group, Cross Processing beside its own.
#pragma once

#include "localization/BuiltinTexts.h"

namespace qvr3 {

inline constexpr BuiltinText kFilmStrengthText = {
    "FilmSimulation.Strength.Label", "Strength", "Stärke", "Intensidad", "Intensité", "強さ", "강도"};

}  // namespace qvr3
