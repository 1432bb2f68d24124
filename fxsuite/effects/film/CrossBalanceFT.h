// Cross Balance: daylight film exposed under tungsten light, or tungsten
// film in daylight, in three strengths each. Each choice writes the
// film-type engine's curves and saturations, without grain, and the
// result is mixed with the source by the strength.
#pragma once

#include "FilmTypeDesigner.h"
#include "host/effect/EffectRegistry.h"

#include <cstdint>

namespace qvr3 {

class CrossBalanceFT : public FilmTypeDesigner {
public:
    static constexpr int32_t kPresets = 6;

    explicit CrossBalanceFT(IPMHostInterface* host);

    int32_t SetDefaults() override;
    int32_t ParameterChanged(ParameterChange* change) override;

    // Writes preset index's parameters; any other index sets the defaults.
    void ApplyFilmType(int32_t index);
};

extern const EffectRegistration kCrossBalanceFTRegistration;

}  // namespace qvr3
