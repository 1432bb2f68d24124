#include "ModuleEffectList.h"

#include <span>

#ifdef FXSUITE_COLOUR_EFFECTS
#include "effects/colour/ColourEffects.h"
#endif
#ifdef FXSUITE_TONAL_EFFECTS
#include "effects/tonal/TonalEffects.h"
#endif
#ifdef FXSUITE_GRADIENT_EFFECTS
#include "effects/gradient/GradientEffects.h"
#endif
#ifdef FXSUITE_SOFTFOCUS_EFFECTS
#include "effects/softfocus/SoftFocusEffects.h"
#endif
#ifdef FXSUITE_FILM_EFFECTS
#include "effects/film/FilmEffects.h"
#endif
#ifdef FXSUITE_STYLIZE_EFFECTS
#include "effects/stylize/StylizeEffects.h"
#endif

namespace fxsuite {

std::vector<const EffectRegistration*> ModuleEffectRegistrations()
{
    std::vector<const EffectRegistration*> list;
    auto add = [&list](std::span<const EffectRegistration* const> registrations) {
        list.insert(list.end(), registrations.begin(), registrations.end());
    };
    // One line per effect family (or per class: add({&kFogRegistration})).
    // The registrar puts them in the module's fixed order.
#ifdef FXSUITE_COLOUR_EFFECTS
    add(qvr3::ColourEffectRegistrations());
#endif
#ifdef FXSUITE_TONAL_EFFECTS
    add(qvr3::TonalEffectRegistrations());
#endif
#ifdef FXSUITE_GRADIENT_EFFECTS
    add(qvr3::GradientEffectRegistrations());
#endif
#ifdef FXSUITE_SOFTFOCUS_EFFECTS
    add(qvr3::SoftFocusEffectRegistrations());
#endif
#ifdef FXSUITE_FILM_EFFECTS
    add(qvr3::FilmEffectRegistrations());
#endif
#ifdef FXSUITE_STYLIZE_EFFECTS
    add(qvr3::StylizeEffectRegistrations());
#endif
    (void)add;
    return list;
}

}  // namespace fxsuite
