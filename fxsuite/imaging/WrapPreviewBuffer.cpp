/*
 * Describes a PreviewBuffer's samples as a single-tile IPMImage in coordinates divided by the
 * buffer's scale. Null arguments, an unknown colour model, a failed address lookup or interleaved
 * samples give null.
 */
#include "WrapPreviewBuffer.h"

#include "PreviewBuffer.h"

namespace {

// Rounds up for a positive d: 7 / 2 is 3 with remainder 1, giving 4.
int32_t CeilDiv(int32_t v, int32_t d) {
  int32_t q = v / d;
  if (v % d > 0) ++q;
  return q;
}

int32_t ImageTypeOfModel(int32_t model) {
  switch (model) {
    case 0: return kIPMImageRGB;
    case 1: return kIPMImageCMYK;
    case 2: return kIPMImageSingle;
    case 3: return kIPMImageLab;
    default: return -1;
  }
}

}  // namespace

IPMImage* WrapPreviewBuffer(const IPMRect* frame, PreviewBuffer* buffer, uint8_t processFirst) {
  if (!frame || !buffer) return nullptr;
  const int32_t type = ImageTypeOfModel(buffer->GetColourModel(true));
  if (type < 0) return nullptr;
  const int32_t s = buffer->GetScale();
  const IPMRect tile = buffer->GetBufferRect();
  uint8_t* data = nullptr;
  int32_t pixelStride = 0, rowStride = 0, planeStride = 0;
  const bool ok =
      processFirst ? buffer->GetProcessedPixelAddress(buffer->GetRect(), s, &data, &pixelStride, &rowStride,
                                                      &planeStride, true)
                   : buffer->GetPixelAddress(buffer->GetRect(), s, &data, &pixelStride, &rowStride, &planeStride, true);
  if (!ok) return nullptr;
  const int32_t bytes = buffer->GetBytesPerSample(true);
  // The image steps one sample from pixel to pixel; interleaved samples of
  // several channels would be read as neighbouring pixels.
  if (pixelStride != bytes) return nullptr;
  // The origin is cut and the size rounded up: at scale 2, x 5 and width 7 become 2 and 4. The
  // tile's rectangle is passed on undivided.
  return CreateSingleTileImageFromRect(frame->x / s, frame->y / s, CeilDiv(frame->w, s), CeilDiv(frame->h, s), tile.x,
                                       tile.y, tile.w, tile.h, type, bytes, rowStride, planeStride, data, 1);
}
