/*
 * Answers margin, parameter-change and result queries from the choices given at construction,
 * handing on to a base class where they ask for it.
 */
#include "FrameEffect.h"

#include "EffectMargin.h"

namespace qvr3 {

IPMPoint FrameEffect::GetMargin(double scale)
{
    if (choices_.margin <= 0)
        return IPMPoint{0, 0};
    return ScaledMargin(scale, choices_.margin);
}

int32_t FrameEffect::ParameterChanged(ParameterChange* change)
{
    // KernelEffect mirrors the twins and then calls EffectBase itself; the other branch skips only
    // the mirroring.
    if (choices_.changes == ChangeForm::kMirroring)
        return KernelEffect::ParameterChanged(change);
    return EffectBase::ParameterChanged(change);
}

int32_t FrameEffect::AffectsResult(AffectsResultQuery* query)
{
    if (choices_.affects == AffectsForm::kBase)
        return EffectBase::AffectsResult(query);
    if (query)
        query->affects = true;
    return 0;
}

}  // namespace qvr3
