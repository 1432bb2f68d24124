// The filter host writing the module's output buffers back to the result,
// through the selection when there is one, in the round that fills the
// next buffers.
#include <algorithm>
#include <cstring>
#include <utility>

#include "FilterHost.h"
#include "FilterHostParts.h"
#include "fxcommon/Parallel.h"
#include "imagefile/SampleRows.h"

namespace fxhost {

using namespace hostparts;

namespace {

uint32_t LoadSample(const unsigned char* s, int bps)
{
    if (bps == 1)
        return *s;
    uint16_t w;
    std::memcpy(&w, s, 2);
    return w;
}

// n buffer samples colBytes apart into consecutive image samples.
void StoreRow(uint16_t* d, const unsigned char* s, int colBytes, int bps, int64_t n)
{
    if (bps == 2) {
        if (colBytes == 2) {
            std::memcpy(d, s, static_cast<size_t>(n) * 2);
            return;
        }
        for (int64_t i = 0; i < n; ++i)
            std::memcpy(d + i, s + i * colBytes, 2);
    } else if (colBytes == 1) {
        for (int64_t i = 0; i < n; ++i)
            d[i] = s[i];
    } else {
        for (int64_t i = 0; i < n; ++i)
            d[i] = s[i * colBytes];
    }
}

void StoreRow(unsigned char* d, const unsigned char* s, int colBytes, int, int64_t n)
{
    if (colBytes == 1) {
        std::memcpy(d, s, static_cast<size_t>(n));
        return;
    }
    for (int64_t i = 0; i < n; ++i)
        d[i] = s[i * colBytes];
}

}  // namespace

FilterHost::WriteBack FilterHost::WriteBackOf(const Buffer& out) const
{
    // Only the part inside both the image and the filter rectangle is written.
    WriteBack area;
    area.y0 = std::max<int64_t>(out.rect.top, std::max(0, filterRect_.top));
    area.y1 = std::min<int64_t>(int64_t(out.rect.top) + out.height, std::min(dest_.Height(), filterRect_.bottom));
    area.x0 = std::max<int64_t>(out.rect.left, std::max(0, filterRect_.left));
    area.x1 = std::min<int64_t>(int64_t(out.rect.left) + out.width, std::min(dest_.Width(), filterRect_.right));
    area.masked = haveMask_ && record_.autoMask;
    return area;
}

void FilterHost::WriteBackRows(const Buffer& out, const WriteBack& area, int64_t yBegin, int64_t yEnd)
{
    const int bps = out.bps;
    const int64_t n = area.x1 - area.x0;
    const int i0 = static_cast<int>(area.x0 - out.rect.left);
    const size_t w = static_cast<size_t>(dest_.Width());
    const int planes = out.hi - out.lo + 1;
    const bool fused = !area.masked && dest_.Narrow() && FusedPlanes(planes, bps, out.colBytes);
    if (fused) {
        for (int64_t y = yBegin; y < yEnd; ++y) {
            const size_t at = static_cast<size_t>(y) * w + static_cast<size_t>(area.x0);
            const int j = static_cast<int>(y - out.rect.top);
            unsigned char* d[kFusedPlanes];
            for (int k = 0; k < planes; ++k)
                d[k] = dest_.Bytes(out.lo + k) + at;
            SplitRgb(out.At(0, i0, j), d[0], d[1], d[2], static_cast<size_t>(n), 0);
        }
        return;
    }
    // A plane at a time, as the buffers are filled.
    for (int p = out.lo; p <= out.hi; ++p)
        for (int64_t y = yBegin; y < yEnd; ++y) {
            const size_t at = static_cast<size_t>(y) * w + static_cast<size_t>(area.x0);
            const int j = static_cast<int>(y - out.rect.top);
            const unsigned char* s = out.At(p - out.lo, i0, j);
            if (area.masked) {
                const int xi = static_cast<int>(area.x0), yi = static_cast<int>(y);
                for (int64_t i = 0; i < n; ++i) {
                    const uint32_t v = LoadSample(s + i * out.colBytes, bps);
                    const uint32_t m = mask_.Sample(0, xi + static_cast<int>(i), yi);
                    const uint32_t o = source_.Sample(p, xi + static_cast<int>(i), yi);
                    const uint32_t blended = (v * m + o * (255u - m) + 127) / 255;
                    if (dest_.Narrow())
                        dest_.Bytes(p)[at + i] = static_cast<unsigned char>(blended);
                    else
                        dest_.Plane(p)[at + i] = static_cast<uint16_t>(blended);
                }
            } else if (dest_.Narrow()) {
                StoreRow(dest_.Bytes(p) + at, s, out.colBytes, bps, n);
            } else {
                StoreRow(dest_.Plane(p) + at, s, out.colBytes, bps, n);
            }
        }
}

void FilterHost::FinishWriteBack()
{
    if (!pendingBack_.Empty())
        fxcommon::ForEachBand(pendingBack_.y1 - pendingBack_.y0,
                              fxcommon::BalancedGrain(pendingBack_.y1 - pendingBack_.y0, kCopyBandRows),
                              [&](int64_t begin, int64_t end) {
                                  WriteBackRows(written_, pendingBack_, pendingBack_.y0 + begin, pendingBack_.y0 + end);
                              });
    pendingBack_ = WriteBack{};
    Recycle(written_);
}

void FilterHost::SetOutputAside()
{
    // An output served in place is already where it belongs; one set aside
    // earlier stays aside for the next round.
    if (out_.active) {
        FinishWriteBack();
        std::swap(out_, written_);
        pendingBack_ = WriteBackOf(written_);
        if (!pendingBack_.Empty())
            HoldResultRows(pendingBack_.y0, pendingBack_.y1);
    }
    record_.outData = nullptr;
}

void FilterHost::FlushOutput()
{
    SetOutputAside();
    FinishWriteBack();
    // The storage just written back serves the next request: with no round
    // to share, one buffer is enough.
    std::swap(out_, written_);
}

}  // namespace fxhost
