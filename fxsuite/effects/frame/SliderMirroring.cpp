#include "SliderMirroring.h"

namespace qvr3 {

int32_t MirrorProtectSliders(EffectBase& effect, ParameterChange* change)
{
    effect.MirrorParameter(change, "slider1adv", "slider1adv_2");
    effect.MirrorParameter(change, "slider2adv", "slider2adv_2");
    return effect.EffectBase::ParameterChanged(change);
}

}  // namespace qvr3
