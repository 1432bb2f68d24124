// The pass-through module of the sharpening kind.
#include "EffectModule.h"

namespace singlefx {
const EffectModule& PassThroughModule(bool sharpening);
}

const singlefx::EffectModule& singlefx::ThisEffect() { return PassThroughModule(true); }
