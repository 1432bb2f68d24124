// Converting a whole image to another host mode, for --mode.
#pragma once

#include "HostImage.h"

namespace fxhost {

// Colour through the host's colour engine, depth by rounding to nearest;
// the transparency plane follows the depth.
HostImage ConvertMode(const HostImage& image, int16_t mode);

}  // namespace fxhost
