// The filter host serving a delivery: the module's requested rectangles
// checked, given buffers (or places in the result itself) and filled from
// the images in one round of bands.
#include <algorithm>
#include <array>
#include <cstring>

#include "FilterHost.h"
#include "FilterHostParts.h"
#include "fxcommon/Parallel.h"
#include "imagefile/SampleRows.h"

namespace fxhost {

using namespace hostparts;

namespace {

// How many rows ahead a tile's source rows are asked into the cache.
constexpr int kPrefetchRows = 2;

// The integer step of a 16.16 rate; below 1.0 counts as 1.
int RateStep(Fixed rate) { return rate < 0x10000 ? 1 : rate >> 16; }

void PutSample(unsigned char* d, int bps, uint16_t v)
{
    if (bps == 2)
        std::memcpy(d, &v, 2);
    else
        *d = static_cast<unsigned char>(v);
}

// n image samples, every step-th of s, into buffer samples colBytes apart.
void LoadRow(unsigned char* d, int colBytes, int bps, const uint16_t* s, int step, int64_t n)
{
    if (bps == 2) {
        if (step == 1 && colBytes == 2) {
            std::memcpy(d, s, static_cast<size_t>(n) * 2);
            return;
        }
        for (int64_t i = 0; i < n; ++i)
            std::memcpy(d + i * colBytes, s + i * step, 2);
    } else if (step == 1 && colBytes == 1) {
        for (int64_t i = 0; i < n; ++i)
            d[i] = static_cast<unsigned char>(s[i]);
    } else {
        for (int64_t i = 0; i < n; ++i)
            d[i * colBytes] = static_cast<unsigned char>(s[i * step]);
    }
}

// Asks for the cache lines of n samples of `size` bytes from s on. A tile's
// rows are short and a whole image row apart, which the processor's own
// prefetch follows poorly; asked for a few rows ahead, they are in the cache
// by the time they are copied.
void PrefetchSamples(const void* s, size_t size, int64_t n)
{
    const auto* p = static_cast<const unsigned char*>(s);
    const size_t bytes = static_cast<size_t>(n) * size;
    for (size_t i = 0; i < bytes; i += 64)
        __builtin_prefetch(p + i);
}

// The same for an image held in bytes, whose buffers are 8-bit too.
void LoadRow(unsigned char* d, int colBytes, int, const unsigned char* s, int step, int64_t n)
{
    if (step == 1 && colBytes == 1) {
        std::memcpy(d, s, static_cast<size_t>(n));
        return;
    }
    for (int64_t i = 0; i < n; ++i)
        d[i * colBytes] = s[i * step];
}

// The layout a module gets: the one it wants when the host offers it.
int LayoutOf(const FilterRecord& record, bool zeroStrides)
{
    const bool alternate = record.supportsAlternateLayouts && !zeroStrides;
    const int layout = record.wantLayout;
    if (!alternate || (layout != piLayoutRowsPlanesColumns && layout != piLayoutPlanesRowsColumns))
        return piLayoutTraditional;
    return layout;
}

}  // namespace

// One delivery: the rectangles of the record read once, and the buffers it
// fills queued to be filled at its end, in one round.
class FilterHost::Delivery {
public:
    Delivery(FilterHost& host, bool fromModule);
    OSErr Serve();

private:
    // The buffers this delivery fills, filled at its end in one round.
    struct Pending {
        Buffer* buffer;
        const HostImage* image;
        int step;
        int16_t padding;
    };

    // A module asks for hundreds of blocks; their texts are made only for a log.
    OSErr Log(OSErr result) const;
    // filterBadParameters for planes the image lacks or, where the module
    // asked for an error there, a rectangle beyond the image.
    OSErr CheckRequests() const;
    OSErr ServeInput();
    OSErr ServeOutput();
    OSErr ServeMask();
    // Sample of an image at grid position (gx, gy) of a grid with `step`,
    // with the padding rule for positions outside it.
    uint16_t Fetch(const HostImage& img, int plane, int64_t gx, int64_t gy, int step, int16_t padding) const;
    // Rows [jBegin, jEnd) of a buffer, every plane.
    void FillRows(Buffer& b, const HostImage& img, int step, int16_t padding, int64_t jBegin, int64_t jEnd) const;
    // Queues a buffer for FillAll.
    void Fill(Buffer& b, const HostImage& img, int step, int16_t padding)
    {
        fills_[static_cast<size_t>(fillCount_++)] = Pending{&b, &img, step, padding};
    }
    void FillAll();
    // A planar output request that lies inside the image and the filter
    // rectangle, with no selection to blend through and no odd steps asked
    // for, is served from the result image itself: the module writes where
    // the samples end up, and nothing is copied in or out. Null otherwise.
    unsigned char* ResultInPlace();

    FilterHost& host_;
    const bool fromModule_;
    const bool use32_;
    const VRect inRect_, outRect_, maskRect_;
    const int layout_;
    const int inStep_, maskStep_;
    const int bps_;
    std::array<Pending, 3> fills_{};
    int fillCount_ = 0;
};

FilterHost::Delivery::Delivery(FilterHost& host, bool fromModule)
    : host_(host),
      fromModule_(fromModule),
      use32_(host.record_.bigDocumentData && host.record_.bigDocumentData->PluginUsing32BitCoordinates),
      inRect_(use32_ ? host.bigDocument_.inRect32 : FromRect(host.record_.inRect)),
      outRect_(use32_ ? host.bigDocument_.outRect32 : FromRect(host.record_.outRect)),
      maskRect_(use32_ ? host.bigDocument_.maskRect32 : FromRect(host.record_.maskRect)),
      layout_(LayoutOf(host.record_, host.options_.zeroStrides)),
      inStep_(RateStep(host.record_.inputRate)),
      maskStep_(RateStep(host.record_.maskRate)),
      bps_(host.source_.Depth() == 16 ? 2 : 1)
{
}

OSErr FilterHost::Delivery::Log(OSErr result) const
{
    HostLog& log = host_.log_;
    if (!log.Enabled())
        return result;
    const FilterRecord& record = host_.record_;
    log.Line(
        "%s in=%s out=%s mask=%s inRate=%d maskRate=%d inPlanes=%d-%d outPlanes=%d-%d layout=%d "
        "coords=%d result=%d",
        fromModule_ ? "advance" : "deliver", RectText(inRect_).c_str(), RectText(outRect_).c_str(),
        RectText(maskRect_).c_str(), record.inputRate, record.maskRate, record.inLoPlane, record.inHiPlane,
        record.outLoPlane, record.outHiPlane, layout_, use32_ ? 32 : 16, result);
    return result;
}

OSErr FilterHost::Delivery::CheckRequests() const
{
    const FilterRecord& record = host_.record_;
    const int planes = host_.source_.Planes();
    auto badPlanes = [&](int lo, int hi) { return lo < 0 || hi < lo || hi >= planes; };
    if (!Empty(inRect_) && badPlanes(record.inLoPlane, record.inHiPlane))
        return filterBadParameters;
    if (!Empty(outRect_) && badPlanes(record.outLoPlane, record.outHiPlane))
        return filterBadParameters;

    // Bounds of the image in a subsampled grid.
    const HostImage& source = host_.source_;
    auto gridBounds = [&](int step) {
        return VRect{0, 0, (source.Height() + step - 1) / step, (source.Width() + step - 1) / step};
    };
    auto inside = [](const VRect& r, const VRect& bounds) {
        return r.left >= bounds.left && r.top >= bounds.top && r.right <= bounds.right && r.bottom <= bounds.bottom;
    };
    if (record.inputPadding == plugInWantsErrorOnBoundsException && !Empty(inRect_) &&
        !inside(inRect_, gridBounds(inStep_)))
        return filterBadParameters;
    if (record.outputPadding == plugInWantsErrorOnBoundsException && !Empty(outRect_) &&
        !inside(outRect_, gridBounds(1)))
        return filterBadParameters;
    if (record.maskPadding == plugInWantsErrorOnBoundsException && !Empty(maskRect_) &&
        !inside(maskRect_, gridBounds(maskStep_)))
        return filterBadParameters;
    return noErr;
}

OSErr FilterHost::Delivery::Serve()
{
    host_.ReleaseInputs();
    if (host_.options_.failAdvance != 0 && host_.deliveries_ == host_.options_.failAdvance)
        return Log(memFullErr);
    OSErr err = CheckRequests();
    if (err == noErr)
        err = ServeInput();
    if (err == noErr)
        err = ServeOutput();
    if (err == noErr)
        err = ServeMask();
    if (err != noErr)
        return Log(err);
    FillAll();
    return Log(noErr);
}

OSErr FilterHost::Delivery::ServeInput()
{
    if (Empty(inRect_))
        return noErr;
    FilterRecord& record = host_.record_;
    Buffer& in = host_.in_;
    in.bps = bps_;
    const OSErr err = host_.Allocate(in, inRect_, record.inLoPlane, record.inHiPlane, layout_);
    if (err != noErr)
        return err;
    Fill(in, host_.source_, inStep_, record.inputPadding);
    record.inData = in.data;
    record.inRowBytes = in.rowBytes;
    record.inColumnBytes = host_.options_.zeroStrides ? 0 : in.colBytes;
    record.inPlaneBytes = host_.options_.zeroStrides ? 0 : in.planeBytes;
    return noErr;
}

OSErr FilterHost::Delivery::ServeOutput()
{
    if (Empty(outRect_))
        return noErr;
    FilterRecord& record = host_.record_;
    const HostImage& dest = host_.dest_;
    if (unsigned char* place = host_.SideBySidePlace(outRect_, layout_)) {
        record.outData = place;
        record.outRowBytes = dest.Width() * 3;
        record.outColumnBytes = 3;
        record.outPlaneBytes = 1;
    } else if (unsigned char* place = ResultInPlace()) {
        record.outData = place;
        record.outRowBytes = dest.Width() * bps_;
        record.outColumnBytes = bps_;
        record.outPlaneBytes = static_cast<int32_t>(static_cast<int64_t>(dest.PlaneSize()) * bps_);
    } else {
        Buffer& out = host_.out_;
        out.bps = bps_;
        const OSErr err = host_.Allocate(out, outRect_, record.outLoPlane, record.outHiPlane, layout_);
        if (err != noErr) {
            host_.ReleaseInputs();
            return err;
        }
        // Every row the buffer reads, edges replicated included.
        const int64_t last = int64_t{dest.Height()} - 1;
        host_.HoldResultRows(std::clamp<int64_t>(outRect_.top, 0, last),
                             std::clamp<int64_t>(int64_t{outRect_.bottom} - 1, 0, last) + 1);
        Fill(out, dest, 1, record.outputPadding);
        record.outData = out.data;
        record.outRowBytes = out.rowBytes;
        record.outColumnBytes = host_.options_.zeroStrides ? 0 : out.colBytes;
        record.outPlaneBytes = host_.options_.zeroStrides ? 0 : out.planeBytes;
    }
    ++host_.tiles_;
    return noErr;
}

OSErr FilterHost::Delivery::ServeMask()
{
    if (Empty(maskRect_) || !host_.haveMask_)
        return noErr;
    FilterRecord& record = host_.record_;
    Buffer& mask = host_.mask_buffer_;
    mask.bps = 1;
    const OSErr err = host_.Allocate(mask, maskRect_, 0, 0, piLayoutTraditional);
    if (err != noErr) {
        host_.ReleaseInputs();
        host_.out_ = Buffer{};
        record.outData = nullptr;
        return err;
    }
    Fill(mask, host_.mask_, maskStep_, record.maskPadding);
    record.maskData = mask.data;
    record.maskRowBytes = mask.rowBytes;
    return noErr;
}

uint16_t FilterHost::Delivery::Fetch(const HostImage& img, int plane, int64_t gx, int64_t gy, int step,
                                     int16_t padding) const
{
    int64_t x = gx * step, y = gy * step;
    if (x >= 0 && y >= 0 && x < img.Width() && y < img.Height())
        return img.Sample(plane, static_cast<int>(x), static_cast<int>(y));
    if (padding == plugInWantsEdgeReplication) {
        x = std::clamp<int64_t>(x, 0, img.Width() - 1);
        y = std::clamp<int64_t>(y, 0, img.Height() - 1);
        return img.Sample(plane, static_cast<int>(x), static_cast<int>(y));
    }
    if (&img == &host_.mask_)
        return padding < 0 ? 0 : static_cast<uint16_t>(std::min<int16_t>(padding, 255));
    return host_.PadValue(padding);
}

void FilterHost::Delivery::FillRows(Buffer& b, const HostImage& img, int step, int16_t padding, int64_t jBegin,
                                    int64_t jEnd) const
{
    // Buffer columns [iA, iB) fall on image columns; the others take the padding rule.
    const int64_t left = b.rect.left;
    const int64_t iA = std::clamp<int64_t>(-left, 0, b.width);
    const int64_t iB =
        img.Width() > 0 ? std::clamp<int64_t>((int64_t(img.Width()) - 1) / step - left + 1, iA, b.width) : iA;
    const int planes = b.hi - b.lo + 1;
    const bool fused = step == 1 && img.Narrow() && FusedPlanes(planes, b.bps, b.colBytes);
    // Rows [j0, j1) of plane p; with `image` false only the samples beyond
    // the image's columns, which the fused rows leave. One call a stretch of
    // rows, so what stays the same from row to row is worked out once: the
    // short rows of a small block cost little more than their bytes.
    auto planeRows = [&](int p, int64_t j0, int64_t j1, bool image) {
        const int64_t width = img.Width(), height = img.Height();
        const int colBytes = b.colBytes, bps = b.bps;
        const bool narrow = img.Narrow();
        const unsigned char* narrowPlane = narrow ? img.Bytes(p) : nullptr;
        const uint16_t* widePlane = narrow ? nullptr : img.Plane(p);
        const int64_t n = iB - iA;
        const size_t later = size_t{kPrefetchRows} * static_cast<size_t>(width);
        for (int64_t j = j0; j < j1; ++j) {
            const int64_t gy = int64_t(b.rect.top) + j;
            const int64_t y = gy * step;
            const bool inImage = y >= 0 && y < height;
            unsigned char* d = b.At(p - b.lo, 0, static_cast<int>(j));
            auto pad = [&](int64_t from, int64_t to) {
                for (int64_t i = from; i < to; ++i)
                    PutSample(d + i * colBytes, bps, Fetch(img, p, left + i, gy, step, padding));
            };
            if (!inImage) {
                pad(0, b.width);
                continue;
            }
            // Most rows lie wholly inside the image: no call for an empty edge.
            if (iA > 0)
                pad(0, iA);
            if (iB < b.width)
                pad(iB, b.width);
            if (!image)
                continue;
            const size_t from = static_cast<size_t>(y * width + (left + iA) * step);
            // Rows a tile will use next; whole rows are contiguous and need no help.
            const bool prefetch = step == 1 && n < width && j + kPrefetchRows < b.height && y + kPrefetchRows < height;
            if (narrow) {
                if (prefetch)
                    PrefetchSamples(narrowPlane + from + later, 1, n);
                LoadRow(d + iA * colBytes, colBytes, bps, narrowPlane + from, step, n);
            } else {
                if (prefetch)
                    PrefetchSamples(widePlane + from + later, 2, n);
                LoadRow(d + iA * colBytes, colBytes, bps, widePlane + from, step, n);
            }
        }
    };
    if (!fused) {
        // A plane at a time: its rows ahead are the ones asked into the cache.
        for (int p = b.lo; p <= b.hi; ++p)
            planeRows(p, jBegin, jEnd, true);
        return;
    }
    for (int64_t k = jBegin; k < jEnd; ++k) {
        const int j = static_cast<int>(k);
        const int64_t y = int64_t(b.rect.top) + j;
        const bool inImage = y >= 0 && y < img.Height();
        if (!inImage || iA > 0 || iB < b.width)
            for (int p = b.lo; p <= b.hi; ++p)
                planeRows(p, k, k + 1, false);
        if (!inImage || iA >= iB)
            continue;
        const size_t from = static_cast<size_t>(y * img.Width() + left + iA);
        const unsigned char* s[kFusedPlanes];
        for (int q = 0; q < planes; ++q) {
            s[q] = img.Bytes(b.lo + q) + from;
            if (iB - iA < img.Width() && j + kPrefetchRows < b.height && y + kPrefetchRows < img.Height())
                PrefetchSamples(s[q] + size_t{kPrefetchRows} * static_cast<size_t>(img.Width()), 1, iB - iA);
        }
        JoinRgb(s[0], s[1], s[2], b.At(0, static_cast<int>(iA), j), static_cast<size_t>(iB - iA));
    }
}

// One round of bands fills every buffer and writes the last output back.
// A buffer of the result read in rows that are all the image's takes,
// row by row, what the write-back put there: each band writes a row back
// before it reads it. Rows padded beyond the image's top or bottom repeat
// another band's rows, so the write-back then goes first, alone.
void FilterHost::Delivery::FillAll()
{
    const Pending* outFill = nullptr;
    for (int f = 0; f < fillCount_; ++f)
        if (fills_[static_cast<size_t>(f)].image == &host_.dest_)
            outFill = &fills_[static_cast<size_t>(f)];
    WriteBack back = host_.pendingBack_;
    if (outFill && !back.Empty() &&
        (outFill->buffer->rect.top < 0 ||
         int64_t(outFill->buffer->rect.top) + outFill->buffer->height > host_.dest_.Height())) {
        host_.FinishWriteBack();
        back = WriteBack{};
    }
    // The first stretch runs over the image's rows that the write-back
    // or the result's buffer covers; each other buffer has its own.
    int64_t top = 0, bottom = 0;
    if (!back.Empty()) {
        top = back.y0;
        bottom = back.y1;
    }
    if (outFill) {
        const int64_t outTop = outFill->buffer->rect.top, outBottom = outTop + outFill->buffer->height;
        top = bottom > top ? std::min(top, outTop) : outTop;
        bottom = std::max(bottom, outBottom);
    }
    std::array<int64_t, 4> start{};
    start[0] = 0;
    int64_t total = bottom - top;
    std::array<const Pending*, 3> others{};
    int otherCount = 0;
    for (int f = 0; f < fillCount_; ++f) {
        const Pending& each = fills_[static_cast<size_t>(f)];
        if (&each == outFill)
            continue;
        start[static_cast<size_t>(otherCount + 1)] = total;
        others[static_cast<size_t>(otherCount++)] = &each;
        total += each.buffer->height;
    }
    fxcommon::ForEachBand(total, fxcommon::BalancedGrain(total, kCopyBandRows), [&](int64_t begin, int64_t end) {
        // The image's rows first: write back, then read.
        const int64_t rowsEnd = std::min(end, bottom - top);
        if (begin < rowsEnd) {
            const int64_t y0 = top + begin, y1 = top + rowsEnd;
            if (!back.Empty() && std::max(y0, back.y0) < std::min(y1, back.y1))
                host_.WriteBackRows(host_.written_, back, std::max(y0, back.y0), std::min(y1, back.y1));
            if (outFill) {
                const int64_t outTop = outFill->buffer->rect.top;
                const int64_t j0 = std::max<int64_t>(y0 - outTop, 0);
                const int64_t j1 = std::min<int64_t>(y1 - outTop, outFill->buffer->height);
                if (j0 < j1)
                    FillRows(*outFill->buffer, *outFill->image, outFill->step, outFill->padding, j0, j1);
            }
        }
        for (int o = 0; o < otherCount; ++o) {
            const int64_t s0 = start[static_cast<size_t>(o + 1)];
            const int64_t j0 = std::max(begin, s0) - s0;
            const int64_t j1 = std::min(end, s0 + others[static_cast<size_t>(o)]->buffer->height) - s0;
            if (j0 < j1) {
                const Pending& each = *others[static_cast<size_t>(o)];
                FillRows(*each.buffer, *each.image, each.step, each.padding, j0, j1);
            }
        }
    });
    if (!back.Empty())
        host_.pendingBack_ = WriteBack{};
}

unsigned char* FilterHost::Delivery::ResultInPlace()
{
    if (layout_ != piLayoutPlanesRowsColumns || host_.haveMask_ || host_.options_.rowPad != 0 ||
        host_.options_.misalign != 0)
        return nullptr;
    if (!host_.InsideResult(outRect_))
        return nullptr;
    // The store must hold samples of the buffer's width: not an 8-bit image widened.
    if ((bps_ == 1) != host_.dest_.Narrow())
        return nullptr;
    const int64_t planeBytes = static_cast<int64_t>(host_.dest_.PlaneSize()) * bps_;
    if (planeBytes > INT32_MAX)
        return nullptr;
    host_.HoldResultRows(outRect_.top, outRect_.bottom);
    const size_t at = static_cast<size_t>(outRect_.top) * static_cast<size_t>(host_.dest_.Width()) + outRect_.left;
    if (bps_ == 1)
        return host_.dest_.Bytes(host_.record_.outLoPlane) + at;
    return reinterpret_cast<unsigned char*>(host_.dest_.Plane(host_.record_.outLoPlane) + at);
}

uint16_t FilterHost::PadValue(int16_t padding) const
{
    if (padding < 0)
        return 0;
    uint16_t v = static_cast<uint16_t>(std::min<int16_t>(padding, 255));
    return source_.Depth() == 16 ? Host8To16(v) : v;
}

OSErr FilterHost::Deliver(bool fromModule)
{
    ++deliveries_;
    // The last output goes back before anything is served. It is held aside
    // so that the round of bands that fills the next buffers writes it back
    // too: a round costs the workers a wake-up, more than a tile's copy.
    SetOutputAside();
    const OSErr err = Delivery(*this, fromModule).Serve();
    // Whatever no round took goes back now, error or not.
    FinishWriteBack();
    return err;
}

}  // namespace fxhost
