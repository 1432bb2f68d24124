// What the host's image modes hold, and the strides of the 16-byte aligned
// planar buffers the final rendering works in.
#pragma once

#include "imaging/pixels/IPMRect.h"

#include <cstdint>

namespace fxsuite {

// Bytes per sample, colour channels and colour model (0 RGB, 1 CMYK,
// 2 grey, 3 Lab) of a host mode; 0, 0, -1 for modes the plug-in does not
// take. Null outputs are skipped.
void HostImageModeInfo(int32_t mode, int32_t* bytesPerSample, int32_t* channels, int32_t* colourModel);

// Rows rounded up to `alignment` bytes, planes one after another, and room
// to align the start. Null outputs are skipped. Sizes are computed in 64
// bits; false (outputs untouched) when the buffer would not fit in 32.
bool PlanarBufferLayout(const IPMSize& size, int32_t planes, int32_t bytesPerSample, int32_t* bytesPerSampleOut,
                        int32_t* rowBytes, int32_t* planeBytes, int32_t* allocationBytes, int32_t alignment);

}  // namespace fxsuite
