// The filter host's result: rows taken from the source as the module
// first reaches them, and the 8-bit RGB result kept side by side.
#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "FilterHost.h"
#include "FilterHostParts.h"
#include "fxcommon/Parallel.h"
#include "imagefile/SampleRows.h"

namespace fxhost {

using namespace hostparts;

void FilterHost::StartResult()
{
    dest_ = HostImage(source_.Width(), source_.Height(), source_.Mode(), source_.HasAlpha());
    dest_.SetDpi(source_.Dpi());
    destHeld_.assign(static_cast<size_t>(std::max(0, dest_.Height())), 0);
    destHeldRows_ = 0;
    sideBySide_ = HostImage();
    // An 8-bit source already widened is copied whole, in its own store.
    if (source_.Narrow() != dest_.Narrow()) {
        dest_ = source_;
        std::fill(destHeld_.begin(), destHeld_.end(), 1);
        destHeldRows_ = dest_.Height();
    }
}

void FilterHost::HoldResultRows(int64_t top, int64_t bottom)
{
    const int64_t height = dest_.Height();
    if (destHeldRows_ >= height)
        return;
    top = std::clamp<int64_t>(top, 0, height);
    bottom = std::clamp<int64_t>(bottom, top, height);
    const bool narrow = dest_.Narrow();
    const size_t rowBytes = static_cast<size_t>(dest_.Width()) * (narrow ? 1 : 2);
    auto planeOf = [narrow](const HostImage& img, int p) {
        return narrow ? img.Bytes(p) : reinterpret_cast<const unsigned char*>(img.Plane(p));
    };
    const bool sideBySide = sideBySide_.Width() > 0;
    // The result's pages all at once when it first takes rows: it will
    // hold every row by the end, and a result never reached stays unmapped.
    // Not on one thread: there the copies take each page as they reach it,
    // zeroed while it is still in the cache, where taking all first zeroed
    // the whole result through memory (12-15 ms of a 60-100 ms run).
    if (destHeldRows_ == 0 && top < bottom && fxcommon::ThreadBudget() > 1)
        (sideBySide ? sideBySide_ : dest_).PrepareAll();
    const int planes = dest_.Planes();
    for (int64_t y = top; y < bottom;) {
        if (destHeld_[static_cast<size_t>(y)]) {
            ++y;
            continue;
        }
        int64_t end = y;
        while (end < bottom && !destHeld_[static_cast<size_t>(end)])
            destHeld_[static_cast<size_t>(end++)] = 1;
        const int64_t rows = end - y;
        destHeldRows_ += rows;
        if (sideBySide) {
            const size_t w = static_cast<size_t>(dest_.Width());
            fxcommon::ForEachBand(rows, fxcommon::BalancedGrain(rows, kCopyBandRows), [&](int64_t begin, int64_t last) {
                for (int64_t k = begin; k < last; ++k) {
                    const size_t at = static_cast<size_t>(y + k) * w;
                    JoinRgb(source_.Bytes(0) + at, source_.Bytes(1) + at, source_.Bytes(2) + at,
                            sideBySide_.Bytes(0) + 3 * at, w);
                }
            });
            y = end;
            continue;
        }
        fxcommon::ForEachBand(
            rows * planes, fxcommon::BalancedGrain(rows * planes, kCopyBandRows), [&](int64_t begin, int64_t last) {
                for (int64_t k = begin; k < last; ++k) {
                    const int p = static_cast<int>(k / rows);
                    const size_t at = static_cast<size_t>(y + k % rows) * rowBytes;
                    std::memcpy(const_cast<unsigned char*>(planeOf(dest_, p)) + at, planeOf(source_, p) + at, rowBytes);
                }
            });
        y = end;
    }
}

bool FilterHost::InsideResult(const VRect& out) const
{
    return out.left >= std::max(0, filterRect_.left) && out.top >= std::max(0, filterRect_.top) &&
           out.right <= std::min(dest_.Width(), filterRect_.right) &&
           out.bottom <= std::min(dest_.Height(), filterRect_.bottom);
}

unsigned char* FilterHost::SideBySidePlace(const VRect& out, int layout)
{
    // Every plane of an 8-bit RGB image asked for side by side, inside the
    // image and the filter rectangle, with no selection to blend through and
    // no odd steps asked for.
    const bool fits = layout == piLayoutTraditional && !haveMask_ && options_.rowPad == 0 && options_.misalign == 0 &&
                      !options_.zeroStrides && source_.Planes() == 3 && record_.outLoPlane == 0 &&
                      record_.outHiPlane == 2 && source_.Narrow() && dest_.Narrow() && InsideResult(out) &&
                      int64_t{dest_.Width()} * 3 <= INT32_MAX;
    if (!fits) {
        LeaveSideBySide();
        return nullptr;
    }
    if (sideBySide_.Width() == 0) {
        // Taken up only while the planes hold nothing and nothing waits to
        // go back to them: once used, they stay the result.
        if (destHeldRows_ > 0 || !pendingBack_.Empty())
            return nullptr;
        try {
            sideBySide_ = HostImage(dest_.Width() * 3, dest_.Height(), plugInModeGrayScale, false);
        } catch (const std::bad_alloc&) {
            return nullptr;  // no room: the request is copied, as any other is
        }
    }
    HoldResultRows(out.top, out.bottom);
    const size_t at = static_cast<size_t>(out.top) * static_cast<size_t>(dest_.Width()) + static_cast<size_t>(out.left);
    return sideBySide_.Bytes(0) + 3 * at;
}

void FilterHost::SplitSideBySide(HostImage& to, int64_t y0, int64_t y1)
{
    const size_t w = static_cast<size_t>(to.Width());
    fxcommon::ForEachBand(y1 - y0, fxcommon::BalancedGrain(y1 - y0, kCopyBandRows), [&](int64_t begin, int64_t end) {
        for (int64_t y = y0 + begin; y < y0 + end; ++y) {
            if (!destHeld_[static_cast<size_t>(y)])
                continue;
            const size_t at = static_cast<size_t>(y) * w;
            SplitRgb(sideBySide_.Bytes(0) + 3 * at, to.Bytes(0) + at, to.Bytes(1) + at, to.Bytes(2) + at, w, 0);
        }
    });
}

void FilterHost::LeaveSideBySide()
{
    if (sideBySide_.Width() == 0)
        return;
    if (destHeldRows_ > 0) {
        dest_.PrepareAll();
        SplitSideBySide(dest_, 0, dest_.Height());
    }
    sideBySide_ = HostImage();
}

const HostImage& FilterHost::Result()
{
    LeaveSideBySide();
    HoldResultRows(0, dest_.Height());
    return dest_;
}

HostImage FilterHost::TakeResult(HostImage* source)
{
    FinishWriteBack();
    if (destHeldRows_ == 0) {
        dest_ = HostImage();
        destHeld_.clear();
        return std::move(source_);
    }
    if (sideBySide_.Width() > 0) {
        // Nothing reads the source any more: its planes take the rows the
        // module reached, and the others are the source's already. No fresh
        // pages, and one image fewer at the peak.
        SplitSideBySide(source_, 0, source_.Height());
        sideBySide_ = HostImage();
        dest_ = HostImage();
        destHeld_.clear();
        destHeldRows_ = 0;
        return std::move(source_);
    }
    HoldResultRows(0, dest_.Height());
    if (source)
        *source = std::move(source_);
    source_ = HostImage();
    destHeld_.clear();
    destHeldRows_ = 0;
    return std::move(dest_);
}

}  // namespace fxhost
