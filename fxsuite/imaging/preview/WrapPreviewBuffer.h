// Lets effects and the mask engine work on a preview buffer in place, as an
// image, with no copy.
#pragma once

#include <cstdint>

#include "imaging/pixels/IPMImage.h"

namespace fxsuite {

class PreviewBuffer;

// An image over the pixels a preview buffer already holds, so effects, the
// region copy and the mask engine work on the buffer in place. The image
// spans `frame` at the buffer's scale; its one tile is the buffer, taken in
// its second representation where it has one. With `processFirst` the
// buffer is processed first when it is not yet. The tile is external:
// FreeImage leaves the pixels alone, and the buffer must outlive the image.
// Null for a buffer that holds no RGB, CMYK, grey or Lab pixels at its
// scale, or whose samples are not planar.
IPMImage* WrapPreviewBuffer(const IPMRect* frame, PreviewBuffer* buffer, uint8_t processFirst);

}  // namespace fxsuite
