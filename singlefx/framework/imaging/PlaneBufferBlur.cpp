// Gaussian blur of plane buffers. Small radii convolve with a byte kernel,
// larger ones run two or three moving averages, which cost the same at any
// radius. Both take their taps in buffer pixels at the buffer's step, so a
// radius in image pixels looks the same on a tile and on the preview.
// Both directions go in bands of rows to the render's threads (the
// moving averages down a long reach in bands of columns); each output
// value is computed as on one thread, so the bytes do not depend on how
// many threads ran.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "ExactDivision.h"
#include "PlaneBuffer.h"
#include "RectHelpers.h"
#include "fxcommon/Parallel.h"

namespace singlefx {

namespace {

constexpr int kChannels = 3;

template <class T>
std::unique_ptr<T[]> TryAllocate(size_t count)
{
    return std::unique_ptr<T[]>(new (std::nothrow) T[count == 0 ? 1 : count]);
}

// Rows of `width` pixels per band, so that a narrow tile still splits.
int64_t RowsPerBand(int32_t width) { return std::max<int64_t>(1, 2048 / std::max<int32_t>(width, 1)); }

// Columns per band of a vertical pass by columns: enough that each row's
// part fills cache lines, fewer where a tile's few columns would leave
// threads idle.
int64_t ColumnsPerBand(int64_t columns) { return fxcommon::BalancedGrain(columns, 32, 8); }

// Runs body(begin, end, scratch) over bands of [0, count), each band with
// its own fixedValues + perIndex * (end - begin) integers; false when a band
// could not have them.
template <class Body>
bool ForEachBandWithScratch(int64_t count, int64_t grain, size_t fixedValues, size_t perIndex, Body&& body)
{
    std::atomic<bool> failed{false};
    fxcommon::ForEachBand(count, grain, [&](int64_t begin, int64_t end) {
        const auto scratch = TryAllocate<int32_t>(fixedValues + perIndex * static_cast<size_t>(end - begin));
        if (!scratch) {
            failed = true;
            return;
        }
        body(int32_t(begin), int32_t(end), scratch.get());
    });
    return !failed;
}

inline int32_t ClampIndex(int32_t i, int32_t count) { return i < 0 ? 0 : (i >= count ? count - 1 : i); }

// Buffer-pixel span of an inner rectangle: the image positions inner.left,
// inner.left + step, ... below inner.right, kept inside the buffer.
struct Span {
    int32_t first;
    int32_t end;
};

Span ColumnSpan(const PlaneBuffer& buffer)
{
    const int32_t first = (buffer.innerRect.left - buffer.rect.left) / buffer.step;
    const int32_t count = (buffer.innerRect.right - buffer.innerRect.left + buffer.step - 1) / buffer.step;
    return Span{std::max(first, 0), std::min(first + std::max(count, 0), buffer.Columns())};
}

Span RowSpan(const PlaneBuffer& buffer)
{
    const int32_t first = (buffer.innerRect.top - buffer.rect.top) / buffer.step;
    const int32_t count = (buffer.innerRect.bottom - buffer.innerRect.top + buffer.step - 1) / buffer.step;
    return Span{std::max(first, 0), std::min(first + std::max(count, 0), buffer.Rows())};
}

OSErr CheckPair(const PlaneBuffer& source, const PlaneBuffer& destination)
{
    if (source.Data() == nullptr || destination.Data() == nullptr) {
        return memFullErr;
    }
    if (source.step < 1 || source.step != destination.step || !SameRect(source.rect, destination.rect) ||
        source.bytesPerPixel < kChannels || destination.bytesPerPixel < kChannels) {
        return filterBadParameters;
    }
    return noErr;
}

// Copies the first three channels of one row into `line`, extended by
// `pad` replicated edge pixels on each side of columns [first, end).
void LoadRow(const uint8_t* row, int32_t bytesPerPixel, int32_t columns, int32_t first, int32_t end, int32_t pad,
             int32_t* line)
{
    const auto load = [&](int32_t from, int32_t to, int32_t o) {
        for (int32_t i = from; i < to; ++i, o += kChannels) {
            const uint8_t* p = row + static_cast<intptr_t>(ClampIndex(i, columns)) * bytesPerPixel;
            line[o] = p[0];
            line[o + 1] = p[1];
            line[o + 2] = p[2];
        }
    };
    // Only positions outside the row are clamped onto its ends; those
    // within it are read straight.
    const int32_t from = first - pad;
    const int32_t to = end + pad;
    if (from >= to) {
        return;
    }
    const int32_t inFrom = std::clamp(0, from, to);
    const int32_t inTo = std::clamp(columns, inFrom, to);
    load(from, inFrom, 0);
    const uint8_t* p = row + static_cast<intptr_t>(inFrom) * bytesPerPixel;
    for (int32_t i = inFrom, o = (inFrom - from) * kChannels; i < inTo; ++i, o += kChannels, p += bytesPerPixel) {
        line[o] = p[0];
        line[o + 1] = p[1];
        line[o + 2] = p[2];
    }
    load(inTo, to, (inTo - from) * kChannels);
}

// Weighted sums of levels are never negative.
void StoreRow(const int32_t* values, const ExactDivision& divide, uint8_t* row, int32_t bytesPerPixel, int32_t first,
              int32_t end)
{
    uint8_t* p = row + static_cast<intptr_t>(first) * bytesPerPixel;
    for (int32_t i = 0, o = 0; i < end - first; ++i, o += kChannels, p += bytesPerPixel) {
        p[0] = static_cast<uint8_t>(divide(static_cast<uint32_t>(values[o])));
        p[1] = static_cast<uint8_t>(divide(static_cast<uint32_t>(values[o + 1])));
        p[2] = static_cast<uint8_t>(divide(static_cast<uint32_t>(values[o + 2])));
    }
}

// One moving-average pass along a row: window of 2k + 1 samples, each output
// the window sum times the single-precision reciprocal, truncated.
void BoxRow(const uint8_t* in, uint8_t* out, int32_t inBytesPerPixel, int32_t outBytesPerPixel, int32_t columns,
            int32_t first, int32_t end, int32_t k, float reciprocal, int32_t* line)
{
    LoadRow(in, inBytesPerPixel, columns, first, end, k, line);
    int32_t sum[kChannels] = {0, 0, 0};
    for (int32_t j = 0; j < 2 * k + 1; ++j) {
        for (int c = 0; c < kChannels; ++c) {
            sum[c] += line[j * kChannels + c];
        }
    }
    uint8_t* p = out + static_cast<intptr_t>(first) * outBytesPerPixel;
    const int32_t count = end - first;
    for (int32_t i = 0; i < count; ++i, p += outBytesPerPixel) {
        for (int c = 0; c < kChannels; ++c) {
            p[c] = static_cast<uint8_t>(static_cast<int32_t>(static_cast<float>(sum[c]) * reciprocal));
        }
        if (i + 1 < count) {
            for (int c = 0; c < kChannels; ++c) {
                sum[c] += line[(i + 2 * k + 1) * kChannels + c] - line[i * kChannels + c];
            }
        }
    }
}

// The same down the columns: rows [top, bottom) of the result, row r from
// rows r - k .. r + k of the input (clamped to [0, rows)). inRow(r) and
// outRow(r) point at the first of `pixels` pixels of a row, three channels
// each, at the given strides. The sums are whole numbers, so a pass begun
// at any row gives each row the value it gets begun at the top.
template <class InRow, class OutRow>
void BoxDown(InRow inRow, int32_t inBytesPerPixel, OutRow outRow, int32_t outBytesPerPixel, int32_t pixels,
             int32_t rows, int32_t top, int32_t bottom, int32_t k, float reciprocal, int32_t* sums)
{
    // Packed rows (every working row, and most buffers) run as one stream
    // of values.
    const bool packed = inBytesPerPixel == kChannels && outBytesPerPixel == kChannels;
    const int32_t values = pixels * kChannels;
    const auto add = [&](const uint8_t* p) {
        if (packed) {
            for (int32_t o = 0; o < values; ++o)
                sums[o] += p[o];
            return;
        }
        for (int32_t o = 0; o < values; o += kChannels, p += inBytesPerPixel) {
            sums[o] += p[0];
            sums[o + 1] += p[1];
            sums[o + 2] += p[2];
        }
    };
    const auto store = [&](uint8_t* q) {
        const auto level = [reciprocal](int32_t sum) {
            return static_cast<uint8_t>(static_cast<int32_t>(static_cast<float>(sum) * reciprocal));
        };
        if (packed) {
            for (int32_t o = 0; o < values; ++o)
                q[o] = level(sums[o]);
            return;
        }
        for (int32_t o = 0; o < values; o += kChannels, q += outBytesPerPixel) {
            q[0] = level(sums[o]);
            q[1] = level(sums[o + 1]);
            q[2] = level(sums[o + 2]);
        }
    };
    const auto slide = [&](const uint8_t* entering, const uint8_t* leaving) {
        if (packed) {
            for (int32_t o = 0; o < values; ++o)
                sums[o] += entering[o] - leaving[o];
            return;
        }
        for (int32_t o = 0; o < values; o += kChannels, entering += inBytesPerPixel, leaving += inBytesPerPixel) {
            sums[o] += entering[0] - leaving[0];
            sums[o + 1] += entering[1] - leaving[1];
            sums[o + 2] += entering[2] - leaving[2];
        }
    };
    std::fill(sums, sums + values, 0);
    for (int32_t j = -k; j <= k; ++j)
        add(inRow(ClampIndex(top + j, rows)));
    for (int32_t r = top; r < bottom; ++r) {
        store(outRow(r));
        if (r + 1 < bottom)
            slide(inRow(ClampIndex(r + k + 1, rows)), inRow(ClampIndex(r - k, rows)));
    }
}

}  // namespace

GaussianKernel BuildGaussianKernel(double s)
{
    GaussianKernel kernel{};
    kernel.weights[0] = 255;
    kernel.reach = 0;
    if (!(s > 0.0)) {
        return kernel;
    }
    for (int i = 0; i <= GaussianKernel::kMaxReach; ++i) {
        const int32_t weight = static_cast<int32_t>(255.0 * std::exp(-static_cast<double>(i * i) / (2.0 * s)));
        if (weight == 0) {
            break;
        }
        kernel.weights[i] = weight;
        kernel.reach = i;
    }
    return kernel;
}

namespace {

// The radius GaussianBlur works with, and the small kernel's sigma when it
// takes the small path (0 for the large one).
struct BlurChoice {
    double radius;
    double smallSigma;
};

BlurChoice ChooseBlur(double radius)
{
    if (!(radius >= 0.2)) {
        radius = 0.2;
    }
    // Wider windows than any buffer change nothing; keeps the integer radius in range.
    radius = std::min(radius, 65535.0);
    if (radius >= 2.5) {
        return BlurChoice{radius, 0.0};
    }
    const double e = 1.6 * radius;
    double s = e - 0.1;
    if (e > 1.5) {
        s += 0.1;
    }
    if (e > 1.8) {
        s += 0.1;
    }
    if (e > 2.1) {
        s += 0.1;
    }
    return BlurChoice{radius, s};
}

}  // namespace

int32_t PlaneBuffer::GaussianBlurReach(double radius, int32_t step)
{
    step = std::max(step, 1);
    const BlurChoice choice = ChooseBlur(radius);
    if (choice.smallSigma > 0.0) {
        // Taps at multiples of the step up to the kernel's reach, along rows only.
        return BuildGaussianKernel(choice.smallSigma).reach;
    }
    // Two or three passes of k buffer pixels each way, along rows and
    // along columns; the large path works with the radius rounded to
    // single precision.
    const double rounded = static_cast<double>(static_cast<float>(choice.radius));
    const int32_t n = static_cast<int32_t>(rounded);
    const int32_t passes = rounded - n >= 0.5 ? 3 : 2;
    return passes * (n / step) * step;
}

OSErr PlaneBuffer::GaussianBlur(BlurParams& params, PlaneBuffer& source, PlaneBuffer& destination, int32_t growX,
                                int32_t growY, const ImagingContext& context)
{
    const BlurChoice choice = ChooseBlur(params.radius);
    if (choice.smallSigma > 0.0) {
        const double s = choice.smallSigma;
        params = BlurParams{static_cast<int32_t>(s), static_cast<int32_t>(s), s};
        return GaussianBlurSmall(params, source, destination, growX, growY, context);
    }
    const int32_t n = static_cast<int32_t>(choice.radius);
    params = BlurParams{n, n, static_cast<double>(static_cast<float>(choice.radius))};
    return GaussianBlurLarge(params, source, destination, growX, growY, context);
}

OSErr PlaneBuffer::GaussianBlurSmall(BlurParams& params, PlaneBuffer& source, PlaneBuffer& destination, int32_t growX,
                                     int32_t growY, const ImagingContext&)
{
    if (const OSErr check = CheckPair(source, destination); check != noErr) {
        return check;
    }
    const GaussianKernel kernel = BuildGaussianKernel(params.radius);
    const int32_t step = source.step;
    // Taps at multiples of the step: image radius stays the same at any step.
    const int32_t reach = (kernel.reach - kernel.reach % step) / step;
    int32_t weights[GaussianKernel::kMaxReach + 1];
    int32_t weightSum = 0;
    for (int32_t j = 0; j <= reach; ++j) {
        weights[j] = kernel.weights[j * step];
        weightSum += j == 0 ? weights[j] : 2 * weights[j];
    }
    // Each sum weighs levels of at most 255.
    const ExactDivision divide(static_cast<uint32_t>(weightSum), 255u * static_cast<uint32_t>(weightSum));

    const Rect sourceInner = GrowInnerRect(source, growX, growY);
    // One buffer as both is grown once.
    const Rect destinationInner = &destination == &source ? sourceInner : GrowInnerRect(destination, growX, growY);
    const Span columns = ColumnSpan(source);
    const Span rows = RowSpan(source);
    OSErr result = noErr;
    if (columns.first < columns.end && rows.first < rows.end) {
        const int32_t width = columns.end - columns.first;
        const int32_t copyTop = std::max(0, rows.first - reach);
        const int32_t copyBottom = std::min(source.Rows(), rows.end + reach);
        const size_t rowValues = static_cast<size_t>(width) * kChannels;
        const size_t lineValues = static_cast<size_t>(width + 2 * reach) * kChannels;
        // The vertical pass reads an unchanged copy of the horizontal result,
        // never rows it has already written.
        auto copy = TryAllocate<int32_t>(static_cast<size_t>(copyBottom - copyTop) * rowValues);
        const auto copyRow = [&](const uint8_t* row, int32_t r) {
            LoadRow(row, destination.bytesPerPixel, destination.Columns(), columns.first, columns.end, 0,
                    copy.get() + static_cast<size_t>(r - copyTop) * rowValues);
        };
        // Horizontal: each source row is read whole before the destination
        // row is written, so source and destination may be one buffer. The
        // band copies the rows it wrote; the rows above and below that the
        // vertical pass reaches are copied as they are, in the same round
        // (alone on the calling thread they held the other threads).
        const auto horizontal = [&](int32_t begin, int32_t end, int32_t* scratch) {
            int32_t* line = scratch;
            int32_t* sums = scratch + lineValues;
            for (int32_t r = copyTop + begin; r < copyTop + end; ++r) {
                if (r < rows.first || r >= rows.end) {
                    copyRow(destination.Data() + static_cast<intptr_t>(r) * destination.RowBytes(), r);
                    continue;
                }
                LoadRow(source.Data() + static_cast<intptr_t>(r) * source.RowBytes(), source.bytesPerPixel,
                        source.Columns(), columns.first, columns.end, reach, line);
                std::fill(sums, sums + rowValues, 0);
                for (int32_t j = -reach; j <= reach; ++j) {
                    const int32_t w = weights[j < 0 ? -j : j];
                    const int32_t* in = line + static_cast<size_t>(j + reach) * kChannels;
                    for (size_t o = 0; o < rowValues; ++o) {
                        sums[o] += w * in[o];
                    }
                }
                uint8_t* stored = destination.Data() + static_cast<intptr_t>(r) * destination.RowBytes();
                StoreRow(sums, divide, stored, destination.bytesPerPixel, columns.first, columns.end);
                copyRow(stored, r);
            }
        };
        const int32_t allRows = destination.Rows();
        const auto vertical = [&](int32_t begin, int32_t end, int32_t* sums) {
            for (int32_t r = rows.first + begin; r < rows.first + end; ++r) {
                std::fill(sums, sums + rowValues, 0);
                for (int32_t j = -reach; j <= reach; ++j) {
                    const int32_t w = weights[j < 0 ? -j : j];
                    const int32_t* in =
                        copy.get() + static_cast<size_t>(ClampIndex(r + j, allRows) - copyTop) * rowValues;
                    for (size_t o = 0; o < rowValues; ++o) {
                        sums[o] += w * in[o];
                    }
                }
                StoreRow(sums, divide, destination.Data() + static_cast<intptr_t>(r) * destination.RowBytes(),
                         destination.bytesPerPixel, columns.first, columns.end);
            }
        };
        const int64_t bandRows = RowsPerBand(width);
        if (!copy || !ForEachBandWithScratch(copyBottom - copyTop, bandRows, lineValues + rowValues, 0, horizontal) ||
            !ForEachBandWithScratch(rows.end - rows.first, bandRows, rowValues, 0, vertical)) {
            result = memFullErr;
        }
    }
    source.innerRect = sourceInner;
    destination.innerRect = destinationInner;
    return result;
}

OSErr PlaneBuffer::GaussianBlurLarge(BlurParams& params, PlaneBuffer& source, PlaneBuffer& destination, int32_t growX,
                                     int32_t growY, const ImagingContext& context)
{
    if (const OSErr check = CheckPair(source, destination); check != noErr) {
        return check;
    }
    // Only through GaussianBlur is the radius known to be sound.
    const double radius = params.radius >= 0.0 ? std::min(params.radius, 65535.0) : 0.0;
    const int32_t n = static_cast<int32_t>(radius);
    const double fraction = radius - n;
    const int32_t step = source.step;
    const int32_t k = n / step;
    const float reciprocal = 1.0f / static_cast<float>(2 * k + 1);
    const int passes = fraction >= 0.5 ? 3 : 2;

    // Working buffers whose pixels are all written before they are read:
    // the first pass reads the source itself, and every later pass reads
    // only what the one before it wrote.
    PlaneBuffer* first = TakeLike(context, source);
    PlaneBuffer* second = TakeLike(context, destination);
    if (first == nullptr || second == nullptr) {
        GiveBackCopy(context, first);
        GiveBackCopy(context, second);
        return memFullErr;
    }
    Lock(context, *first);
    Lock(context, *second);
    if (first->Data() == nullptr || second->Data() == nullptr) {
        GiveBackCopy(context, first);
        GiveBackCopy(context, second);
        return memFullErr;
    }

    // One buffer as both source and destination is grown once.
    PlaneBuffer* buffers[4] = {&source, first, second, &destination};
    const int bufferCount = &destination == &source ? 3 : 4;
    Rect saved[4];
    // Rows beyond the inner rectangle are blurred across too, so that the
    // vertical passes find horizontally blurred neighbours: as many as
    // those passes reach.
    const int32_t extraRows = passes * k * step;
    for (int i = 0; i < bufferCount; ++i) {
        saved[i] = GrowInnerRect(*buffers[i], growX, growY + extraRows);
    }
    // Each row takes all its horizontal passes, then each band of columns
    // all its vertical ones; the passes alternate between the two copies.
    PlaneBuffer* const ping[2] = {first, second};
    bool enough = true;
    {
        const Span columns = ColumnSpan(*first);
        const Span rows = RowSpan(*first);
        const int32_t allColumns = first->Columns();
        const size_t lineValues = (static_cast<size_t>(allColumns) + 2 * static_cast<size_t>(k)) * kChannels;
        if (columns.first < columns.end) {
            enough = ForEachBandWithScratch(
                rows.end - rows.first, RowsPerBand(allColumns), lineValues, 0,
                [&](int32_t begin, int32_t end, int32_t* line) {
                    for (int32_t r = rows.first + begin; r < rows.first + end; ++r) {
                        for (int pass = 1; pass <= passes; ++pass) {
                            const PlaneBuffer& in = pass == 1 ? source : *ping[(pass - 1) % 2];
                            PlaneBuffer& out = *ping[pass % 2];
                            // Every pass still to come needs k more columns on each side.
                            const int32_t widen = k * (passes - pass);
                            const int32_t from = std::max(0, columns.first - widen);
                            const int32_t to = std::min(allColumns, columns.end + widen);
                            BoxRow(in.Data() + static_cast<intptr_t>(r) * in.RowBytes(),
                                   out.Data() + static_cast<intptr_t>(r) * out.RowBytes(), in.bytesPerPixel,
                                   out.bytesPerPixel, allColumns, from, to, k, reciprocal, line);
                        }
                    }
                });
        }
    }
    for (int i = 0; i < bufferCount; ++i) {
        buffers[i]->innerRect = saved[i];
        GrowInnerRect(*buffers[i], growX, growY);
    }
    const Span columns = ColumnSpan(*first);
    const Span rows = RowSpan(*first);
    // After the horizontal passes the result is in ping[passes % 2]. The
    // vertical ones take its inner rectangle into the destination's, three
    // channels only: a fourth byte stays as the destination held it.
    const Span target = ColumnSpan(destination);
    const Span targetRows = RowSpan(destination);
    const int32_t width = std::min(columns.end - columns.first, target.end - target.first);
    const int32_t height = std::min(rows.end - rows.first, targetRows.end - targetRows.first);
    // By bands of rows, one a thread: each band runs every pass over its
    // rows and over those the passes still to come read (k more above and
    // below a pass) in working rows of its own, and stores its rows. A
    // band reads the horizontal result where its own rows lie, mostly
    // written by its own thread; bands of columns read every row of it a
    // few columns at a time, written by every thread, and on two threads
    // took 1.7 times the processor time of one. Where a band would redo
    // more rows above and below than its own, bands of columns do less.
    const int64_t threads = fxcommon::ThreadBudget();
    const int64_t bandRows = (int64_t{height} + threads - 1) / threads;
    if (enough && width > 0 && height > 0 && int64_t{k} * (passes - 1) <= bandRows) {
        const PlaneBuffer& across = *ping[passes % 2];
        const int32_t allRows = first->Rows();
        const size_t values = static_cast<size_t>(width) * kChannels;
        std::atomic<bool> failed{false};
        fxcommon::ForEachBand(height, bandRows, [&](int64_t begin, int64_t end) {
            const int32_t top = rows.first + static_cast<int32_t>(begin);
            const int32_t bottom = rows.first + static_cast<int32_t>(end);
            const int32_t low = std::max(0, top - k * (passes - 1));
            const int32_t high = std::min(allRows, bottom + k * (passes - 1));
            const auto sums = TryAllocate<int32_t>(values);
            const auto working = TryAllocate<uint8_t>(2 * static_cast<size_t>(high - low) * values);
            if (!sums || !working) {
                failed = true;
                return;
            }
            const auto workingRow = [&](int pass, int32_t r) {
                return working.get() + (static_cast<size_t>(pass % 2) * static_cast<size_t>(high - low) +
                                        static_cast<size_t>(r - low)) *
                                           values;
            };
            for (int pass = 1; pass <= passes; ++pass) {
                const int32_t widen = k * (passes - pass);
                const int32_t from = std::max(0, top - widen);
                const int32_t to = std::min(allRows, bottom + widen);
                const auto acrossRow = [&](int32_t r) {
                    return across.Data() + static_cast<intptr_t>(r) * across.RowBytes() +
                           static_cast<intptr_t>(columns.first) * across.bytesPerPixel;
                };
                const auto earlierRow = [&](int32_t r) -> const uint8_t* { return workingRow(pass - 1, r); };
                const auto laterRow = [&](int32_t r) { return workingRow(pass, r); };
                const auto targetRow = [&](int32_t r) {
                    return destination.Data() +
                           static_cast<intptr_t>(targetRows.first + r - rows.first) * destination.RowBytes() +
                           static_cast<intptr_t>(target.first) * destination.bytesPerPixel;
                };
                const auto down = [&](auto in, int32_t inBytes, auto out, int32_t outBytes) {
                    BoxDown(in, inBytes, out, outBytes, width, allRows, from, to, k, reciprocal, sums.get());
                };
                // Two passes at least: the first never stores.
                if (pass == 1)
                    down(acrossRow, across.bytesPerPixel, laterRow, kChannels);
                else if (pass == passes)
                    down(earlierRow, kChannels, targetRow, destination.bytesPerPixel);
                else
                    down(earlierRow, kChannels, laterRow, kChannels);
            }
        });
        enough = !failed;
    } else if (enough && columns.first < columns.end) {
        // After the horizontal passes the vertical ones, as many, bring the
        // result back to ping[0]; each band of columns takes its columns'
        // result to the destination as soon as its own passes are done.
        const auto storeColumns = [&](int32_t begin, int32_t end) {
            const PlaneBuffer* in = ping[0];
            end = std::min(end, width);
            for (int32_t r = 0; r < height && begin < end; ++r) {
                const uint8_t* s = in->Data() + static_cast<intptr_t>(rows.first + r) * in->RowBytes() +
                                   static_cast<intptr_t>(columns.first + begin) * in->bytesPerPixel;
                uint8_t* d = destination.Data() + static_cast<intptr_t>(targetRows.first + r) * destination.RowBytes() +
                             static_cast<intptr_t>(target.first + begin) * destination.bytesPerPixel;
                for (int32_t c = begin; c < end; ++c, s += in->bytesPerPixel, d += destination.bytesPerPixel) {
                    d[0] = s[0];
                    d[1] = s[1];
                    d[2] = s[2];
                }
            }
        };
        const int64_t columnCount = columns.end - columns.first;
        enough = ForEachBandWithScratch(
            columnCount, ColumnsPerBand(columnCount), 0, kChannels, [&](int32_t begin, int32_t end, int32_t* sums) {
                for (int pass = 1; pass <= passes; ++pass) {
                    const int32_t widen = k * (passes - pass);
                    const int32_t from = std::max(0, rows.first - widen);
                    const int32_t to = std::min(first->Rows(), rows.end + widen);
                    const PlaneBuffer& in = *ping[(passes + pass - 1) % 2];
                    PlaneBuffer& out = *ping[(passes + pass) % 2];
                    const auto rowOf = [&](const PlaneBuffer& buffer) {
                        return [&buffer, x = columns.first + begin](int32_t r) {
                            return buffer.Data() + static_cast<intptr_t>(r) * buffer.RowBytes() +
                                   static_cast<intptr_t>(x) * buffer.bytesPerPixel;
                        };
                    };
                    BoxDown(rowOf(in), in.bytesPerPixel, rowOf(out), out.bytesPerPixel, end - begin, first->Rows(),
                            from, to, k, reciprocal, sums);
                }
                storeColumns(begin, end);
            });
    }
    if (!enough) {
        for (int i = 0; i < bufferCount; ++i) {
            buffers[i]->innerRect = saved[i];
        }
        GiveBackCopy(context, first);
        GiveBackCopy(context, second);
        return memFullErr;
    }
    for (int i = 0; i < bufferCount; ++i) {
        buffers[i]->innerRect = saved[i];
    }
    GiveBackCopy(context, first);
    GiveBackCopy(context, second);
    return noErr;
}

}  // namespace singlefx
