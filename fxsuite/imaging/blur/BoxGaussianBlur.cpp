/*
 * Blurs plane 0 with three box passes along the rows and three down the columns, on 64-bit integer
 * sums. The entry copies when the size is not above zero; otherwise it picks the sample types and
 * runs both stages. The row stage reads the whole neighbourhood and rounds it into an
 * intermediate; the column stage sums that downwards block by block and is the one that writes the
 * destination. Radius, shift and normalising factor are worked out once and shared by both stages.
 */
#include "BoxGaussianBlur.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "imaging/pixels/RegionCopy.h"
#include "imaging/pixels/RegionReader.h"
#include "imaging/pixels/RowWriter.h"
#include "imaging/pixels/StoreForm.h"

namespace fxsuite {

namespace {

// Lanes summed side by side, and also the stride between block rows when the last block is
// narrower.
constexpr int kBlockColumns = 64;

// Three running-sum box passes in place over n values; returns the count of
// outputs (n - 6r). Each pass shifts its sums right by c.
int64_t BoxPasses(int64_t* __restrict a, int64_t n, int32_t r, int32_t c)
{
    // Needs n of at least 6r + 1 so that the third pass still has a full window; the caller passes
    // at least one output plus 6r.
    const int64_t window = 2 * int64_t{r} + 1;
    for (int pass = 0; pass < 3; ++pass) {
        int64_t sum = 0;
        for (int64_t i = 0; i < window; ++i)
            sum += a[i];
        const int64_t outputs = n - 2 * int64_t{r};
        for (int64_t i = 0; i < outputs; ++i) {
            const int64_t old = sum;
            // a[i] must leave the sum before the output overwrites it. For the last output i +
            // window equals n, and the guard stops a read past the end.
            if (i + window < n)
                sum += a[i + window] - a[i];
            a[i] = old >> c;
        }
        // Output i is centred on input i + r, so values move down by 3r in all. With r = 1 and n =
        // 9 the passes leave 7, 5 and 3 values, the first centred on input 3.
        n = outputs;
    }
    return n;
}

// The same three passes down `columns` lanes of rows laid out one after
// another (stride kBlockColumns).
void BoxPassesDown(int64_t* __restrict rows, int64_t n, int32_t r, int32_t c, int columns)
{
    const int64_t window = 2 * int64_t{r} + 1;
    int64_t acc[kBlockColumns];
    for (int pass = 0; pass < 3; ++pass) {
        std::fill(acc, acc + kBlockColumns, 0);
        for (int64_t i = 0; i < window; ++i)
            for (int l = 0; l < columns; ++l)
                acc[l] += rows[i * kBlockColumns + l];
        const int64_t outputs = n - 2 * int64_t{r};
        for (int64_t i = 0; i < outputs; ++i) {
            int64_t* __restrict row = rows + i * kBlockColumns;
            // The last output row has no row below its window to take in, so it only stores the
            // sum.
            if (i + window < n) {
                const int64_t* __restrict next = rows + (i + window) * kBlockColumns;
                for (int l = 0; l < columns; ++l) {
                    const int64_t old = acc[l];
                    acc[l] += next[l] - row[l];
                    row[l] = old >> c;
                }
            } else {
                for (int l = 0; l < columns; ++l)
                    row[l] = acc[l] >> c;
            }
        }
        n = outputs;
    }
}

template <class Mid>
Mid RoundToSample(int64_t v, double n)
{
    // Sums of unsigned samples are never negative, so only the top end is clamped before the cast.
    constexpr double kMax = sizeof(Mid) == 1 ? 255.0 : 65535.0;
    return static_cast<Mid>(std::min(std::nearbyint(static_cast<double>(v) * n), kMax));
}

// Src is the source sample, Mid the intermediate and destination sample.
template <class Path, class Src, class Mid>
int32_t Run(const BlurRequest& q)
{
    IPMImage* const S = q.source;
    IPMImage* const D = q.destination;
    const IPMRect R = *q.rect;
    const int32_t r = BoxGaussianRadius(q.size);
    const int32_t c = BoxGaussianShift(r);
    const double B = 2.0 * r + 1.0;
    // Undoes the three shifts and divides by the weight of three windows: r = 16 gives B = 33, c =
    // 1 and n = 8 / 35937.
    const double n = std::ldexp(1.0, 3 * c) / (B * B * B);
    // Scaling comes before the passes, so the shifts drop the same bits as with a 16-bit source.
    constexpr int64_t kScale = sizeof(Src) == 1 && sizeof(Mid) == 2 ? 256 : 1;

    const int64_t reach = 3 * int64_t{r};
    const int64_t rowLength = int64_t{R.w} + 2 * reach;
    // Keeps only rows the image has. With R.y = 1, R.h = 11, r = 5 and 13 image rows, rows 0 to 12
    // are kept; the column stage needs 41 and repeats the first and last for the others.
    const int32_t midTop = static_cast<int32_t>(std::max<int64_t>(0, R.y - reach));
    const int32_t midEnd = static_cast<int32_t>(std::min<int64_t>(S->height, int64_t{R.y} + R.h + reach));
    const int32_t midRows = midEnd - midTop;

    auto mid = MakeScratch<Mid>(static_cast<size_t>(midRows) * R.w);
    auto row = MakeScratch<int64_t>(static_cast<size_t>(rowLength));
    auto samples = MakeScratch<Src>(static_cast<size_t>(rowLength));

    // Row stage: every source sample is read here, before anything is written,
    // so a blur in place equals one into another image.
    {
        IPMRect region{static_cast<int32_t>(R.x - reach), static_cast<int32_t>(R.y - reach),
                       static_cast<int32_t>(rowLength), static_cast<int32_t>(int64_t{R.h} + 2 * reach)};
        const IPMSize size{S->width, S->height};
        ClipRectToSize(&region, &size);
        RegionReader<Path, 1> reader(S, &region);
        Src* out[1] = {samples.get()};
        for (int32_t t = midTop; t < midEnd; ++t) {
            reader.BeginRow(static_cast<int32_t>(R.x - reach), t);
            reader.Read(out, 1, static_cast<int>(rowLength));
            for (int64_t i = 0; i < rowLength; ++i)
                row[i] = samples[i] * kScale;
            BoxPasses(row.get(), rowLength, r, c);
            Mid* dst = mid.get() + static_cast<size_t>(t - midTop) * R.w;
            for (int32_t i = 0; i < R.w; ++i)
                dst[i] = RoundToSample<Mid>(row[i], n);
        }
    }

    // Column stage in blocks of 64 columns.
    const int64_t columnLength = int64_t{R.h} + 2 * reach;
    // Refilled for each block of columns. It is 6r rows taller than the output, and the passes use
    // those up, so block row j ends as image row R.y + j.
    auto blockStore = MakeScratch<int64_t>(static_cast<size_t>(columnLength) * kBlockColumns);
    int64_t* const block = blockStore.get();
    RowWriter<Mid, Path> writer(D, &R);
    // A whole store batch wide, although a block fills only its first columns.
    Mid outRow[128];
    const Mid* outRows[1] = {outRow};
    for (int32_t bx = 0; bx < R.w; bx += kBlockColumns) {
        const int m = std::min(kBlockColumns, R.w - bx);
        for (int64_t j = 0; j < columnLength; ++j) {
            const int64_t v = std::clamp<int64_t>(R.y - reach + j, midTop, midEnd - 1);
            const Mid* src = mid.get() + static_cast<size_t>(v - midTop) * R.w + bx;
            int64_t* dst = block + j * kBlockColumns;
            for (int l = 0; l < m; ++l)
                dst[l] = src[l];
        }
        BoxPassesDown(block, columnLength, r, c, m);
        for (int32_t j = 0; j < R.h; ++j) {
            const int64_t* src = block + static_cast<int64_t>(j) * kBlockColumns;
            for (int l = 0; l < m; ++l)
                outRow[l] = RoundToSample<Mid>(src[l], n);
            // A block is written from top to bottom before the next one to its right, so each row
            // piece needs its own seek.
            writer.Seek(R.x + bx, R.y + j);
            writer.PutRow(outRows, m);
        }
    }
    return writer.Finish();
}

}  // namespace

int32_t BoxGaussianRadius(double radius)
{
    // The negated test sends NaN to 0 too. The cap below is tested before the cast, because
    // converting a double beyond the range of int32_t is undefined.
    if (!(radius > 0))
        return 0;
    return radius >= kMaxBoxRadius ? kMaxBoxRadius : static_cast<int32_t>(radius);
}

int32_t BoxGaussianShift(int32_t r)
{
    const int32_t window = 2 * r + 1;
    const int32_t c = static_cast<int32_t>(window / std::pow(32677.0, 1.0 / 3.0));
    // At r = 112 the quotient is 7. A uniform 1 would then give 225 >> 7 = 1 in each pass, and
    // 2^21 / 225^3 = 0.18 rounds to 0. Unshifted, even 65535 * 32767^3 stays below 2^61 and fits.
    return c > 6 ? 0 : c;
}

int32_t BoxGaussianBlur(int32_t kind, BlurSampleForm form, const BlurRequest& q)
{
    // Exactly zero copies; NaN and negative radii are taken as zero too.
    if (!(q.size > 0))
        return CopyImageRegion(q.source, q.destination, q.rect, kPlane0);
    // Sizes between 0 and 1 come this way as well: the radius truncates to 0, the window is one
    // sample and the values pass through unchanged apart from the scaling to 16 bits.
    return WithStoreForm(kind, [&](auto path) {
        using Path = decltype(path);
        switch (form) {
        case BlurSampleForm::k8to8: return Run<Path, uint8_t, uint8_t>(q);
        case BlurSampleForm::k8to16: return Run<Path, uint8_t, uint16_t>(q);
        default: return Run<Path, uint16_t, uint16_t>(q);
        }
    });
}

}  // namespace fxsuite
