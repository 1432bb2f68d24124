// The effect module of every single-effect plug-in this build makes, each
// linked into the generator under its own name.
#pragma once

#include <span>

#include "EffectModule.h"

struct PluginEffect {
    const char* deliverable;
    const singlefx::EffectModule& (*module)();
};

std::span<const PluginEffect> PluginEffects();
