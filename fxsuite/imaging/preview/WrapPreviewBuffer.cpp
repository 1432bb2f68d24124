#include "WrapPreviewBuffer.h"

#include "PreviewBuffer.h"

namespace fxsuite {

namespace {

// Buffer pixels the frame's pixels x .. x + w - 1 fall into. ceil(w / s)
// when x is a multiple of s; one more when the frame starts inside a buffer
// pixel and ends beyond the last whole one, as buffers are cut at multiples
// of their scale.
int32_t FrameSpan(int32_t x, int32_t w, int32_t s)
{
    if (w <= 0)
        return 0;
    return static_cast<int32_t>((int64_t{x} + w - 1) / s - x / s + 1);
}

int32_t ImageTypeOfModel(int32_t model)
{
    switch (model) {
    case 0: return kIPMImageRGB;
    case 1: return kIPMImageCMYK;
    case 2: return kIPMImageSingle;
    case 3: return kIPMImageLab;
    default: return -1;
    }
}

}  // namespace

IPMImage* WrapPreviewBuffer(const IPMRect* frame, PreviewBuffer* buffer, uint8_t processFirst)
{
    if (!frame || !buffer)
        return nullptr;
    const int32_t type = ImageTypeOfModel(buffer->GetColourModel(true));
    if (type < 0)
        return nullptr;
    const int32_t s = buffer->GetScale();
    const IPMRect tile = buffer->GetBufferRect();
    uint8_t* data = nullptr;
    int32_t pixelStride = 0, rowStride = 0, planeStride = 0;
    const bool ok = processFirst ? buffer->GetProcessedPixelAddress(buffer->GetRect(), s, &data, &pixelStride,
                                                                    &rowStride, &planeStride, true)
                                 : buffer->GetPixelAddress(buffer->GetRect(), s, &data, &pixelStride, &rowStride,
                                                           &planeStride, true);
    if (!ok)
        return nullptr;
    const int32_t bytes = buffer->GetBytesPerSample(true);
    // The image steps one sample from pixel to pixel; interleaved samples of
    // several channels would be read as neighbouring pixels.
    if (pixelStride != bytes)
        return nullptr;
    return CreateSingleTileImageFromRect(frame->x / s, frame->y / s, FrameSpan(frame->x, frame->w, s),
                                         FrameSpan(frame->y, frame->h, s), tile.x, tile.y, tile.w, tile.h, type, bytes,
                                         rowStride, planeStride, data, 1);
}

}  // namespace fxsuite
