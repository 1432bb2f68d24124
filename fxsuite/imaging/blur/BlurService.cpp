#include "BlurService.h"

#include "BlurParts.h"
#include "BlurRequest.h"
#include "BoxGaussianBlur.h"
#include "imaging/pixels/RegionCopy.h"
#include "imaging/pixels/SelectImplementation.h"
#include "SeparableGaussianBlur.h"
#include "TripleBoxBlur.h"
#include "fxcommon/Parallel.h"

#include <algorithm>
#include <atomic>

namespace fxsuite {

namespace {

enum class Family { kBoxGaussian, kTripleBox, kGaussian };

// The narrowest strip of columns a thread blurs alone: each strip reads its
// blur's reach again on both sides.
constexpr int64_t kMinStripColumns = 64;
// The Gaussian's widest vector form filters a row of 16-bit samples, or of
// 8-bit ones into 16-bit, 64 at a time and the rest through one short
// vector, several times slower a sample: strips of 125 columns made a
// 16-bit render with a wide blur take a third longer on 8 threads than
// strips of 128.
constexpr int64_t kGaussianStripStep = 64;
// A Gaussian goes by bands of rows where a band is at least this many times
// its reach high (its rows filtered again then cost at most an eighth more
// of the row work), each a whole number of the output rows it sums at once.
constexpr int64_t kReachesPerBand = 16;
constexpr int64_t kBandRowStep = 8;

bool Inside(const IPMRect& r, const IPMImage* image)
{
    return r.x >= 0 && r.y >= 0 && int64_t{r.x} + r.w <= image->width && int64_t{r.y} + r.h <= image->height;
}

// The destination must hold the rect in one tile: the writers store there.
bool HasTileFor(IPMImage* image, const IPMRect& r)
{
    TileHandle handle;
    image->ops->RequestTile(image, &r, kTileModeWrite, &handle);
    const bool found = handle.info != nullptr;
    image->ops->ReleaseTile(image, &handle);
    return found;
}

int32_t Blur(Family family, int32_t kind, IPMImage* source, IPMImage* destination, double size, const IPMRect* rect)
{
    const int32_t srcBytes = SampleBytesOfDepth(source->bitsPerPixel);
    const int32_t dstBytes = SampleBytesOfDepth(destination->bitsPerPixel);
    if (srcBytes == 0 || dstBytes == 0)
        return kImageBadDepth;
    // 16-bit results do not fit 8-bit samples.
    if (srcBytes == 2 && dstBytes == 1)
        return kImageBadDepth;
    const BlurSampleForm form =
        srcBytes == 2 ? BlurSampleForm::k16 : (dstBytes == 2 ? BlurSampleForm::k8to16 : BlurSampleForm::k8to8);

    const bool singleSource = source->type == kIPMImageSingle;
    const int32_t planes = family == Family::kTripleBox || (family == Family::kGaussian && !singleSource) ? 3 : 1;
    if (destination->channels < planes || source->channels < planes)
        return kImageBadDepth;

    if (rect->w <= 0 || rect->h <= 0)
        return kImageOK;
    if (!Inside(*rect, source) || !Inside(*rect, destination) || !HasTileFor(destination, *rect))
        return kImageRectOutside;

    const auto member = [&](const IPMRect* part) {
        const BlurRequest request{source, destination, size, part};
        switch (family) {
        case Family::kBoxGaussian: return BoxGaussianBlur(kind, form, request);
        case Family::kTripleBox: return TripleBoxBlur(kind, form, request);
        default: return SeparableGaussianBlur(kind, form, request);
        }
    };
    const int64_t threads = fxcommon::ThreadBudget();
    // In place a part would read what its neighbour wrote: that stays on
    // one thread.
    if (threads == 1 || source == destination)
        return member(rect);
    // Each sample's result depends only on the source around it, so parts
    // of the rectangle blurred apart on the pool write the bytes the whole
    // rectangle does; one part a thread. A Gaussian of a few rows' reach
    // goes by bands of rows, each filtering its reach's rows again above
    // and below: strips of a few columns spent most of their time on each
    // row's fixed costs (8-bit grain's blurs took four times the processor
    // time on 8 threads that they took on one).
    std::atomic<int32_t> result{kImageOK};
    auto runParts = [&](int64_t count, auto partOf) {
        fxcommon::ForEachBand(count, 1, [&](int64_t first, int64_t last) {
            for (int64_t s = first; s < last; ++s) {
                const IPMRect part = partOf(s);
                if (const int32_t r = member(&part); r != kImageOK)
                    result.store(r);
            }
        });
        return result.load();
    };
    // Parts of about total / parts, rounded up to a whole number of steps.
    const auto partSize = [](int64_t total, int64_t parts, int64_t step) {
        return ((total + parts - 1) / parts + step - 1) / step * step;
    };
    if (family == Family::kGaussian) {
        float taps[kMaxGaussianReach + 1];
        const int64_t reach = GaussianTaps(size, taps);
        const int64_t bandRows = partSize(rect->h, threads, kBandRowStep);
        if (kReachesPerBand * reach <= bandRows && rect->h > bandRows)
            return runParts((rect->h + bandRows - 1) / bandRows, [&](int64_t s) {
                const int64_t y = rect->y + s * bandRows;
                return IPMRect{rect->x, static_cast<int32_t>(y), rect->w,
                               static_cast<int32_t>(std::min<int64_t>(bandRows, int64_t{rect->y} + rect->h - y))};
            });
    }
    if (family == Family::kTripleBox) {
        // A grid of parts in place of strips of columns took up to 12% off
        // an effect's render on 8 threads, 4% over all that use this blur;
        // where splitting down does not pay, the grid is one row of strips.
        const PartGrid grid =
            TripleBoxGrid(rect->w, rect->h, 3 * int64_t{TripleBoxRadius(size)}, threads, kMinStripColumns);
        return runParts(PartCount(*rect, grid), [&](int64_t s) { return PartOf(*rect, grid, s); });
    }
    // Strips of columns: each filters its blur's reach along the rows
    // again, and at two a thread that extra work cost more than the balance
    // it bought.
    const int64_t strips = std::min<int64_t>(threads, rect->w / kMinStripColumns);
    const int64_t step = family == Family::kGaussian && form != BlurSampleForm::k8to8 ? kGaussianStripStep : 1;
    const int64_t stripWidth = strips > 1 ? partSize(rect->w, strips, step) : rect->w;
    if (rect->w <= stripWidth)
        return member(rect);
    return runParts((rect->w + stripWidth - 1) / stripWidth, [&](int64_t s) {
        const int64_t x = rect->x + s * stripWidth;
        return IPMRect{static_cast<int32_t>(x), rect->y,
                       static_cast<int32_t>(std::min<int64_t>(stripWidth, int64_t{rect->x} + rect->w - x)), rect->h};
    });
}

}  // namespace

int32_t BoxBlurImageOnPath(int32_t kind, IPMImage* source, IPMImage* destination, double radius, const IPMRect* rect)
{
    const Family family = source->type == kIPMImageSingle ? Family::kBoxGaussian : Family::kTripleBox;
    return Blur(family, kind, source, destination, radius, rect);
}

int32_t GaussianBlurImageOnPath(int32_t kind, IPMImage* source, IPMImage* destination, double sigma,
                                const IPMRect* rect)
{
    return Blur(Family::kGaussian, kind, source, destination, sigma, rect);
}

int32_t BoxBlurImage(IPMImage* source, IPMImage* destination, double radius, const IPMRect* rect)
{
    return BoxBlurImageOnPath(SelectImplementation(), source, destination, radius, rect);
}

int32_t GaussianBlurImage(IPMImage* source, IPMImage* destination, double sigma, const IPMRect* rect)
{
    return GaussianBlurImageOnPath(SelectImplementation(), source, destination, sigma, rect);
}

}  // namespace fxsuite
