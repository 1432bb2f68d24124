// The walk every single-effect pass shares: the input's inner rectangle in
// steps of its sampling step, each row handed over as a run of samples of
// the input and of the output. Rows and columns that a cursor would clamp
// onto a sample already visited are left out, so each stored sample of the
// rectangle is read once and written once, also when the rectangle is not a
// whole number of steps. Bands of rows run on the render's threads; each
// sample is computed as the plain walk computes it, so the bytes do not
// depend on how many threads ran. A row's kernel therefore writes only its
// own row and keeps nothing from one row to the next; one that does cannot
// use these walks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "PixelCursor.h"
#include "PlaneBuffer.h"
#include "fxcommon/Parallel.h"

namespace singlefx {

// One row of the walk: count samples, each bytesPerPixel apart.
struct SampleRun {
    const uint8_t* in;
    int32_t inStride;
    uint8_t* out;
    int32_t outStride;
    int32_t count;
    // Image position of the run's first input sample; the others follow
    // at xStep apart.
    int32_t x;
    int32_t y;
    int32_t xStep;
};

inline int32_t StepsAcross(int32_t from, int32_t to, int32_t step)
{
    return to > from ? int32_t((int64_t(to) - from + step - 1) / step) : 0;
}

// The rows of the walk in order, and where each output row's runs begin:
// rows that a cursor clamps onto one output row stay together, so a band
// that takes them writes that row as the plain walk does.
struct SampleRows {
    std::vector<SampleRun> runs;
    std::vector<int32_t> rowStarts;  // indices into runs, then runs.size()
    int64_t RowCount() const { return int64_t(rowStarts.size()) - 1; }
};

// Where a buffer's rows start as the walk goes down at image column x:
// PixelCursor::Init's row and first sample for (x, y), with what stays the
// same from row to row worked out once (a tile's walk is on the calling
// thread alone, between its rounds).
class WalkRows {
public:
    WalkRows(const PlaneBuffer& buffer, int32_t x)
    {
        PixelCursor first{};
        PixelCursor::Init(first, x, buffer.rect.top, buffer);
        if (first.channel0 == nullptr)
            return;
        data_ = buffer.Data() + static_cast<intptr_t>(first.column) * first.bytesPerPixel;
        rowBytes_ = first.rowBytes;
        bytesPerPixel_ = first.bytesPerPixel;
        columnsLeft_ = first.columnsLeft;
        column_ = first.column;
        top_ = buffer.rect.top;
        step_ = buffer.step;
        rows_ = first.row + first.rowsLeft;
    }
    bool Empty() const { return data_ == nullptr; }
    // The buffer row of image row y, clamped as the cursor clamps it.
    int32_t RowOf(int32_t y) const { return std::clamp((y - top_) / step_, 0, rows_ - 1); }
    uint8_t* Start(int32_t row) const { return data_ + static_cast<intptr_t>(row) * rowBytes_; }
    int32_t BytesPerPixel() const { return bytesPerPixel_; }
    int32_t ColumnsLeft() const { return columnsLeft_; }
    int32_t Column() const { return column_; }

private:
    uint8_t* data_ = nullptr;
    int32_t rowBytes_ = 0, bytesPerPixel_ = 0, columnsLeft_ = 0, column_ = 0, top_ = 0, step_ = 1, rows_ = 0;
};

inline SampleRows CollectSampleRows(const PlaneBuffer& in, const PlaneBuffer& out)
{
    SampleRows rows;
    rows.rowStarts.push_back(0);
    if (in.Data() == nullptr || out.Data() == nullptr)
        return rows;
    const int32_t step = in.step > 0 ? in.step : 1;
    const Rect& inner = in.innerRect;
    const WalkRows source(in, inner.left);
    const WalkRows target(out, out.innerRect.left);
    if (source.Empty() || target.Empty())
        return rows;
    const int32_t columns = StepsAcross(inner.left, inner.right, step);
    const int32_t count = std::min({columns, source.ColumnsLeft(), target.ColumnsLeft()});
    if (count <= 0)
        return rows;
    int32_t lastInRow = -1;
    int32_t lastOutRow = -1;
    for (int32_t y = inner.top; y < inner.bottom; y += step) {
        const int32_t inRow = source.RowOf(y);
        const int32_t outRow = target.RowOf(y);
        if (inRow == lastInRow && outRow == lastOutRow)
            continue;
        lastInRow = inRow;
        const bool newOutRow = outRow != lastOutRow;
        lastOutRow = outRow;
        if (newOutRow && !rows.runs.empty())
            rows.rowStarts.push_back(int32_t(rows.runs.size()));
        rows.runs.push_back(SampleRun{source.Start(inRow), source.BytesPerPixel(), target.Start(outRow),
                                      target.BytesPerPixel(), count, in.rect.left + source.Column() * step,
                                      in.rect.top + inRow * step, step});
    }
    if (!rows.runs.empty())
        rows.rowStarts.push_back(int32_t(rows.runs.size()));
    return rows;
}

// Output rows per band: about this many samples, so a narrow tile still
// splits and a wide one is not cut finer than a row.
inline int64_t RowsPerBand(const SampleRows& rows)
{
    constexpr int64_t kSamplesPerBand = 2048;
    const int64_t width = rows.runs.empty() ? 1 : std::max<int32_t>(rows.runs.front().count, 1);
    return std::max<int64_t>(1, kSamplesPerBand / width);
}

// Calls bandFn(runs, first, end) for bands of the walk's rows on the
// render's threads; each band's runs are [first, end) of rows.runs.
template <class BandFn>
void ForEachSampleBand(const SampleRows& rows, BandFn&& bandFn)
{
    fxcommon::ForEachBand(rows.RowCount(), RowsPerBand(rows), [&](int64_t begin, int64_t end) {
        bandFn(rows.runs.data(), rows.rowStarts[size_t(begin)], rows.rowStarts[size_t(end)]);
    });
}

// Calls rowFn(SampleRun) for every row of the walk, bands of rows on the
// render's threads: rowFn writes only its row's output and keeps no state
// from one row to the next.
template <class RowFn>
void ForEachSampleRow(const PlaneBuffer& in, const PlaneBuffer& out, RowFn&& rowFn)
{
    const SampleRows rows = CollectSampleRows(in, out);
    ForEachSampleBand(rows, [&rowFn](const SampleRun* runs, int32_t first, int32_t end) {
        for (int32_t i = first; i < end; ++i)
            rowFn(runs[i]);
    });
}

// Calls pixelFn(in, out) for every sample of the walk; in and out point at
// the first of three channels and may be the same address.
// The walks keep the run's numbers and the function in locals: a byte
// stored through a pixel pointer could be any memory to the compiler,
// which would read them again for every pixel.
template <class PixelFn>
void ForEachSample(const PlaneBuffer& in, const PlaneBuffer& out, PixelFn&& pixelFn)
{
    ForEachSampleRow(in, out, [&](const SampleRun& run) {
        auto& fn = pixelFn;
        const int32_t count = run.count, inStride = run.inStride, outStride = run.outStride;
        const uint8_t* s = run.in;
        uint8_t* d = run.out;
        for (int32_t i = 0; i < count; ++i, s += inStride, d += outStride)
            fn(s, d);
    });
}

// The same walk with each sample's image position: pixelFn(x, y, in, out).
// The position is that of the stored sample, so a preview at any zoom
// sees the positions the final run sees there.
template <class PixelFn>
void ForEachSampleAt(const PlaneBuffer& in, const PlaneBuffer& out, PixelFn&& pixelFn)
{
    ForEachSampleRow(in, out, [&](const SampleRun& run) {
        auto& fn = pixelFn;
        const int32_t count = run.count, inStride = run.inStride, outStride = run.outStride;
        const int32_t y = run.y, xStep = run.xStep;
        const uint8_t* s = run.in;
        uint8_t* d = run.out;
        int32_t x = run.x;
        for (int32_t i = 0; i < count; ++i, s += inStride, d += outStride, x += xStep)
            fn(x, y, s, d);
    });
}

// Writes a per-pixel result (members r, g, b, each 0..255) to a sample.
template <class Rgb>
void StoreSample(uint8_t* out, const Rgb& o)
{
    out[0] = uint8_t(o.r);
    out[1] = uint8_t(o.g);
    out[2] = uint8_t(o.b);
}

// Runs a per-pixel kernel, kernel(R, G, B) giving r, g, b, over the walk.
template <class Kernel>
void ForEachSampleThrough(const Kernel& kernel, const PlaneBuffer& in, const PlaneBuffer& out)
{
    ForEachSample(in, out, [&kernel](const uint8_t* s, uint8_t* d) { StoreSample(d, kernel(s[0], s[1], s[2])); });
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
