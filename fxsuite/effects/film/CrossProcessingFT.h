// Cross Processing: negative film developed as slide film, or slide film
// as negative film. A grouped combo box with colour swatches offers 19
// methods; each writes the film-type engine's parameters, without grain,
// and the result is mixed with the source by the strength.
#pragma once

#include "FilmTypeDesigner.h"
#include "effects/frame/GroupedChoice.h"
#include "host/effect/EffectRegistry.h"

#include <cstdint>

namespace qvr3 {

class CrossProcessingFT : public FilmTypeDesigner {
public:
    static constexpr int32_t kMethods = 19;
    // Negative as slide film, then slide as negative film; each group's
    // title takes a position of its own.
    static constexpr ChoiceGroup kGroups[] = {{"CrossProcessing.Methodc41e6", 13}, {"CrossProcessing.Methode6c41", 6}};
    static constexpr int32_t kDefaultPosition = 1;

    explicit CrossProcessingFT(IPMHostInterface* host);

    int32_t SetDefaults() override;
    int32_t ParameterChanged(ParameterChange* change) override;

    // Writes the method at a combo box position; a title's position or one
    // outside the list sets the defaults.
    void ApplyFilmType(int32_t position);

    // The method at a position, -1 for a title or no position of the list.
    static int32_t MethodAt(int32_t position);
};

extern const EffectRegistration kCrossProcessingFTRegistration;

}  // namespace qvr3
