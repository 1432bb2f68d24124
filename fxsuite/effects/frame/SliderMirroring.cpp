/*
 * Hands each slider pair to EffectBase::MirrorParameter together with the change being handled.
 */
#include "SliderMirroring.h"

namespace qvr3 {

void MirrorTableTwins(EffectBase& effect, const EffectParameters& table, const ParameterChange* change)
{
    for (const ParameterEntry& p : table.parameters)
        if (p.twin)
            effect.MirrorParameter(change, p.key, p.twin);
}

int32_t MirrorProtectSliders(EffectBase& effect, ParameterChange* change)
{
    effect.MirrorParameter(change, "slider1adv", "slider1adv_2");
    effect.MirrorParameter(change, "slider2adv", "slider2adv_2");
    // Qualified to skip virtual dispatch; an override that forwards to this function would
    // otherwise call itself without end.
    return effect.EffectBase::ParameterChanged(change);
}

}  // namespace qvr3
