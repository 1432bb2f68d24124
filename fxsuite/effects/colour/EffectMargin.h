// The border of 100 pixels at full size, shrinking with the scale, that
// effects reading around their destination ask for.
#pragma once

#include "imaging/pixels/IPMRect.h"

namespace qvr3 {

// trunc(100 x scale) both ways; a scale that is not a finite non-negative
// number gives 0, and the margin never exceeds what 32 bits hold.
IPMPoint ScaledMargin(double scale);

}  // namespace qvr3
