#include "IPMFilterObject.h"

#include "imaging/measure/AverageColour.h"
#include "params/DynamicParameters.h"
#include "IPMFilterBuffer.h"
#include "IPMFilterData.h"
#include "imaging/preview/PreviewBufferFiltered.h"
#include "imaging/preview/WrapPreviewBuffer.h"
#include "fxcommon/HugePageBlock.h"
#include "imaging/pixels/SelectImplementation.h"
#include "TileTransfer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fxsuite {

namespace {

struct ImageDeleter {
    void operator()(IPMImage* image) const { FreeImage(image); }
};
using ImagePtr = std::unique_ptr<IPMImage, ImageDeleter>;

enum class Transfer { kCopy, kHostToImage, kImageToHost };

template <uint16_t (*Convert)(uint16_t)>
void ConvertRow(const uint8_t* s, uint8_t* d, int32_t w)
{
    for (int32_t x = 0; x < w; ++x) {
        uint16_t v;
        std::memcpy(&v, s + 2 * int64_t{x}, 2);
        v = Convert(v);
        std::memcpy(d + 2 * int64_t{x}, &v, 2);
    }
}

// Copies `channels` planes of w x h samples between two planar areas, rows
// in bands on the pool.
void TransferPlanes(const uint8_t* from, int32_t fromRow, int32_t fromPlane, uint8_t* to, int32_t toRow,
                    int32_t toPlane, int32_t channels, int32_t w, int32_t h, int32_t bytes, Transfer how)
{
    ForEachPlaneRow(channels, h, [&](int32_t c, int64_t y) {
        const uint8_t* s = from + int64_t{c} * fromPlane + y * fromRow;
        uint8_t* d = to + int64_t{c} * toPlane + y * toRow;
        if (how == Transfer::kCopy || bytes != 2)
            std::memcpy(d, s, static_cast<size_t>(w) * static_cast<size_t>(bytes));
        else if (how == Transfer::kHostToImage)
            HostRowToImage(BestTransferForm(), s, d, w);
        else
            ConvertRow<ImageToHost>(s, d, w);
    });
}

// Bytes a planar area spans, or -1 when its steps cannot describe it.
int64_t SpanOf(int32_t channels, int32_t w, int32_t h, int32_t bytes, int32_t row, int32_t plane)
{
    if (w <= 0 || h <= 0)
        return 0;
    if (row < int64_t{w} * bytes || plane < 0 || (channels > 1 && plane == 0))
        return -1;
    return int64_t{channels - 1} * plane + int64_t{h - 1} * row + int64_t{w} * bytes;
}

// A one-tile image that owns 16-byte aligned memory of the given steps.
// What one tile's render works in: a copy of its source, the effect's
// output and the mask. Kept per thread between tiles, since fresh memory
// costs a page fault per 4 KiB on every tile; a block beyond kHeldColourLimit
// is let go when the tile is done.
enum HeldColourSlot { kHeldSource, kHeldOutput, kHeldMask, kHeldColourSlots };
constexpr size_t kHeldColourLimit = size_t{32} << 20;

struct HeldColourBlocks {
    struct Block {
        void* data = nullptr;
        size_t size = 0;
    };
    Block blocks[kHeldColourSlots];
    HeldColourBlocks() = default;
    HeldColourBlocks(const HeldColourBlocks&) = delete;
    HeldColourBlocks& operator=(const HeldColourBlocks&) = delete;
    ~HeldColourBlocks()
    {
        for (Block& block : blocks)
            std::free(block.data);
    }
    void* Take(HeldColourSlot slot, size_t bytes)
    {
        Block& block = blocks[slot];
        if (block.size < bytes) {
            std::free(block.data);
            block = Block{};
            // Large blocks come in whole huge pages: a later tile a little
            // larger (margins on more sides) fits them without fresh memory.
            constexpr size_t kPage = fxcommon::kHugePageBytes;
            const size_t size =
                bytes >= 2 * kPage && bytes <= SIZE_MAX - kPage ? (bytes + kPage - 1) / kPage * kPage : bytes;
            block.data = AllocateImageBlock(size);
            if (!block.data)
                throw std::bad_alloc();
            block.size = size;
        }
        return block.data;
    }
    void LetGoOfLarge()
    {
        for (Block& block : blocks)
            if (block.size > kHeldColourLimit) {
                std::free(block.data);
                block = Block{};
            }
    }
};

HeldColourBlocks& HeldColour()
{
    thread_local HeldColourBlocks held;
    return held;
}

// A one-tile image over 16-byte aligned memory of the given steps: its own,
// or with a slot, the thread's held block of that slot (the image must be
// gone before the slot is taken again).
ImagePtr OwnedImage(int32_t width, int32_t height, const IPMRect& tile, int32_t type, int32_t bytes, int32_t row,
                    int32_t plane, HeldColourSlot slot = kHeldColourSlots)
{
    const int64_t span = SpanOf(ChannelsOfType(type), tile.w, tile.h, bytes, row, plane);
    if (span < 0)
        return nullptr;
    const bool held = slot != kHeldColourSlots;
    const size_t size = static_cast<size_t>(span) + 15;
    void* raw = held ? HeldColour().Take(slot, size) : std::malloc(size);
    if (!raw)
        throw std::bad_alloc();
    IPMImage* image = CreateSingleTileImage(width, height, tile, type, bytes, row, plane, raw, held ? 1 : 0);
    if (!image) {
        if (!held)
            std::free(raw);
        throw std::bad_alloc();
    }
    return ImagePtr(image);
}

// An owned copy of a one-tile image with the same steps, its samples
// transferred as told.
ImagePtr CopyOf(const IPMImage* image, Transfer how, HeldColourSlot slot = kHeldColourSlots)
{
    const IPMRect tile = image->rects[0];
    const int32_t bytes = BytesPerSample(image);
    ImagePtr copy = OwnedImage(image->width, image->height, tile, image->type, bytes, image->rowStride[0],
                               image->planeStride[0], slot);
    if (copy)
        TransferPlanes(image->data[0], image->rowStride[0], image->planeStride[0], copy->data[0], copy->rowStride[0],
                       copy->planeStride[0], image->channels, tile.w, tile.h, bytes, how);
    return copy;
}

// Writes a one-tile image's samples into another of the same tile.
void StoreInto(const IPMImage* from, IPMImage* to, Transfer how)
{
    const IPMRect tile = from->rects[0];
    TransferPlanes(from->data[0], from->rowStride[0], from->planeStride[0], to->data[0], to->rowStride[0],
                   to->planeStride[0], from->channels, tile.w, tile.h, BytesPerSample(from), how);
}

bool Aligned16(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 15u) == 0; }

// From this size on, on the path that streams its stores, a tile's result
// goes to the host's memory past the caches: nothing reads it again soon,
// and stores that first load each line cost about twice the bytes.
constexpr int64_t kStreamedResultBytes = int64_t{128} << 10;

// One row of w samples into the host's memory, as TransferPlanes writes it.
void StreamRow(const uint8_t* s, uint8_t* d, int32_t w, int32_t bytes, Transfer how)
{
    const int64_t n = int64_t{w} * bytes;
    int64_t i = 0;
    auto plain = [&](int64_t to) {
        if (how == Transfer::kImageToHost && bytes == 2)
            ConvertRow<ImageToHost>(s + i, d + i, static_cast<int32_t>((to - i) / 2));
        else
            std::memcpy(d + i, s + i, static_cast<size_t>(to - i));
        i = to;
    };
#if defined(__SSE2__)
    // Only whole cache lines are streamed: a line written part past the
    // caches and part through them (a tile's row rarely starts or ends on a
    // line) costs the memory a read and a write. The parts go through the
    // caches, whole samples up to the first line boundary (an odd start
    // never reaches one) and the rest after the last whole line.
    constexpr int64_t kLine = 64;
    const auto misalign = static_cast<int64_t>(reinterpret_cast<uintptr_t>(d) & (kLine - 1));
    const int64_t head = misalign == 0 ? 0 : kLine - misalign;
    if (head % bytes == 0 && head <= n) {
        plain(head);
        const int64_t lines = (n - i) / kLine * kLine;
        StreamLines(BestTransferForm(), s + i, d + i, lines, how == Transfer::kImageToHost && bytes == 2);
        i += lines;
    }
#endif
    plain(n);
}

// The cache lines a row of n bytes at d shares with its neighbours, which
// StreamRow stores through the caches: each is first read from memory, and
// the streaming stores behind it wait in order. Asked for a few rows ahead,
// they are there by the time the row is stored.
constexpr int32_t kPartialLinesAhead = 4;

void PrefetchPartialLines(const uint8_t* d, int64_t n)
{
    constexpr uintptr_t kLine = 64;
    const auto start = reinterpret_cast<uintptr_t>(d);
    if (n <= 0)
        return;
    if (start % kLine != 0)
        __builtin_prefetch(d, 1);
    if ((start + static_cast<uintptr_t>(n)) % kLine != 0)
        __builtin_prefetch(d + n - 1, 1);
}

// StoreInto for a large result: the same samples, written past the caches,
// rows in bands on the pool. Each band fences its own streaming stores
// before the pool counts it done.
void StreamInto(const IPMImage* from, IPMImage* to, Transfer how)
{
    const IPMRect tile = from->rects[0];
    const int32_t bytes = BytesPerSample(from);
    const int64_t n = int64_t{tile.w} * bytes;
    fxcommon::ForEachBand(int64_t{from->channels} * tile.h, kTransferBandRows, [&](int64_t begin, int64_t end) {
        for (int64_t k = begin; k < end; ++k) {
            const int64_t c = k / tile.h, y = k % tile.h;
            uint8_t* d = to->data[0] + c * to->planeStride[0] + y * to->rowStride[0];
            if (y + kPartialLinesAhead < tile.h)
                PrefetchPartialLines(d + int64_t{kPartialLinesAhead} * to->rowStride[0], n);
            StreamRow(from->data[0] + c * from->planeStride[0] + y * from->rowStride[0], d, tile.w, bytes, how);
        }
#if defined(__SSE2__)
        _mm_sfence();
#endif
    });
}

// A tile relative to the scaled filter rectangle's origin.
IPMRect Relative(const IPMRect& r, const IPMRect& scaledFilter)
{
    return IPMRect{static_cast<int32_t>(static_cast<uint32_t>(r.x) - static_cast<uint32_t>(scaledFilter.x)),
                   static_cast<int32_t>(static_cast<uint32_t>(r.y) - static_cast<uint32_t>(scaledFilter.y)), r.w, r.h};
}

// The filter rectangle as the mask engine must see it at scale s: buffers
// are cut at multiples of s, so a rectangle starting inside a buffer pixel
// spans (x % s + w) / s buffer pixels, rounded up, not w / s. Unchanged at
// scale 1.
IPMSize MaskImageSize(const IPMRect& filter, int32_t s)
{
    return IPMSize{static_cast<int32_t>(int64_t{filter.w} + filter.x % s),
                   static_cast<int32_t>(int64_t{filter.h} + filter.y % s)};
}

uint32_t NextGeneration(uint32_t generation)
{
    // 0 means "never made"; a wrapped counter skips it.
    return generation + 1 == 0 ? 1 : generation + 1;
}

}  // namespace

IPMFilterObject::IPMFilterObject(IPMEffectInterface* effect, DynamicParameters* parameters, int32_t imageWidth,
                                 int32_t imageHeight, const IPMRect& filterRect, int32_t workingMode,
                                 const wxString& filterName)
    : FilterObjectPreview(0, imageWidth, imageHeight, filterRect, workingMode),
      effect_(effect),
      parameters_(parameters),
      filterName_(filterName)
{
    layout_ = 5;
}

IPMFilterObject::~IPMFilterObject() = default;

int32_t IPMFilterObject::WorkingModeFor(int32_t hostMode)
{
    switch (hostMode) {
    case 1:
    case 3:
    case 4:
    case 9: return 3;
    case 10:
    case 11:
    case 12:
    case 13: return 11;
    default: return -1;
    }
}

FilterData* IPMFilterObject::CreateFilterData(int32_t scale) { return new IPMFilterData(scale); }

PreviewBuffer* IPMFilterObject::CreatePreviewBuffer(const IPMRect& rect, int32_t scale, int32_t hostMode,
                                                    const IPMRect& sourceRect, PreviewBuffer* source, FilterData* data,
                                                    ColourConverter* converter)
{
    auto* buffer =
        new IPMFilterBuffer(rect, scale, layout_, hostMode, sourceRect, source, this, data, imageWidth_, imageHeight_);
    if (hostMode != imageMode_)
        buffer->SetSecondMode(imageMode_, converter);
    return buffer;
}

void IPMFilterObject::GetSourceRect(IPMRect* out, const IPMRect& wanted, int32_t scale)
{
    if (!out)
        return;
    const int32_t s = std::max(scale, 1);
    const double factor = 1.0 / s;
    IPMSize size = FullSize();
    ScaleSizeDown(&size, s);
    IPMRect r = Relative(wanted, rect_);
    ScaleRectDown(&r, s);

    RegionRequest request{size.width, size.height, r, r, factor};
    if (effect_ && effect_->SourceRegion && effect_->SourceRegion(effect_, &request) != 0)
        request.source = r;
    // The mask engine reads around each pixel for the control points.
    IPMRect work = r;
    ControlPointWorkRect(&work, &size, factor);
    IPMRect both;
    UnionRect(&both, &request.source, &work);
    ClipRectToSize(&both, &size);
    ScaleRectUp(&both, s);

    // Absolute, and aligned to whole buffer pixels at this scale.
    const int64_t left = int64_t{both.x} + rect_.x, top = int64_t{both.y} + rect_.y;
    const int64_t alignedLeft = s * (left / s), alignedTop = s * (top / s);
    int64_t right = alignedLeft + s * ((both.w + (left - alignedLeft) + s - 1) / s);
    int64_t bottom = alignedTop + s * ((both.h + (top - alignedTop) + s - 1) / s);
    right = std::min<int64_t>(right, imageWidth_);
    bottom = std::min<int64_t>(bottom, imageHeight_);
    const int64_t x = std::max<int64_t>(alignedLeft, 0), y = std::max<int64_t>(alignedTop, 0);
    *out = IPMRect{static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(right - x),
                   static_cast<int32_t>(bottom - y)};
}

bool IPMFilterObject::ParametersChanged()
{
    if (!snapshot_)
        snapshot_ = std::make_unique<DynamicParametersHostIPM>();
    if (!parameters_)
        return false;
    bool changed = false;
    const wxString prefix = filterName_ + ".";
    for (ParamIterator it = parameters_->BeginMatching(prefix); it != parameters_->End(); it.Next()) {
        const wxString& full = it.Name();
        const wxString name = full.AfterFirst('.');
        if (name.StartsWith("ControlPoint") || name.StartsWith("AdvancedHistogram"))
            continue;
        const ParamObject* param = it.Param();
        if (!param || !param->IsBound())
            continue;
        if (!snapshot_->IsEqualTo(name, param)) {
            changed = true;
            snapshot_->AddParam(name, param);
        }
    }
    return changed;
}

int32_t IPMFilterObject::GatherControlPoints(const std::vector<ControlPointRecord>& old, float oldBase,
                                             std::vector<ControlPointRecord>* records, float* baseOpacity,
                                             bool* changed) const
{
    *changed = false;
    records->clear();
    int base = 0;
    *baseOpacity = parameters_ && parameters_->GetInt(filterName_ + ".SliderBaseEffect", &base)
                       ? static_cast<float>(base * 0.01)
                       : 1.0f;
    if (*baseOpacity != oldBase)
        *changed = true;

    int count = 0;
    if (parameters_)
        parameters_->GetInt(filterName_ + ".ControlPointCount", &count);
    if (count < 0) {
        *changed = true;
        return kNegativeControlPointCount;
    }
    count = std::min(count, kMaxControlPoints);
    if (count != static_cast<int>(old.size()))
        *changed = true;

    records->reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const wxString name = wxString::Format("%s.ControlPoint[%d].", filterName_, i);
        const wxPoint pos = parameters_->GetPointOrZero(name + "pos");
        int opacity = 0;
        parameters_->GetInt(name + "opacity", &opacity);
        ControlPointRecord record{};
        record.x = static_cast<int32_t>(static_cast<uint32_t>(pos.x) - static_cast<uint32_t>(rect_.x));
        record.y = static_cast<int32_t>(static_cast<uint32_t>(pos.y) - static_cast<uint32_t>(rect_.y));
        record.size = static_cast<float>(parameters_->GetDoubleOrZero(name + "size"));
        record.opacity = static_cast<float>(opacity * 0.01);
        if (static_cast<size_t>(i) < old.size()) {
            const ControlPointRecord& before = old[static_cast<size_t>(i)];
            if (before.x != record.x || before.y != record.y || before.size != record.size ||
                before.opacity != record.opacity)
                *changed = true;
        }
        records->push_back(record);
    }
    return 0;
}

int32_t IPMFilterObject::PrepareRun(PreviewBuffer* source, int32_t)
{
    if (!source)
        return kNoImage;
    try {
        const int32_t s = source->GetScale();
        struct LetGo {
            ~LetGo() { HeldColour().LetGoOfLarge(); }
        } letGo;
        ImagePtr image(WrapPreviewBuffer(&rect_, source, 1));
        // A buffer the host could not be read into holds no image to look at.
        if (!image || !source->IsProcessed())
            return kNoImage;
        // The thread's held block: nothing here renders a tile while the copy lives.
        if (BytesPerSample(image.get()) == 2)
            image = CopyOf(image.get(), Transfer::kHostToImage, kHeldSource);
        if (!image)
            return kNoImage;

        const bool changed = ParametersChanged();
        if (parameterGeneration_ == 0 || changed) {
            UpdateRequest request{image.get(), 0, 1.0 / s, 1, 0, {1, 0, 0}};
            if (effect_ && effect_->UpdateParameters) {
                const int32_t status = effect_->UpdateParameters(effect_, &request);
                if (status != 0) {
                    // Forget what was seen, so the next run hands the values over again.
                    snapshot_.reset();
                    return status;
                }
            }
            parameterGeneration_ = NextGeneration(parameterGeneration_);
        }

        std::vector<ControlPointRecord> points;
        float base = 1.0f;
        bool pointsChanged = false;
        if (GatherControlPoints(controlPoints_, baseOpacity_, &points, &base, &pointsChanged) != 0) {
            // Disabled points: a change only when points or a base were in use.
            points.clear();
            base = 1.0f;
            pointsChanged = !controlPoints_.empty() || baseOpacity_ != 1.0f;
        }
        controlPoints_.swap(points);
        baseOpacity_ = base;
        if (controlPointGeneration_ == 0 || pointsChanged)
            controlPointGeneration_ = NextGeneration(controlPointGeneration_);

        for (ControlPointRecord& point : controlPoints_) {
            const IPMPoint at{point.x / s, point.y / s};
            const int32_t status = ComputeAverageColour(image.get(), &at, 3.0 / s, point.colour);
            if (status != 0)
                return status;
        }
        return 0;
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
}

int32_t IPMFilterObject::RenderTile(int32_t scale, const IPMRect& srcRect, int32_t srcColumnBytes, int32_t srcRowBytes,
                                    int32_t srcPlaneBytes, void* srcData, const IPMRect& dstRect,
                                    int32_t dstColumnBytes, int32_t dstRowBytes, int32_t dstPlaneBytes, void* dstData,
                                    FilterData*)
{
    return RenderTileTo(scale, srcRect, srcColumnBytes, srcRowBytes, srcPlaneBytes, srcData, dstRect, dstColumnBytes,
                        dstRowBytes, dstPlaneBytes, dstData, false);
}

int32_t IPMFilterObject::RenderTileIntoScratch(const IPMRect& srcRect, int32_t srcColumnBytes, int32_t srcRowBytes,
                                               int32_t srcPlaneBytes, void* srcData, const IPMRect& dstRect,
                                               int32_t dstColumnBytes, int32_t dstRowBytes, int32_t dstPlaneBytes,
                                               void* dstData)
{
    return RenderTileTo(1, srcRect, srcColumnBytes, srcRowBytes, srcPlaneBytes, srcData, dstRect, dstColumnBytes,
                        dstRowBytes, dstPlaneBytes, dstData, true);
}

int32_t IPMFilterObject::RenderTileTo(int32_t scale, const IPMRect& srcRect, int32_t srcColumnBytes,
                                      int32_t srcRowBytes, int32_t srcPlaneBytes, void* srcData, const IPMRect& dstRect,
                                      int32_t dstColumnBytes, int32_t dstRowBytes, int32_t dstPlaneBytes, void* dstData,
                                      bool scratch)
{
    const int32_t bytes = bytesPerSample_;
    int32_t type = -1;
    ColourModelToImageType(colourModel_, &type);
    if (type != kIPMImageRGB || channels_ != 3 || srcColumnBytes != bytes || dstColumnBytes != bytes)
        return kUnsupportedLayout;
    if (!srcData || !dstData)
        return kNoImage;
    if (dstRect.w <= 0 || dstRect.h <= 0)
        return 0;
    try {
        const int32_t s = std::max(scale, 1);
        IPMRect scaledFilter = rect_;
        ScaleRectDown(&scaledFilter, s);
        const IPMRect srcTile = Relative(srcRect, scaledFilter);
        const IPMRect dstTile = Relative(dstRect, scaledFilter);
        IPMSize spanned = MaskImageSize(rect_, s);
        ScaleSizeDown(&spanned, s);
        const int32_t width = spanned.width, height = spanned.height;

        if (SpanOf(3, srcTile.w, srcTile.h, bytes, srcRowBytes, srcPlaneBytes) < 0 ||
            SpanOf(3, dstTile.w, dstTile.h, bytes, dstRowBytes, dstPlaneBytes) < 0)
            return kUnsupportedLayout;
        ImagePtr given(
            CreateSingleTileImage(width, height, srcTile, type, bytes, srcRowBytes, srcPlaneBytes, srcData, 1));
        ImagePtr target(
            CreateSingleTileImage(width, height, dstTile, type, bytes, dstRowBytes, dstPlaneBytes, dstData, 1));
        if (!given || !target)
            throw std::bad_alloc();
        // Images round their tile start up to 16 bytes; these two describe the
        // caller's memory exactly and are only read from and stored into.
        given->data[0] = static_cast<uint8_t*>(srcData);
        target->data[0] = static_cast<uint8_t*>(dstData);
        // Kernels get aligned input: unaligned or 16-bit samples are copied.
        struct LetGo {
            ~LetGo() { HeldColour().LetGoOfLarge(); }
        } letGo;
        ImagePtr source;
        if (bytes == 2)
            source = CopyOf(given.get(), Transfer::kHostToImage, kHeldSource);
        else if (!Aligned16(srcData))
            source = CopyOf(given.get(), Transfer::kCopy, kHeldSource);
        IPMImage* in = source ? source.get() : given.get();
        // The effect writes into a temporary, so a failure leaves the destination
        // alone; a scratch destination that starts aligned serves as its own.
        // The temporaries take rows of the tile's own width: a host's rows
        // may be those of the whole image.
        const int64_t tightRow = (int64_t{dstTile.w} * bytes + 15) / 16 * 16;
        const bool tight = tightRow * dstTile.h <= INT32_MAX;
        const int32_t ownRow = tight ? static_cast<int32_t>(tightRow) : dstRowBytes;
        const int32_t ownPlane = tight ? static_cast<int32_t>(tightRow * dstTile.h) : dstPlaneBytes;
        ImagePtr owned;
        if (!scratch || !Aligned16(dstData)) {
            owned = OwnedImage(width, height, dstTile, type, bytes, ownRow, ownPlane, kHeldOutput);
            if (!owned)
                return kUnsupportedLayout;
        }
        IPMImage* const output = owned ? owned.get() : target.get();

        const double factor = 1.0 / s;
        ProcessRequest request{in, output, dstTile, factor, s == 1 ? kProcessModeTile : kProcessModePreview, 0};
        int32_t status = effect_ && effect_->Process ? effect_->Process(effect_, &request) : 0;
        if (status != 0)
            return status;

        // A full mask would blend the effect's result back unchanged.
        if (!MaskIsFull(GetControlPointCount(), controlPoints_.data(), baseOpacity_, bytes)) {
            ImagePtr mask = OwnedImage(width, height, dstTile, kIPMImageSingle, bytes, ownRow, ownPlane, kHeldMask);
            const IPMSize full = MaskImageSize(rect_, s);
            status = RenderControlPointMask(GetControlPointCount(), controlPoints_.data(), baseOpacity_, factor, &full,
                                            &dstTile, in, output, mask.get());
            if (status == 0)
                status = BlendByMask(&dstTile, in, output, mask.get(), output);
            if (status != 0)
                return status;
        }
        // In place, each sample is read before it is written.
        if (owned || bytes == 2) {
            const Transfer how = bytes == 2 ? Transfer::kImageToHost : Transfer::kCopy;
            // A scratch destination is the caller's, read again at once, as a preview is.
            const bool streamed = !scratch && s == 1 && SelectImplementation() == kImplSSE2 &&
                                  int64_t{dstTile.w} * dstTile.h * 3 * bytes >= kStreamedResultBytes;
            if (streamed)
                StreamInto(output, target.get(), how);
            else
                StoreInto(output, target.get(), how);
        }
        return 0;
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
}

int32_t IPMFilterObject::ProcessPreviewBuffer(PreviewBufferFiltered* buffer, FilterData* data)
{
    if (!buffer)
        return kNoImage;
    try {
        auto* cached = dynamic_cast<IPMFilterBuffer*>(buffer);
        if (cached && dynamic_cast<IPMFilterData*>(data))
            return ProcessCached(cached);
        return RenderBufferAsTile(buffer, data);
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
}

int32_t IPMFilterObject::ProcessCached(IPMFilterBuffer* buffer)
{
    PreviewBuffer* sourceBuffer = buffer->GetSource();
    const int32_t s = buffer->GetScale();
    if (!sourceBuffer || sourceBuffer->GetScale() != s)
        return kNoImage;
    ImagePtr sourceWrap(WrapPreviewBuffer(&rect_, sourceBuffer, 1));
    if (!sourceWrap || !sourceBuffer->IsProcessed())
        return kNoImage;
    ImagePtr targetWrap(WrapPreviewBuffer(&rect_, buffer, 0));
    if (!targetWrap)
        return kNoImage;
    const bool wide = BytesPerSample(targetWrap.get()) == 2;
    if (BytesPerSample(sourceWrap.get()) != BytesPerSample(targetWrap.get()) || sourceWrap->channels != 3 ||
        targetWrap->channels != 3)
        return kUnsupportedLayout;

    ImagePtr sourceCopy, targetCopy;
    if (wide) {
        sourceCopy = CopyOf(sourceWrap.get(), Transfer::kHostToImage);
        targetCopy = OwnedImage(targetWrap->width, targetWrap->height, targetWrap->rects[0], targetWrap->type, 2,
                                targetWrap->rowStride[0], targetWrap->planeStride[0]);
        if (!sourceCopy || !targetCopy)
            return kUnsupportedLayout;
    }
    IPMImage* source = wide ? sourceCopy.get() : sourceWrap.get();
    IPMImage* target = wide ? targetCopy.get() : targetWrap.get();
    const IPMRect rect = target->rects[0];
    const double factor = 1.0 / s;

    if (!buffer->GetEffectImage()) {
        buffer->SetEffectImage(CreateBufferImage(target, &rect));
        if (!buffer->GetEffectImage())
            throw std::bad_alloc();
    }
    IPMImage* output = buffer->GetEffectImage();
    // A step that fails keeps its old stamp, so the next run tries it again
    // rather than blending what it left behind.
    if (buffer->GetParameterStamp() < parameterGeneration_) {
        ProcessRequest request{source, output, rect, factor, kProcessModePreview, 0};
        const int32_t status = effect_ && effect_->Process ? effect_->Process(effect_, &request) : 0;
        if (status != 0)
            return status;
        buffer->SetParameterStamp(parameterGeneration_);
    }

    if (!buffer->GetMaskImage()) {
        const int32_t bytes = wide ? 2 : 1;
        const int32_t row = rect.w * bytes;
        buffer->SetMaskImage(
            OwnedImage(target->width, target->height, rect, kIPMImageSingle, bytes, row, row * rect.h).release());
        if (!buffer->GetMaskImage())
            return kUnsupportedLayout;
    }
    IPMImage* mask = buffer->GetMaskImage();
    if (buffer->GetControlPointStamp() < controlPointGeneration_) {
        const IPMSize full = MaskImageSize(rect_, s);
        const int32_t status = RenderControlPointMask(GetControlPointCount(), controlPoints_.data(), baseOpacity_,
                                                      factor, &full, &rect, source, output, mask);
        if (status != 0)
            return status;
        buffer->SetControlPointStamp(controlPointGeneration_);
    }
    const int32_t status = BlendByMask(&rect, source, output, mask, target);
    if (status != 0)
        return status;
    if (wide)
        StoreInto(targetCopy.get(), targetWrap.get(), Transfer::kImageToHost);
    return 0;
}

int32_t IPMFilterObject::RenderBufferAsTile(PreviewBufferFiltered* buffer, FilterData* data)
{
    PreviewBuffer* source = buffer->GetSource();
    if (!source)
        return 0;
    const int32_t s = buffer->GetScale();
    uint8_t* sourceData = nullptr;
    uint8_t* targetData = nullptr;
    int32_t sourceColumn, sourceRow, sourcePlane, targetColumn, targetRow, targetPlane;
    if (!source->GetProcessedPixelAddress(source->GetRect(), s, &sourceData, &sourceColumn, &sourceRow, &sourcePlane,
                                          true) ||
        !source->IsProcessed() ||
        !buffer->GetPixelAddress(buffer->GetRect(), s, &targetData, &targetColumn, &targetRow, &targetPlane, true))
        return kNoImage;
    return RenderTile(s, source->GetBufferRect(), sourceColumn, sourceRow, sourcePlane, sourceData,
                      buffer->GetBufferRect(), targetColumn, targetRow, targetPlane, targetData, data);
}

int32_t IPMFilterObject::ComputeIntegrals(PreviewBuffer* buffer)
{
    if (!buffer)
        return kNoImage;
    try {
        auto* filtered = dynamic_cast<PreviewBufferFiltered*>(buffer);
        PreviewBuffer* sourceBuffer = filtered ? filtered->GetSource() : nullptr;
        ImagePtr source(sourceBuffer ? WrapPreviewBuffer(&rect_, sourceBuffer, 0) : nullptr);
        ImagePtr output(WrapPreviewBuffer(&rect_, buffer, 0));
        if (!output)
            return kNoImage;
        IntegralsRequest request{source.get(), output.get(), 1.0 / buffer->GetScale()};
        return effect_ && effect_->ComputeIntegrals ? effect_->ComputeIntegrals(effect_, &request) : 0;
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
}

}  // namespace fxsuite
