// The effect's slots in the host's scripting descriptor: keys 'par1' to
// 'par9' and 'para', 32-bit integers, and the run's acceleration ('pacc').
#pragma once

#include <cstdint>

#include "fxplugin.h"

namespace singlefx {

struct PluginGlobals;
struct ParameterBlock;
struct EffectModule;

// Key of position k (1..10): 'par1'..'par9', then 'para'.
constexpr DescriptorKeyID ScriptKey(int k)
{
    return k == 10 ? FX_FOURCC('p', 'a', 'r', 'a') : FX_FOURCC('p', 'a', 'r', '0' + k);
}

// The acceleration the run took, recorded only where it differs from the
// one a run starts from (OpeningAcceleration): 0 or 1.
inline constexpr DescriptorKeyID kAccelerationKey = FX_FOURCC('p', 'a', 'c', 'c');

// Writes the effect's defaults into the block's effect words.
void SetEffectDefaults(const EffectModule& effect, PluginGlobals& globals, ParameterBlock& block);

// Defaults (acceleration included), then the recorded keys over them;
// answers the host's play information, 1 when the host offers no scripting
// parameters.
int ReadScriptParameters(const EffectModule& effect, PluginGlobals& globals, ParameterBlock& block);

// Records the keys from their slots in a new descriptor for the host.
void WriteScriptParameters(const EffectModule& effect, PluginGlobals& globals, ParameterBlock& block);

}  // namespace singlefx
