/*
 * Screens an effect request by depth, then emptiness, then bounds, and tests whether a tile covers
 * a rectangle, all without touching a pixel.
 */
#include "EffectKernel.h"

namespace qvr3 {

namespace {

int32_t ThreePlaneSampleBytes(const IPMImage* image)
{
    if (image->channels != 3)
        return 0;
    switch (image->bitsPerPixel) {
    case 24: return 1;
    case 48: return 2;
    default: return 0;
    }
}

}  // namespace

KernelPass CheckKernelPass(const ProcessRequest* request)
{
    KernelPass pass;
    if (!request || !request->source || !request->destination) {
        pass.result = kEffectOutside;
        return pass;
    }
    const int32_t source = ThreePlaneSampleBytes(request->source);
    const int32_t destination = ThreePlaneSampleBytes(request->destination);
    // Equality rules out 0 for the destination too; 24 against 48 bits gives 1 and 2, refused.
    if (source == 0 || destination != source) {
        pass.result = kEffectUnsupportedDepth;
        return pass;
    }
    pass.bytesPerSample = source;
    const IPMRect& r = request->rect;
    // Leaves before the bounds test, so an empty rectangle succeeds wherever it lies.
    if (r.w <= 0 || r.h <= 0) {
        pass.empty = true;
        return pass;
    }
    const IPMImage& d = *request->destination;
    const IPMImage& s = *request->source;
    // Sums are widened because x 2147483647 plus w 1 overflows 32 bits. The rectangle may pass the
    // source's edges, which repeat.
    if (r.x < 0 || r.y < 0 || int64_t{r.x} + r.w > d.width || int64_t{r.y} + r.h > d.height || s.width <= 0 ||
        s.height <= 0 || !s.ops || !d.ops)
        pass.result = kEffectOutside;
    return pass;
}

bool TileHolds(const TileInfo& tile, const IPMRect& r)
{
    // A tile without data holds nothing, not even an empty rectangle.
    return tile.data && r.x >= tile.x && r.y >= tile.y && int64_t{r.x} + r.w <= int64_t{tile.x} + tile.w &&
           int64_t{r.y} + r.h <= int64_t{tile.y} + tile.h;
}

}  // namespace qvr3
