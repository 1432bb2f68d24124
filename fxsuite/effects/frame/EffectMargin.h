// The border that effects reading around their destination ask for: a
// number of pixels at full size, shrinking with the scale.
#pragma once

#include "host/effect/EffectBase.h"
#include "imaging/pixels/IPMRect.h"

namespace qvr3 {

// trunc(pixels x scale) both ways; a product that is not a finite
// non-negative number gives 0, and the margin never exceeds what 32 bits
// hold.
IPMPoint ScaledMargin(double scale, double pixels = 100.0);

}  // namespace qvr3
