// The general pass-through module.
#include "EffectModule.h"

namespace singlefx {
// Makes the general, non-sharpening pass-through effect the one this module answers with.
const EffectModule& PassThroughModule(bool sharpening);
}

const singlefx::EffectModule& singlefx::ThisEffect() { return PassThroughModule(false); }
