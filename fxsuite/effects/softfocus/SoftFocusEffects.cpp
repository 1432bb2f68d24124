#include "SoftFocusEffects.h"

namespace qvr3 {

// Each effect adds its registration here as it arrives.
std::span<const EffectRegistration* const> SoftFocusEffectRegistrations() { return {}; }

}  // namespace qvr3
