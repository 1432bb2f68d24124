// The walk every single-effect pass shares: the input's inner rectangle in
// steps of its sampling step, each row handed over as a run of samples of
// the input and of the output. Rows and columns that a cursor would clamp
// onto a sample already visited are left out, so each stored sample of the
// rectangle is read once and written once, also when the rectangle is not a
// whole number of steps.
#pragma once

#include <algorithm>
#include <cstdint>

#include "PixelCursor.h"
#include "PlaneBuffer.h"

namespace singlefx {

// One row of the walk: count samples, each bytesPerPixel apart.
struct SampleRun {
    const uint8_t* in;
    int32_t inStride;
    uint8_t* out;
    int32_t outStride;
    int32_t count;
    int32_t y;  // the row in image coordinates
};

inline int32_t StepsAcross(int32_t from, int32_t to, int32_t step)
{
    return to > from ? int32_t((int64_t(to) - from + step - 1) / step) : 0;
}

// Calls rowFn(SampleRun) for every row of the walk.
template <class RowFn>
void ForEachSampleRow(const PlaneBuffer& in, const PlaneBuffer& out, RowFn&& rowFn)
{
    if (in.Data() == nullptr || out.Data() == nullptr)
        return;
    const int32_t step = in.step > 0 ? in.step : 1;
    const Rect& inner = in.innerRect;
    const int32_t columns = StepsAcross(inner.left, inner.right, step);
    int32_t lastInRow = -1;
    int32_t lastOutRow = -1;
    for (int32_t y = inner.top; y < inner.bottom; y += step) {
        PixelCursor source{};
        PixelCursor target{};
        PixelCursor::Init(source, inner.left, y, in);
        PixelCursor::Init(target, out.innerRect.left, y, out);
        if (source.row == lastInRow && target.row == lastOutRow)
            continue;
        lastInRow = source.row;
        lastOutRow = target.row;
        const int32_t count = std::min({columns, source.columnsLeft, target.columnsLeft});
        if (count <= 0 || source.channel0 == nullptr || target.channel0 == nullptr)
            continue;
        rowFn(SampleRun{source.channel0, source.bytesPerPixel, target.channel0, target.bytesPerPixel, count, y});
    }
}

// Calls pixelFn(in, out) for every sample of the walk; in and out point at
// the first of three channels and may be the same address.
template <class PixelFn>
void ForEachSample(const PlaneBuffer& in, const PlaneBuffer& out, PixelFn&& pixelFn)
{
    ForEachSampleRow(in, out, [&](const SampleRun& run) {
        const uint8_t* s = run.in;
        uint8_t* d = run.out;
        for (int32_t i = 0; i < run.count; ++i, s += run.inStride, d += run.outStride)
            pixelFn(s, d);
    });
}

// Widens the inner rectangles of two buffers for the length of a pass and
// restores them however it ends; one buffer passed twice is widened once.
class WidenedInnerRects {
public:
    WidenedInnerRects(PlaneBuffer& a, PlaneBuffer& b, int32_t dx, int32_t dy)
        : a_(a),
          b_(b),
          oldA_(PlaneBuffer::GrowInnerRect(a, dx, dy)),
          oldB_(&a == &b ? oldA_ : PlaneBuffer::GrowInnerRect(b, dx, dy))
    {
    }
    ~WidenedInnerRects()
    {
        b_.innerRect = oldB_;
        a_.innerRect = oldA_;
    }
    WidenedInnerRects(const WidenedInnerRects&) = delete;
    WidenedInnerRects& operator=(const WidenedInnerRects&) = delete;

private:
    PlaneBuffer& a_;
    PlaneBuffer& b_;
    Rect oldA_;
    Rect oldB_;
};

}  // namespace singlefx
