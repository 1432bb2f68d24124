// The registration record a single-effect module exports: kind, entry,
// menu name and category, modes, and the scripting terminology.
#pragma once

#include "fxplugin.h"

namespace singlefx {

struct EffectModule;

inline constexpr const char* kEntryName = "ENTRYPOINT";

struct ModuleRegistration {
    FxRegistration record;
    FxTerminologyKey keys[10];
};

// Fills the record from the effect's constants; the record points into the
// same storage for its key list.
void FillRegistration(const EffectModule& effect, ModuleRegistration& out);

}  // namespace singlefx
