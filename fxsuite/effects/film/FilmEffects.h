// The film emulation effects this library offers, for the module's list of
// registrations. Naming this list from the module's own source links every
// effect it holds, however the library is linked.
#pragma once

#include "host/effect/EffectRegistry.h"

#include <span>

namespace qvr3 {

std::span<const fxsuite::EffectRegistration* const> FilmEffectRegistrations();

}  // namespace qvr3
