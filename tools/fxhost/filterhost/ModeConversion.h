// Converting a whole image to another host mode, for --mode.
#pragma once

#include "imagefile/HostImage.h"

namespace fxhost {

// Colour through the host's colour engine, depth by rounding to nearest;
// the transparency plane follows the depth.
HostImage ConvertMode(const HostImage& image, int16_t mode);

// The mode a result in `mode` is written in: HSL and HSB, which no file
// holds, go back to RGB at `fileDepth` (8 or 16); other modes stay.
int16_t WrittenMode(int16_t mode, int fileDepth);

}  // namespace fxhost
