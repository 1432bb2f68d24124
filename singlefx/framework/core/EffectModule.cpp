/*
 * Checks the constants of an effect against the block's word limit and the script key table, and
 * answers false at the first one that does not fit.
 */
#include "EffectModule.h"

#include "ParameterBlock.h"

namespace singlefx {

bool EffectModuleIsValid(const EffectModule& effect)
{
    if (!effect.ProcessTile || effect.effectWords < 1 || effect.effectWords > EffectAreaWords(effect.sharpening))
        return false;
    if (effect.keyCount < 0 || effect.keyCount > kMaxScriptKeys)
        return false;
    for (int32_t k = 0; k < effect.keyCount; ++k) {
        if (effect.keyWords[k] >= effect.effectWords)
            return false;
    }
    if (effect.computedKeyCount < 0 || effect.computedKeyCount > 2 ||
        (effect.computedKeyCount > 0 && !effect.SetComputedDefaults))
        return false;
    for (int32_t c = 0; c < effect.computedKeyCount; ++c) {
        const int32_t word = effect.computedKeyWords[c];
        // The key number is the word plus one, so word 6 travels as 'par7' and the word must also
        // lie inside the key table.
        if (word >= effect.effectWords || word >= kMaxScriptKeys)
            return false;
        // Its key must not be one the slots already travel under.
        if (word < effect.keyCount)
            return false;
    }
    if (effect.defaultCount < 0 || effect.defaultCount > effect.effectWords ||
        (effect.defaultCount > 0 && !effect.defaults))
        return false;
    // 0 passes, as it stands for keyCount.
    return effect.terminologyKeyCount >= 0 && effect.terminologyKeyCount <= kMaxScriptKeys;
}

}  // namespace singlefx
