// Film Effects: the image as one of 33 colour film stocks would take it.
// Choosing a stock writes the film-type engine's sensitivities,
// saturations, grain and tone curves, which the panel then lets the user
// refine; brightness, contrast and the protection sliders stay the user's.
#pragma once

#include "FilmTypeDesigner.h"
#include "host/effect/EffectRegistry.h"

#include <cstdint>

namespace qvr3 {

class FilmEffectsFT : public FilmTypeDesigner {
public:
    static constexpr int32_t kStocks = 33;

    explicit FilmEffectsFT(IPMHostInterface* host);

    int32_t SetDefaults() override;
    int32_t ParameterChanged(ParameterChange* change) override;

    // Writes stock index's parameters; any other index sets the defaults.
    void ApplyFilmType(int32_t index);

    static const char* StockName(int32_t index);
};

extern const EffectRegistration kFilmEffectsFTRegistration;

}  // namespace qvr3
