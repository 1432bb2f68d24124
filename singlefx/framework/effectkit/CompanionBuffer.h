// A blurred companion of a pass's input: a locked copy of the input that
// lives for the length of one pass and is unlocked and destroyed however
// the pass ends.
//
// A companion (or its blur's working memory) that cannot be had ends the
// final run with the host's out-of-memory result, as the tile frame does
// with its own buffers; a preview refresh then leaves its buffer as it was.
#pragma once

#include <algorithm>

#include "ParameterBlock.h"
#include "PlaneBuffer.h"
#include "PluginGlobals.h"
#include "SampleWalk.h"

namespace singlefx {

class CompanionBuffer {
public:
    // A copy of the source (locked, RGB), pixels included.
    CompanionBuffer(PluginGlobals& globals, const ParameterBlock& block, const PlaneBuffer& source);
    ~CompanionBuffer();
    CompanionBuffer(const CompanionBuffer&) = delete;
    CompanionBuffer& operator=(const CompanionBuffer&) = delete;

    // False in a preview whose companion could not be made or blurred: the
    // pass then writes nothing. (The final run never sees false: it ends.)
    bool Ready() const { return buffer_ != nullptr && !failed_; }
    PlaneBuffer& operator*() const { return *buffer_; }

    // Blurs the source (same geometry) into the companion at the radius,
    // with margins of the radius truncated, over the inner rectangle grown
    // by the outset on every side; a radius below the blur's smallest is
    // raised to it by the blur.
    bool BlurFrom(PlaneBuffer& source, double radius, int32_t outset = 0);

private:
    // Ends the final run with std::bad_alloc; in a preview marks the
    // companion unusable and answers false.
    bool Fail();

    PluginGlobals& globals_;
    const ParameterBlock& block_;
    ImagingContext context_;
    PlaneBuffer* buffer_ = nullptr;
    bool locked_ = false;
    bool failed_ = false;
};

// The walk of ForEachSampleAt with a third cursor on a companion of the
// input's geometry: pixelFn(x, y, in, companion, out) per sample.
template <class PixelFn>
void ForEachSampleWithCompanionAt(const PlaneBuffer& in, const PlaneBuffer& companion, const PlaneBuffer& out,
                                  PixelFn&& pixelFn)
{
    if (companion.Data() == nullptr)
        return;
    ForEachSampleRow(in, out, [&](const SampleRun& run) {
        PixelCursor cursor{};
        PixelCursor::Init(cursor, in.innerRect.left, run.y, companion);
        if (cursor.channel0 == nullptr)
            return;
        // Locals, as in ForEachSample.
        auto& fn = pixelFn;
        const int32_t inStride = run.inStride, outStride = run.outStride, companionStride = cursor.bytesPerPixel;
        const int32_t y = run.y, xStep = run.xStep;
        const uint8_t* s = run.in;
        const uint8_t* c = cursor.channel0;
        uint8_t* d = run.out;
        int32_t x = run.x;
        const int32_t count = std::min(run.count, cursor.columnsLeft);
        for (int32_t i = 0; i < count; ++i, s += inStride, c += companionStride, d += outStride, x += xStep)
            fn(x, y, s, c, d);
    });
}

// The same walk without positions: pixelFn(in, companion, out).
template <class PixelFn>
void ForEachSampleWithCompanion(const PlaneBuffer& in, const PlaneBuffer& companion, const PlaneBuffer& out,
                                PixelFn&& pixelFn)
{
    // A copy of the function, so that reaching it takes no load a pixel
    // store could spoil.
    ForEachSampleWithCompanionAt(
        in, companion, out,
        [fn = pixelFn](int32_t, int32_t, const uint8_t* s, const uint8_t* c, uint8_t* d) { fn(s, c, d); });
}

}  // namespace singlefx
